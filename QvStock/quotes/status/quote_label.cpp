#include "quotes/status/quote_label.h"

#include "app/components/component_messages.h"
#include "app/skin/colour_ids.h"
#include "quotes/list/quote_cells.h"

namespace {

constexpr int nameRoom = 30;
constexpr int numberRoom = 40;

}  // namespace

Quote_Label::Quote_Label(const juce::String& indexCode) : code(indexCode) { setWantsKeyboardFocus(false); }

void Quote_Label::update(const TickerQuote& newQuote) {
    if (newQuote.code != code)
        return;
    quote = newQuote;
    repaint();
}

juce::StringArray Quote_Label::numberTexts() const {
    return {quote.lastPrice == 0.0 ? juce::String("-") : juce::String::formatted("%.02f", quote.lastPrice),
            juce::String::formatted("%.02f", quote.change), juce::String::formatted("%.02f%%", quote.changeRate)};
}

int Quote_Label::numberColourId() const { return quote_cells::priceColourId(quote.change, 0.0); }

void Quote_Label::paint(juce::Graphics& g) {
    auto area = getLocalBounds();
    const juce::Font nameFont(16.0f);
    g.setFont(nameFont);
    g.setColour(findColour(colour_ids::statusQuoteText));
    g.drawText(quote.name, area.removeFromLeft(nameFont.getStringWidth(quote.name) + nameRoom),
               juce::Justification::centredLeft, true);

    const juce::Font numberFont(15.0f, juce::Font::bold);
    g.setFont(numberFont);
    g.setColour(findColour(numberColourId()));
    for (const auto& text : numberTexts())
        g.drawText(text, area.removeFromLeft(numberFont.getStringWidth(text) + numberRoom), juce::Justification::centredLeft,
                   true);
}

void Quote_Label::mouseDoubleClick(const juce::MouseEvent&) { openMinutePage(component_names::statusBarSender, code, 0, {}); }
