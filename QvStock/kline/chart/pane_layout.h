// Where the K-line chart's panes go: the share of the price pane and of each indicator sub-pane
// for a number of sub-panes, and the parts of the price pane (plot, news strip, price axis).
// Pure geometry, no components.
#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace kline {

// At most this many indicator sub-panes under the price pane.
constexpr int maxSubPanes = 8;
// The gap kept free above every sub-pane; the mouse over it drags the border.
constexpr int subPaneGap = 2;
// The chart's title row and the time axis under the panes.
constexpr int titleRowHeight = 20;
constexpr int timeAxisHeight = 25;
// The indicator tab bar under the time axis (full form).
constexpr int indicatorTabBarHeight = 35;
// The news strip at the top of the price pane's plot.
constexpr int newsStripHeight = 18;

// The weights of the price pane and of one sub-pane with n sub-panes (0 to 8), and their sum.
int pricePaneWeight(int subPaneCount);
int subPaneWeight(int subPaneCount);
int totalWeight(int subPaneCount);

struct PaneSlots {
    juce::Rectangle<int> pricePane;
    // Top to bottom: each sub-pane's bounds (its slot less the gap above it).
    std::vector<juce::Rectangle<int>> subPanes;
};

// Splits the pane area among the price pane and n sub-panes: unit = height / total weight;
// the sub-panes take their slots from the bottom up, the price pane the rest (its share and
// the rounding remainder). n is clamped to 0-8.
PaneSlots layoutPaneSlots(juce::Rectangle<int> area, int subPaneCount);

struct PricePaneParts {
    juce::Rectangle<int> plot;
    juce::Rectangle<int> news;
    juce::Rectangle<int> axis;
};

// The parts of a price pane of this size whose axis wants axisWidth: the plot starts one pixel
// in from the left and leaves the axis its width; the axis takes the rest less that pixel.
PricePaneParts layoutPricePane(int width, int height, int axisWidth);

}  // namespace kline
