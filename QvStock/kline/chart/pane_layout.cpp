/*
 * Turns a sub-pane count into integer weights, and those into pane rectangles. Counts are clamped
 * before they index the table or size the vector, so one out of range gives the nearest valid
 * layout. Sizes are whole pixels, and what the division drops goes to the price pane.
 */
#include "kline/chart/pane_layout.h"

#include <algorithm>

namespace kline {

namespace {

struct Weights {
    int pricePane;
    int subPane;
};
// By the number of sub-panes: two panes share 3:1 each, more share in thirds or quarters.
constexpr Weights weightTable[maxSubPanes + 1] = {{1, 0}, {7, 3}, {3, 1}, {2, 1}, {8, 3},
                                                  {10, 3}, {3, 1}, {3, 1}, {3, 1}};

const Weights& weightsOf(int n) { return weightTable[std::clamp(n, 0, maxSubPanes)]; }

}  // namespace

int pricePaneWeight(int subPaneCount) { return weightsOf(subPaneCount).pricePane; }

int subPaneWeight(int subPaneCount) { return weightsOf(subPaneCount).subPane; }

int totalWeight(int subPaneCount) {
    const int n = std::clamp(subPaneCount, 0, maxSubPanes);
    return weightsOf(n).pricePane + n * weightsOf(n).subPane;
}

PaneSlots layoutPaneSlots(juce::Rectangle<int> area, int subPaneCount) {
    const int n = std::clamp(subPaneCount, 0, maxSubPanes);
    // Height 503 with two sub-panes: total weight 3 + 2 * 1 = 5, unit 100, slots ending at 403 and
    // 503 from the top, so the price pane gets 303. With fewer pixels than the total weight the
    // unit is 0 and the price pane takes the whole height.
    const int unit = area.getHeight() / totalWeight(n);
    const int slotHeight = unit * subPaneWeight(n);
    PaneSlots slots;
    slots.subPanes.resize(static_cast<std::size_t>(n));
    int bottom = area.getBottom();
    for (int i = n - 1; i >= 0; --i) {
        const int top = bottom - slotHeight;
        slots.subPanes[static_cast<std::size_t>(i)] =
            juce::Rectangle<int>(area.getX(), top + subPaneGap, area.getWidth(), std::max(0, slotHeight - subPaneGap));
        bottom = top;
    }
    slots.pricePane = juce::Rectangle<int>(area.getX(), area.getY(), area.getWidth(), std::max(0, bottom - area.getY()));
    return slots;
}

PricePaneParts layoutPricePane(int width, int height, int axisWidth) {
    // For width 800 and axisWidth 60 the plot covers x 1 to 740 and the axis x 741 to 799.
    const int plotWidth = std::max(0, width - axisWidth);
    PricePaneParts parts;
    parts.plot = {1, 0, plotWidth, height};
    parts.news = {1, 0, plotWidth, newsStripHeight};
    parts.axis = {width + 1 - axisWidth, 0, std::max(0, axisWidth - 1), height};
    return parts;
}

}  // namespace kline
