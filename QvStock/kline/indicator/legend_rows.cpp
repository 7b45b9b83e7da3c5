/*
 * Keeps a cursor of x and row that each place call moves on, so callers place items in display
 * order, with a new LegendRows for each layout.
 */
#include "kline/indicator/legend_rows.h"

#include <algorithm>

#include "look/skin/colour_ids.h"

namespace kline {

// A height of 50 gives 50 / 20 - 1 = 1, so rows 0 and 1; a height of 15 still gives row 0.
LegendRows::LegendRows(int w, int h) : width(w), lastRow(std::max(0, h / legendRowHeight - 1)) {}

void LegendRows::place(juce::Component& item, int itemWidth) {
    if (x > 0 && x + itemWidth > width && itemWidth <= width) {
        // Once full is set it stays set, so a later narrow item cannot slip in after one left out.
        full = full || row == lastRow;
        if (!full) {
            x = 0;
            ++row;
        }
    }
    if (full || itemWidth > width) {
        item.setBounds(x, row * legendRowHeight, 0, legendRowHeight);
        return;
    }
    item.setBounds(x, row * legendRowHeight, itemWidth, legendRowHeight);
    x += itemWidth;
}

void paintBackdrops(juce::Graphics& g, const juce::Component& legend) {
    g.setColour(legend.findColour(colour_ids::componentBackground));
    for (const auto* item : legend.getChildren())
        if (item->isVisible() && item->getY() >= legendRowHeight)
            g.fillRect(item->getBounds());
}

}  // namespace kline
