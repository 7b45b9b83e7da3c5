/*
 * Builds and draws the title strip in two steps. Static functions first turn a record into
 * finished strings, plus flags and colour ids; paint then resolves those ids against the component
 * and places the strings by fractions of the area. A quote and the wait for one differ only in
 * which function fills the Texts, so all drawing after that choice is shared. The component owns
 * the painter and passes it a new area on each resize, while the painter reads the holder owned by
 * the frame.
 */
#include "minute/detail/stock_info_title.h"

#include "minute/detail/number_formats.h"

#include "frame/security/price_decimals.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

namespace {

constexpr int prefixedCodeLength = 8;
constexpr float priceLeft = 13.0f;

// Zero takes the unchanged colour, and so does a NaN, since both comparisons are false for it.
int toneOf(double value) {
    return value > 0 ? colour_ids::rise : value < 0 ? colour_ids::fall : colour_ids::unchanged;
}

juce::Font yaHei(float height) { return juce::Font("Microsoft YaHei", height, juce::Font::plain); }

// "+" in the rise colour at 18 before a positive value, then the text at 20 in its colour.
juce::AttributedString signedText(bool plus, const juce::String& text, juce::Colour rise, juce::Colour colour) {
    juce::AttributedString out;
    out.setJustification(juce::Justification::centredLeft);
    // Without wrapping, the sign and the number stay on one line even in a box too narrow for
    // both.
    out.setWordWrap(juce::AttributedString::none);
    if (plus)
        out.append("+", yaHei(18), rise);
    out.append(text, yaHei(20), colour);
    return out;
}

// The code without its market prefix when it is 8 characters long.
juce::String shownCode(const juce::String& code) {
    // Only the length is tested: a code of 6 or 9 characters is shown whole.
    return code.length() == prefixedCodeLength ? code.substring(2) : code;
}

}  // namespace

CStockInfoTitlePainter::Texts CStockInfoTitlePainter::textsOf(const Dyna& dyna, int decimals) {
    Texts texts;
    texts.name = utf8Field(dyna.ZhongWenJianCheng, sizeof(dyna.ZhongWenJianCheng));
    texts.code = shownCode(utf8Field(dyna.Obj, sizeof(dyna.Obj)));
    texts.price = detail_text::priceText(dyna.ZuiXinJia, decimals);
    texts.change = shown::changeText(dyna.ZhangDie, decimals);
    texts.rate = shown::percentText(dyna.ZhangFu);
    // The plus flags and colours come from the numbers, not from the formatted strings. A change
    // of 0.35 gives a plus and the rise colour, -0.35 gives no plus and the fall colour, and 0
    // gives no plus and the unchanged colour.
    texts.changePlus = dyna.ZhangDie > 0;
    texts.ratePlus = dyna.ZhangFu > 0;
    texts.changeColour = toneOf(dyna.ZhangDie);
    texts.rateColour = toneOf(dyna.ZhangFu);
    // The glow follows the change alone; the rate has no part in it.
    texts.glowColour = dyna.ZhangDie > 0   ? colour_ids::detailTitleGlowRise
                       : dyna.ZhangDie < 0 ? colour_ids::detailTitleGlowFall
                                           : colour_ids::detailTitleGlowUnchanged;
    return texts;
}

CStockInfoTitlePainter::Texts CStockInfoTitlePainter::awaitingTexts(const ObjInfo& info) {
    Texts texts;
    texts.name = utf8Field(info.CNName, sizeof(info.CNName));
    texts.code = shownCode(utf8Field(info.Code, sizeof(info.Code)));
    texts.price = texts.change = texts.rate = shown::noValueText();
    texts.changeColour = texts.rateColour = colour_ids::unchanged;
    texts.glowColour = colour_ids::detailTitleGlowUnchanged;
    return texts;
}

void CStockInfoTitlePainter::paint(juce::Graphics& g, const juce::Component& colours) {
    Dyna dyna;
    // One copy of the quote feeds every text and colour, so they agree within a paint. When
    // copyDyna returns false, dyna is not read and the code table's record supplies the name and
    // code.
    const bool quoted = data.copyDyna(&dyna);
    const Texts texts = quoted ? textsOf(dyna, price_decimals::of(data.getInfo())) : awaitingTexts(data.getInfo());
    const float width = area.getWidth();
    const float height = area.getHeight();

    g.setColour(colours.findColour(colour_ids::detailTitleFrame));
    g.drawRect(area, 1.0f);

    const auto glow = colours.findColour(texts.glowColour);
    // The last argument makes the gradient radial, with the distance between the two points as its
    // radius. For a 240 by 60 area at the origin the second point is (66.7, 0.6), so the glow
    // fades out about 67 pixels from the top left corner.
    g.setGradientFill(juce::ColourGradient(glow, 0, 0, juce::Colours::transparentBlack, area.getCentreX() / 1.8f,
                                           area.getCentreY() / 50, true));
    // One pixel is left free on each side so that the fill does not tint the frame drawn before
    // it.
    g.fillRect(area.reduced(1));

    g.setColour(colours.findColour(colour_ids::detailTitleName));
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    g.drawFittedText(texts.name, 12, static_cast<int>((height - 2) / 4), static_cast<int>((width - 2) / 12 * 5),
                     static_cast<int>((height - 2) / 4), juce::Justification::centredLeft, 1);
    g.setFont(juce::Font("ArialMT", 16.0f, juce::Font::plain));
    g.drawText(texts.code, juce::Rectangle<float>(width / 2, height / 4, width / 12 * 5, height / 4),
               juce::Justification::centredLeft, true);

    // Three equal boxes share the width right of the left margin: at width 253 each is 80 wide,
    // and they start at 13, 93 and 173. Each translate below moves on by one box width, so the
    // order of the draws fixes the order on screen.
    auto box = juce::Rectangle<float>(priceLeft, height / 2 + 3, (width - priceLeft) / 3, height / 2);
    g.setFont(yaHei(20));
    // The price has no colour of its own and takes that of the change.
    g.setColour(colours.findColour(texts.changeColour));
    g.drawText(texts.price, box, juce::Justification::centredLeft, true);

    const auto rise = colours.findColour(colour_ids::rise);
    box.translate(box.getWidth(), 0);
    signedText(texts.changePlus, texts.change, rise, colours.findColour(texts.changeColour)).draw(g, box);
    box.translate(box.getWidth(), 0);
    signedText(texts.ratePlus, texts.rate, rise, colours.findColour(texts.rateColour)).draw(g, box);
}

// ---- CStockInfoTitle ----------------------------------------------------------------------

CStockInfoTitle::CStockInfoTitle(const juce::String& name, DetailSource& source)
    : StockInfoPanel(name, source), painter(std::make_unique<CStockInfoTitlePainter>(getHolder())) {}

// The painter is a member of the derived class, so it is destroyed before the frame releases the
// holder that the painter refers to.
CStockInfoTitle::~CStockInfoTitle() = default;

void CStockInfoTitle::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    paintBorder(g, colour_ids::detailTitleFrame);
    painter->paint(g, *this);
}

void CStockInfoTitle::resized() { painter->setArea(getLocalBounds().toFloat()); }
