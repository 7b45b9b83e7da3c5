// The texts and colours of quote cells by column title: one rule per title (or group of titles
// that read the same field), so every list page formats its cells alike.
// Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "QvData2/records.h"

namespace quote_cells {

// What a rule needs besides the record.
struct CellContext {
    int serialNumber = 0;          // the row's number in "序号"
    int speedKind = -1;            // the ranking kind of the ranking board; -1 elsewhere
    bool watchListColour = false;  // code and name in the watch-list colour
    int priceDecimals = 2;         // the security's price decimals (price_decimals.h)
};

// A colour by program colour id, or a fixed colour when the id is 0.
struct CellColour {
    int colourId = 0;
    juce::Colour fixed;
};

// False for a title without a rule (the caller shows an empty pink cell). A rule may leave the
// text as it was (a speed of an unknown ranking kind).
bool makeCell(const juce::String& title, const Dyna& quote, const CellContext& context, juce::String& text,
              CellColour& colour);

// The colour id of a price against the previous close: rising above, falling below, else unchanged.
int priceColourId(double price, double previousClose);

}  // namespace quote_cells
