// The cell texts, colours and drawing that the tick lists and the volume-by-price tables share.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"

namespace tick_cells {

// The price with the security's decimals (0-6).
juce::String priceText(double price, const ObjInfo& info);
// Rise above the previous close, fall below, unchanged at it (colour ids).
int priceColour(double price, double previousClose);
// Shares in trading units (a unit below 1 counts as 1), as a whole number.
juce::String unitsText(std::int64_t shares, const ObjInfo& info);
// The local time of day, "%H:%M:%S".
juce::String timeText(std::int64_t secondsSince1970);

// Around the rows of the compact views: 5 pixels at the sides and the top; each row starts 9 in.
constexpr float sideMargin = 5.0f;
constexpr float rowIndent = 9.0f;

// The face of the rows: "Arial" 16.
juce::Font rowFont();
// A text in its cell, with an ellipsis when it does not fit.
void drawText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> cell,
              juce::Justification justification, juce::Colour colour);
// The title bar of the full views: the name, two spaces and the display code, bold 20, centred.
void drawTitleBar(juce::Graphics& g, juce::Rectangle<float> area, const ObjInfo& info, const juce::Component& colours);
// A header cell of the full views filled, and its caption (UTF-8) drawn in the text rectangle.
void drawHeaderCell(juce::Graphics& g, const char* caption, juce::Rectangle<float> cell, juce::Rectangle<float> text,
                    juce::Justification justification, const juce::Component& colours);

}  // namespace tick_cells
