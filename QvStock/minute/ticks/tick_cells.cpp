/*
 * Turns prices, share counts and times into cell text and colours, and paints title bars and
 * header cells, with no state of its own. Both bar painters fill their background first and then
 * go through drawText. That sets the colour but not the font, so text comes out in whatever font
 * the Graphics holds at that moment.
 */
#include "minute/ticks/tick_cells.h"

#include "minute/detail/number_formats.h"
#include "minute/detail/security_record.h"

#include "frame/security/price_decimals.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace tick_cells {

juce::String priceText(double price, const ObjInfo& info) {
    return detail_text::priceText(price, price_decimals::of(info));
}

int priceColour(double price, double previousClose) {
    // The doubles are compared unrounded, so a difference too small for the shown decimals still
    // colours the price.
    return price > previousClose ? colour_ids::rise : price < previousClose ? colour_ids::fall : colour_ids::unchanged;
}

juce::String unitsText(std::int64_t shares, const ObjInfo& info) {
    // Integer division drops the remainder: 1250 shares at a unit of 100 show as 12.
    return juce::String(shares / detail_record::unitOf(info));
}

juce::String timeText(std::int64_t secondsSince1970) {
    return juce::Time(secondsSince1970 * 1000).formatted("%H:%M:%S");
}

juce::Font rowFont() { return juce::Font("Arial", 16.0f, juce::Font::plain); }

void drawText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> cell,
              juce::Justification justification, juce::Colour colour) {
    g.setColour(colour);
    g.drawText(text, cell, justification, true);
}

void drawTitleBar(juce::Graphics& g, juce::Rectangle<float> area, const ObjInfo& info, const juce::Component& colours) {
    g.setColour(colours.findColour(colour_ids::tickListTitleBackground));
    g.fillRect(area);
    // This font stays set on g, so rows drawn afterwards need their own set again.
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    const auto title = utf8Field(info.CNName, sizeof(info.CNName)) + "  " + utf8Field(info.ShowCode, sizeof(info.ShowCode));
    drawText(g, title, area, juce::Justification::centred, colours.findColour(colour_ids::tickListTitleText));
}

void drawHeaderCell(juce::Graphics& g, const char* caption, juce::Rectangle<float> cell, juce::Rectangle<float> text,
                    juce::Justification justification, const juce::Component& colours) {
    g.setColour(colours.findColour(colour_ids::tickListHeaderBackground));
    g.fillRect(cell);
    drawText(g, utf8(caption), text, justification, colours.findColour(colour_ids::tickListHeaderText));
}

}  // namespace tick_cells
