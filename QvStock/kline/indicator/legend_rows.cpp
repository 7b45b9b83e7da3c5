#include "kline/indicator/legend_rows.h"

#include "look/skin/colour_ids.h"

namespace kline {

void LegendRows::place(juce::Component& item, int itemWidth) {
    if (itemWidth > width) {
        item.setBounds(x, row * legendRowHeight, 0, legendRowHeight);
        return;
    }
    if (x > 0 && x + itemWidth > width) {
        x = 0;
        ++row;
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
