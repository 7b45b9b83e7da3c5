/*
 * Keeps the selected interval as two key points whose Time names the bar and whose position is
 * only where that bar is drawn now. A press, a drag and a release must arrive in that order: the
 * press resets the state, the drag activates it, and the release does nothing without an active
 * state. The menu's answer comes back later through menuResult and leads to zooming, statistics or
 * cancelling. While statistics are shown, arrow steps and model changes alter the Times and meet
 * in followInterval, which recomputes positions from them and refills the panel.
 */
#include "kline/selection/area_operator.h"

#include <cmath>

#include "look/skin/colour_ids.h"
#include "kline/indicator/skin_access.h"
#include "look/text/utf8.h"

namespace {

// dashes must point to four lengths, drawn and skipped in turn.
void dashedLine(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, const float* dashes) {
    g.drawDashedLine({from, to}, dashes, 4, 1.0f);
}

}  // namespace

AreaOperator::AreaOperator(RangeSelectionHost& chartHost) : host(chartHost) {}

AreaOperator::~AreaOperator() { closeWindow(); }

// Once this returns, no closed callback can reach the selection: a call already posted finds its
// SafePointer null. showStatistics depends on this, as a late callback would set its new state
// back to idle.
void AreaOperator::closeWindow() {
    if (window == nullptr)
        return;
    window->closed = nullptr;
    window.reset();
}

void AreaOperator::beginAt(juce::Point<float> point) {
    start = KeyPoint(point);
    host.fillKeyPoint(start);
    state = idle;
    host.repaintChart();
    closeWindow();
}

void AreaOperator::dragTo(juce::Point<float> point) {
    // A start with a negative Time never becomes a drag, so the state stays idle and endAt offers
    // no menu.
    if (start.Time < 0)
        return;
    KeyPoint k(point);
    host.fillKeyPoint(k);
    // A drag needs a horizontal distance; moving straight up or down from the start does not
    // activate the selection.
    if (k.position.x == start.position.x)
        return;
    state = dragging;
    end = k;
    host.repaintChart();
}

void AreaOperator::endAt(juce::Point<float> point) {
    if (state == idle || start.Time < 0)
        return;
    end = KeyPoint(point);
    host.fillKeyPoint(end);
    if (start.Time <= 0 || end.Time <= 0)
        return;
    // Dragging leftwards gives the later bar first. With Times 200 and 100 the points trade
    // places, so start is 100 for the band, the bars and the steps.
    if (start.Time > end.Time)
        std::swap(start, end);
    host.repaintChart();
    juce::PopupMenu menu;
    menu.addItem(zoomItem, utf8("放大"));
    menu.addItem(statisticsItem, utf8("区间统计"));
    // The answer can come after the selection is gone, hence the weak reference instead of a plain
    // this.
    host.showMenu(menu, point, [self = juce::WeakReference<AreaOperator>(this)](int id) {
        if (auto* selection = self.get())
            selection->menuResult(id);
    });
}

// A dismissal that arrives after a new press finds the state idle and changes nothing.
void AreaOperator::menuResult(int id) {
    if (id == zoomItem)
        zoomToSelection();
    else if (id == statisticsItem)
        showStatistics();
    else if (id == 0 && isActive())
        cancel();
}

// In the zooming state onDataChanged ignores the model's changes and paint draws no marks. An
// interval within one bar gives a == b and leaves the window as it is.
void AreaOperator::zoomToSelection() {
    state = zooming;
    const int a = host.barOffsetAt(start.position);
    const int b = host.barOffsetAt(end.position);
    if (a < b)
        host.getKData().zoomToRange(a, b);
    state = idle;
    host.repaintChart();
}

void AreaOperator::showStatistics() {
    state = showingStatistics;
    host.repaintChart();
    closeWindow();
    window = std::make_unique<KStatisticsWindow>();
    // Capturing this is enough here: the signal lives in the panel, which the window owns and this
    // object deletes with it.
    window->getPanel().stepRequested.connect([this](int code) { onStepRequested(code); });
    // The window goes on the message loop after its own close callback has returned.
    window->closed = [this] {
        window.reset();
        state = idle;
        host.repaintChart();
    };
    const auto origin = host.chartScreenPosition();
    const int x = end.isUnplaced() ? 0 : static_cast<int>(end.position.x);
    window->setTopLeftPosition(origin + juce::Point<int>(x, 100));
    window->setVisible(true);
    auto& panel = window->getPanel();
    host.collectBars(start, end, panel.bars);
    panel.refresh();
}

void AreaOperator::cancel() {
    state = idle;
    host.repaintChart();
    closeWindow();
}

// Times are the input and positions the result, so call this after changing a Time. If no bars are
// collected, refresh keeps the previous texts.
void AreaOperator::followInterval() {
    host.placeKeyPoint(start);
    host.placeKeyPoint(end);
    host.repaintChart();
    if (window != nullptr) {
        auto& panel = window->getPanel();
        panel.bars.clear();
        host.collectBars(start, end, panel.bars);
        panel.refresh();
    }
}

void AreaOperator::onStepRequested(int code) {
    auto& data = host.getKData();
    const std::int64_t firstVisible = data.getBarTime(data.getBeginIndex());
    const std::int64_t lastVisible = data.getBarTime(data.getEndIndex());
    switch (code) {
    case Qv_KStatistics::startEarlier:
        if (start.Time > firstVisible) {
            start.Time = data.timeAtOffset(start.Time, -1);
            break;
        }
        // The start is already at the left edge, so the visible range must grow by a bar. This
        // path skips followInterval and relies on the model's change reaching onDataChanged.
        start.Time = data.timeAtOffset(start.Time, -1);
        data.extendRange(1, 0);
        return;
    case Qv_KStatistics::startLater:
        // Both marks in one column mean a single bar; a further step would put the start after the
        // end. endEarlier stops for the same reason.
        if (start.position.x == end.position.x)
            return;
        start.Time = data.timeAtOffset(start.Time, 1);
        break;
    case Qv_KStatistics::endEarlier:
        if (end.position.x == start.position.x)
            return;
        end.Time = data.timeAtOffset(end.Time, -1);
        break;
    case Qv_KStatistics::endLater:
        // With bars 10 to 20 visible and the end on 20, the end goes to bar 21 and the range grows
        // by one on the right; from 19 it just moves to 20.
        if (end.Time >= lastVisible) {
            end.Time = data.timeAtOffset(end.Time, 1);
            data.extendRange(0, 1);
            return;
        }
        end.Time = data.timeAtOffset(end.Time, 1);
        break;
    default:
        return;
    }
    followInterval();
}

void AreaOperator::onDataChanged(int code) {
    if (state != showingStatistics)
        return;
    if (code == kline::extendedAfterPage) {
        auto& data = host.getKData();
        start.Time = data.getBarTime(data.getBeginIndex());
    } else if (code != kline::windowChanged) {
        return;
    }
    followInterval();
}

void AreaOperator::paint(juce::Graphics& g) {
    // A corner the chart could not place has no pixel to draw at.
    if (start.isUnplaced() || end.isUnplaced())
        return;
    if (state == dragging) {
        const float dashes[] = {1, 2, 1, 2};
        g.setColour(kline::skinColour(colour_ids::klineRangeDragFrame));
        const auto a = start.position;
        const auto b = end.position;
        dashedLine(g, a, {a.x, b.y}, dashes);
        dashedLine(g, a, {b.x, a.y}, dashes);
        dashedLine(g, b, {a.x, b.y}, dashes);
        dashedLine(g, b, {b.x, a.y}, dashes);
    } else if (state == showingStatistics) {
        const auto rows = host.bandRows();
        const auto colour = kline::skinColour(colour_ids::klineRangeBand);
        g.setColour(colour.withAlpha(0.1f));
        // The width relies on start lying left of end, the order endAt established and the steps
        // keep.
        g.fillRect(juce::Rectangle<float>(std::floor(start.position.x), rows.getStart(),
                                          std::floor(end.position.x - start.position.x), rows.getLength()));
        const float dashes[] = {2, 4, 2, 4};
        g.setColour(colour.withAlpha(0.7f));
        dashedLine(g, {start.position.x, rows.getStart()}, {start.position.x, rows.getEnd()}, dashes);
        dashedLine(g, {end.position.x, rows.getStart()}, {end.position.x, rows.getEnd()}, dashes);
    }
}
