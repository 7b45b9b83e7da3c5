/*
 * Maps a key press to calls on the chart, its crosshair and its sub-panes, and reports whether the
 * press was used. handle() asks handleMoveKey() first and takes over only when that has no answer.
 * The tests run from top to bottom and the first match returns, so their order matters wherever
 * two conditions can both hold. Nothing is remembered between presses: the outcome depends on the
 * chart's form and on what it shows at that moment.
 */
#include "kline/chart/key_handler.h"

#include "frame/components/component_messages.h"
#include "frame/components/watch_list_store.h"
#include "kline/chart/chart_crosshair.h"
#include "kline/chart/k_chart.h"
#include "kline/chart/sub_pane_stack.h"

std::optional<bool> ChartKeyHandler::handleMoveKey(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) {
        // This false is a final answer: handle() returns it at once and tries no further test,
        // unlike the empty result at the end.
        if (chart.isLite())
            return false;
        for (const auto& pane : subPanes.all())
            pane->showAxisCursor(false);
        if (!crosshair.isShown()) {
            // The first arrow press only brings up the crosshair; stepping from bar to bar starts
            // with the next one.
            crosshair.show(code);
            return true;
        }
        const bool onlyCtrl = mods.isCtrlDown() && !mods.isShiftDown() && !mods.isAltDown();
        crosshair.move(code == juce::KeyPress::leftKey ? -1 : 1, onlyCtrl ? 10 : 1);
        // Read after the move, so that an open past-day chart follows to the new bar.
        const auto point = crosshair.point();
        if (chart.getServices().isPastDayShowing() && chart.getPricePane().getBounds().toFloat().contains(point))
            chart.openHistoryMinute(point);
        return true;
    }
    if ((code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey) && crosshair.isShown()) {
        crosshair.holdOnBar(code == juce::KeyPress::homeKey ? 0 : chart.getData().getVisibleCount() - 1);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        // The pane returns false even when it has zoomed, so its answer is ignored. Zooming shifts
        // the bars, hence the crosshair is placed again.
        chart.getPricePane().keyPressed(key);
        if (crosshair.isShown())
            crosshair.placeOnBar(chart.getData().getCrosshairOffset());
        return true;
    }
    if (code == juce::KeyPress::escapeKey) {
        // One press closes one thing: with both open, the first Escape takes the drawing tools and
        // the second the crosshair.
        if (chart.areDrawingToolsShown()) {
            chart.hideDrawingTools();
            return true;
        }
        if (crosshair.isShown()) {
            crosshair.hide();
            return true;
        }
        return false;
    }
    return std::nullopt;
}

bool ChartKeyHandler::handle(const juce::KeyPress& key) {
    if (const auto used = handleMoveKey(key))
        return *used;
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    if (mods.isAltDown() && code >= juce::KeyPress::numberPad0 && code <= juce::KeyPress::numberPad9) {
        chart.setSubPaneCount(code - juce::KeyPress::numberPad0);
        return true;
    }
    if (mods.isAltDown() && code >= '1' && code <= '9') {
        // The digit row counts from one: Alt+1 gives 0 sub-panes and Alt+9 gives 8, while Alt+3 on
        // the number pad gives 3.
        chart.setSubPaneCount(code - '1');
        return true;
    }
    if (code == juce::KeyPress::F8Key || code == '[' || code == ']') {
        chart.stepPeriod(code != ']');
        return true;
    }
    if (code == juce::KeyPress::deleteKey) {
        // A selected drawing or indicator output goes first; only when the pane deletes nothing
        // does the security leave the watch list.
        if (!chart.getPricePane().keyPressed(key))
            chart.changeWatchList(false, WatchListStore::defaultGroupKey());
        return true;
    }
    if (code == juce::KeyPress::tabKey) {
        chart.getPricePane().keyPressed(key);
        return true;
    }
    if (code == juce::KeyPress::pageDownKey || code == juce::KeyPress::pageUpKey) {
        chart.pageThroughCodes(code == juce::KeyPress::pageDownKey ? 1 : -1);
        return true;
    }
    // Upper-cased so that a key code for "n" matches as well as "N"; the tests for C, K and L
    // below use it too.
    const int letter = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code));
    if (mods.isCtrlDown() && !mods.isShiftDown() && (letter == 'N' || letter == 'V' || letter == 'B')) {
        chart.setPriceAdjustment(letter == 'N' ? 0 : letter == 'V' ? 1 : 2);
        return true;
    }
    if (code == juce::KeyPress::spaceKey) {
        const auto point = crosshair.point();
        if (crosshair.isShown() && chart.getPricePane().getBounds().toFloat().contains(point))
            chart.openHistoryMinute(point);
        return crosshair.isShown();
    }
    const auto& name = chart.getComponentName();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::F5Key) {
        if (chart.isLite())
            openKlinePageWithParam(name, chart.getCode(), chart.getPeriodIndex(), chart.getTypeLinkage(), chart.getSourceLinkage());
        else
            openMinutePage(name, chart.getCode(), chart.getTypeLinkage(), chart.getSourceLinkage());
        return true;
    }
    // The whole key press is compared, so F10 with a modifier does not match, whereas Enter and F5
    // match by key code alone.
    if (key == juce::KeyPress(juce::KeyPress::F10Key)) {
        openF10Page(name, chart.getCode(), chart.getTypeLinkage(), chart.getSourceLinkage());
        return true;
    }
    const bool onlyCtrl = mods.isCtrlDown() && !mods.isShiftDown() && !mods.isAltDown();
    if (onlyCtrl && letter == 'C')
        return true;
    if (code == juce::KeyPress::insertKey) {
        chart.changeWatchList(true, WatchListStore::defaultGroupKey());
        return true;
    }
    if (mods.isCtrlDown() && mods.isShiftDown() && (letter == 'K' || letter == 'L')) {
        chart.cleanBarCache(letter == 'L');
        return true;
    }
    return false;
}
