// The K-line chart's range selection over the price pane: the selection (AreaOperator) and what
// it asks of the chart, in the chart's coordinates: a key point's time and price from its
// position and back through the pane's plot, the bar under a position, the bars between two key
// points, the rows the band spans (those of the crosshair layer) and its menus.
//
// A part the chart owns; the chart, its price pane, the crosshair layer and the menus must
// outlive it. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/selection/area_operator.h"

class CK_MainBlock;
class ChartMenus;

class ChartRangeHost : private RangeSelectionHost {
public:
    ChartRangeHost(juce::Component& chart, CK_MainBlock& pricePane, const juce::Component& crosshairLayer, ChartMenus& menus);

    AreaOperator& getSelection() { return selection; }

private:
    void fillKeyPoint(KeyPoint& point) override;
    void placeKeyPoint(KeyPoint& point) override;
    int barOffsetAt(juce::Point<float> position) override;
    void collectBars(const KeyPoint& from, const KeyPoint& to, std::vector<_KLINEDATA>& out) override;
    CK_Data& getKData() override;
    void repaintChart() override { chart.repaint(); }
    juce::Range<float> bandRows() override;
    juce::Point<int> chartScreenPosition() override { return chart.getScreenPosition(); }
    // The choice goes to the menus' one dispatcher (17, 18, or 0 for a dismissed menu).
    void showMenu(const juce::PopupMenu& menu, juce::Point<float> at, std::function<void(int)> onResult) override;
    // The price pane's plot's top-left corner in the chart's coordinates.
    juce::Point<float> plotOrigin() const;

    juce::Component& chart;
    CK_MainBlock& pricePane;
    const juce::Component& crosshairLayer;
    ChartMenus& menus;
    AreaOperator selection;
};
