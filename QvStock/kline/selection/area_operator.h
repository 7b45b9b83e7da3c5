// The range selection of the price pane: a left-button drag spans an interval of bars; on release
// a small menu offers "放大" (zoom the window to the interval) and "区间统计" (the interval
// statistics in the window "区域统计", while which the interval stays marked as a band, follows
// data changes and can be moved bar by bar from the panel's arrows).
//
// States: 1 idle, 2 an interval dragged (dashed rectangle), 3 zooming (inside zoomToSelection
// only), 4 statistics shown (band).
//
// The chart owns the selection, routes its left-button events to it (beginAt on a press, dragTo,
// endAt on the release while isActive), paints it over its children and hands it the data model's
// changes while the statistics are shown. What the selection needs of the chart comes through
// RangeSelectionHost. Message thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"
#include "drawing/key_point.h"
#include "kline/model/k_data.h"
#include "kline/stats/statistics_window.h"

class RangeSelectionHost {
public:
    virtual ~RangeSelectionHost() = default;

    // The price pane's conversions: time and price from a key point's position; position from
    // its time and price (unplaced when the bar is not shown); the offset from the first visible
    // bar of the bar under a position; the bars from one key point's bar to the other's.
    virtual void fillKeyPoint(KeyPoint& point) = 0;
    virtual void placeKeyPoint(KeyPoint& point) = 0;
    virtual int barOffsetAt(juce::Point<float> position) = 0;
    virtual void collectBars(const KeyPoint& from, const KeyPoint& to, std::vector<_KLINEDATA>& out) = 0;
    virtual CK_Data& getKData() = 0;

    virtual void repaintChart() = 0;
    // The rows the band spans (the crosshair layer's top and height), in the chart's coordinates.
    virtual juce::Range<float> bandRows() = 0;
    // The chart's top-left corner on the screen.
    virtual juce::Point<int> chartScreenPosition() = 0;
    // Shows the menu at the point (the chart's coordinates), not modally; onResult gets the
    // chosen id (0 when dismissed).
    virtual void showMenu(const juce::PopupMenu& menu, juce::Point<float> at, std::function<void(int)> onResult) = 0;
};

class AreaOperator {
public:
    enum State { idle = 1, dragging = 2, zooming = 3, showingStatistics = 4 };
    static constexpr int statisticsItem = 17;
    static constexpr int zoomItem = 18;

    explicit AreaOperator(RangeSelectionHost& host);
    ~AreaOperator();

    void beginAt(juce::Point<float> point);
    void dragTo(juce::Point<float> point);
    // The release of a drag: the earlier bar becomes the start and the menu is offered.
    void endAt(juce::Point<float> point);

    bool isActive() const { return state != idle; }
    bool isShowingStatistics() const { return state == showingStatistics; }
    int getState() const { return state; }
    const KeyPoint& getStart() const { return start; }
    const KeyPoint& getEnd() const { return end; }
    KStatisticsWindow* getWindow() const { return window.get(); }

    // The menu's choices: item 18, item 17, and a dismissed menu.
    void menuResult(int id);
    void zoomToSelection();
    void showStatistics();
    void cancel();

    // The data model's change codes while the statistics are shown: 5 (the window was widened
    // on the left) moves the start to the first visible bar; 1 and 5 place the marks again and
    // refresh the statistics.
    void onDataChanged(int code);
    // The panel's arrows (codes 2 to 5).
    void onStepRequested(int code);

    void paint(juce::Graphics& g);

private:
    void closeWindow();
    void followInterval();

    RangeSelectionHost& host;
    int state = idle;
    KeyPoint start;
    KeyPoint end;
    std::unique_ptr<KStatisticsWindow> window;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AreaOperator)
};
