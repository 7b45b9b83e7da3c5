/*
 * Serves the range selection with conversions between the chart's coordinates and the price pane's
 * plot, with bar lookups and with menus. Positions arrive relative to the chart, lose the plot's
 * origin before the pane turns them into time and price, and get it back on the way out.
 */
#include "kline/chart/range_host.h"

#include <algorithm>
#include <cfloat>

#include "kline/chart/chart_crosshair.h"
#include "kline/chart/main_block.h"
#include "kline/menus/chart_menus.h"

ChartRangeHost::ChartRangeHost(juce::Component& owner, CK_MainBlock& pane, const juce::Component& layer, ChartMenus& chartMenus)
    : chart(owner), pricePane(pane), crosshairLayer(layer), menus(chartMenus),
      selection(static_cast<RangeSelectionHost&>(*this)) {}

juce::Point<float> ChartRangeHost::plotOrigin() const {
    return kline::paneToChart(pricePane, pricePane.getViewContext().getPosition().toFloat());
}

void ChartRangeHost::fillKeyPoint(KeyPoint& point) {
    // The pane works on a copy shifted into the plot, so the caller's point keeps its chart
    // position and takes over just the time and price.
    KeyPoint inPlot = point;
    inPlot.position -= plotOrigin();
    pricePane.keyPointFromScreen(&inPlot);
    point.Time = inPlot.Time;
    point.Price = inPlot.Price;
}

void ChartRangeHost::placeKeyPoint(KeyPoint& point) {
    pricePane.keyPointToScreen(&point);
    // An unplaced point stays where it is (-FLT_MAX), never moved by the origin.
    if (point.position.x != -FLT_MAX && point.position.y != -FLT_MAX)
        point.position += plotOrigin();
}

int ChartRangeHost::barOffsetAt(juce::Point<float> position) {
    return pricePane.barIndexAtX(kline::chartToPane(pricePane, position), true);
}

void ChartRangeHost::collectBars(const KeyPoint& from, const KeyPoint& to, std::vector<_KLINEDATA>& out) {
    const auto& bars = getKData().getBars();
    // The binary search needs the bars in ascending ShiJian. Both ends count: with bars at 10, 20
    // and 30, a range of 10 to 20 appends the first two. A from later than to yields none.
    const auto first = std::lower_bound(bars.begin(), bars.end(), from.Time,
                                        [](const _KLINEDATA& bar, std::int64_t time) { return bar.ShiJian < time; });
    for (auto bar = first; bar != bars.end() && bar->ShiJian <= to.Time; ++bar)
        out.push_back(*bar);
}

CK_Data& ChartRangeHost::getKData() { return *pricePane.getData(); }

juce::Range<float> ChartRangeHost::bandRows() {
    return {static_cast<float>(crosshairLayer.getY()), static_cast<float>(crosshairLayer.getBottom())};
}

void ChartRangeHost::showMenu(const juce::PopupMenu& menu, juce::Point<float> at, std::function<void(int)>) {
    menus.show(menu, -1, chart.localPointToGlobal(at.roundToInt()));
}
