// Where the chart's legends put their items: left to right in rows of one height, an item that
// would reach past the right edge starting the next row, so that a legend with more items than a
// row holds shows every one of them whole, on the rows below, as far as its room goes down. An
// item is left out (it keeps its place and no width) rather than drawn cut off: one wider than a
// whole row, and every item after the last row that fits whole in the room. The rows below the
// first lie over a pane's lines and marks: their items stand on the chart's background.
//
// Message thread only: it places components.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kline {

// A legend's row: the height of the chart's title row and of a sub-pane's title strip.
constexpr int legendRowHeight = 20;

class LegendRows {
public:
    // Rows `width` wide from the top of a room `height` high; the first row always counts.
    LegendRows(int width, int height);

    // The item, `itemWidth` wide, at the next place where it fits whole.
    void place(juce::Component& item, int itemWidth);
    // The height of the rows that hold items; one row when none does.
    int height() const { return (row + 1) * legendRowHeight; }

private:
    const int width;
    const int lastRow;
    int x = 0;
    int row = 0;
    bool full = false;
};

// The chart's background under each item of the legend on a row below the first; a legend's
// paint, before its items paint their texts.
void paintBackdrops(juce::Graphics& g, const juce::Component& legend);

}  // namespace kline
