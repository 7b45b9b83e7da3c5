/*
 * Draws one index quote as a row of texts that adapts to the component's width. update stores a
 * matching quote and asks for a repaint; paint then has placeTexts measure the texts, choose the
 * gap and drop numbers that do not fit, so the layout is worked out afresh on each paint and
 * nothing of it is stored.
 */
#include "quotes/status/quote_label.h"

#include "frame/components/component_messages.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "quotes/list/quote_cells.h"

namespace {

constexpr int nameRoom = 30;
constexpr int numberRoom = 40;
// The narrowest gap between two texts, and the room kept free before the next ticker.
constexpr int narrowestGap = 10;
constexpr int trailingRoom = 12;

juce::Font nameFont() { return juce::Font(16.0f); }
juce::Font numberFont() { return juce::Font(15.0f, juce::Font::bold); }

}  // namespace

Quote_Label::Quote_Label(const juce::String& indexCode) : code(indexCode) { setWantsKeyboardFocus(false); }

void Quote_Label::update(const TickerQuote& newQuote) {
    if (newQuote.code != code)
        return;
    quote = newQuote;
    repaint();
}

// The order price, change, rate matters: placeTexts removes entries by position. A price of
// exactly 0 shows as a dash.
juce::StringArray Quote_Label::numberTexts() const {
    return {quote.lastPrice == 0.0 ? juce::String("-") : shown::fixedText(quote.lastPrice, 2),
            shown::fixedText(quote.change, 2), shown::fixedText(quote.changeRate, 2) + "%"};
}

int Quote_Label::numberColourId() const { return quote_cells::priceColourId(quote.change, 0.0); }

std::vector<Quote_Label::PlacedText> Quote_Label::placeTexts() const {
    const int nameWidth = nameFont().getStringWidth(quote.name);
    auto numbers = numberTexts();
    const auto widthOf = [](const juce::StringArray& texts) {
        int total = 0;
        for (const auto& text : texts)
            total += numberFont().getStringWidth(text);
        return total;
    };
    const int room = getWidth() - trailingRoom;
    // The gap that fits the texts shown: the full one, else narrower, else a number fewer (the
    // change first, then the change rate).
    int gap = numberRoom;
    // Each number has one gap before it. With a name of 64 and numbers of 60, 40 and 50, a width
    // of 240 leaves a room of 228: (228 - 214) / 3 = 4 is too narrow, so the change goes, and (228
    // - 174) / 2 = 27 fits.
    while (!numbers.isEmpty()) {
        const int fixed = nameWidth + widthOf(numbers);
        const int gaps = numbers.size();
        gap = juce::jmin(numberRoom, (room - fixed) / gaps);
        if (gap >= narrowestGap)
            break;
        // Position 1 of three is the change; after that the last one goes, the rate and then the
        // price.
        numbers.remove(numbers.size() == 3 ? 1 : numbers.size() - 1);
    }
    std::vector<PlacedText> placed;
    int x = 0;
    const auto place = [&](const juce::String& text, int width, int after) {
        placed.push_back({text, {x, 0, width, getHeight()}});
        x += width + after;
    };
    // The name's gap is capped lower than the gap between numbers, which may grow to numberRoom.
    place(quote.name, nameWidth, numbers.isEmpty() ? 0 : juce::jmin(nameRoom, gap));
    for (const auto& text : numbers)
        place(text, numberFont().getStringWidth(text), gap);
    return placed;
}

void Quote_Label::paint(juce::Graphics& g) {
    const auto placed = placeTexts();
    for (size_t i = 0; i < placed.size(); ++i) {
        g.setFont(i == 0 ? nameFont() : numberFont());
        g.setColour(findColour(i == 0 ? colour_ids::statusQuoteText : numberColourId()));
        g.drawText(placed[i].text, placed[i].box, juce::Justification::centredLeft, false);
    }
}

void Quote_Label::mouseDoubleClick(const juce::MouseEvent&) { openMinutePage(component_names::statusBarSender, code, 0, {}); }
