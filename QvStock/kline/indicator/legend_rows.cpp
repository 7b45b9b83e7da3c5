#include "kline/indicator/legend_rows.h"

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

}  // namespace kline
