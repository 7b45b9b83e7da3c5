/*
 * Turns mouse events, already in the chart's coordinates, into work for the price pane, the
 * sub-panes, the crosshair, the range selection and the menus. A press decides which gesture
 * begins and keeps that in two flags; dragging follows the flags and the release clears them, so
 * the calls must come in that order. Moves and presses are passed to the panes by hand, with the
 * position converted to the pane's own coordinates. A double-click is handled on its own and reads
 * neither flag.
 */
#include "kline/chart/chart_mouse.h"

#include "drawing/draw_line_tools.h"
#include "frame/components/component_messages.h"
#include "kline/chart/chart_crosshair.h"
#include "kline/chart/k_chart.h"
#include "kline/chart/menu_actions.h"
#include "kline/chart/sub_pane_stack.h"

ChartMouse::ChartMouse(Qv_KChart& owner, Parts chartParts)
    : chart(owner), parts(chartParts), lastPosition(owner.getMouseXYRelative()) {}

bool ChartMouse::inPricePane(juce::Point<float> p) const { return chart.getPricePane().getBounds().toFloat().contains(p); }

void ChartMouse::moved(const juce::MouseEvent& e) {
    auto& pricePane = chart.getPricePane();
    // A move event can arrive without the pointer having moved, for instance after the components
    // under it changed. Such repeats stop here, and since the constructor stores the pointer's
    // position, this also holds for the first event.
    if (e.getPosition() == lastPosition)
        return;
    lastPosition = e.getPosition();
    const bool onBorder = parts.subPanes.borderBandAt(e.getPosition()) >= 0;
    const auto wanted = onBorder ? juce::MouseCursor::TopEdgeResizeCursor : juce::MouseCursor::NormalCursor;
    // The cursor is set only when it differs, so moving along a band does not set it again for
    // each pixel.
    if (chart.getMouseCursor() != juce::MouseCursor(wanted))
        chart.setMouseCursor(wanted);
    if (inPricePane(e.position)) {
        // The sub-panes get no exit event of their own from this routing, so they are told to drop
        // their hover state before the price pane takes the move.
        for (const auto& pane : parts.subPanes.all())
            pane->mouseExit(e.getEventRelativeTo(pane.get()));
        pricePane.mouseMove(e.getEventRelativeTo(&pricePane));
    } else {
        pricePane.mouseExit(e.getEventRelativeTo(&pricePane));
        for (const auto& pane : parts.subPanes.all()) {
            if (pane->getBounds().contains(e.getPosition()))
                pane->mouseMove(e.getEventRelativeTo(pane.get()));
            else
                pane->mouseExit(e.getEventRelativeTo(pane.get()));
        }
    }
    parts.crosshair.mouseMoved(e);
}

void ChartMouse::pressed(const juce::MouseEvent& e) {
    auto& pricePane = chart.getPricePane();
    if (parts.toolbox.get().getSelectedToolId() != -1)
        return;
    if (inPricePane(e.position)) {
        const auto inPane = e.getEventRelativeTo(&pricePane);
        pricePane.mouseDown(inPane);
        pricePane.setSelected(true);
        // A press on a drawing line belongs to that line, so no range starts there. The test needs
        // the event in the pane's coordinates, while beginAt takes the chart's.
        selectingRange = !chart.isLite() && e.mods.isLeftButtonDown() && !pricePane.isMouseOverLine(inPane);
        if (selectingRange)
            parts.rangeSelection.beginAt(e.position);
        parts.subPanes.deselectAll();
    } else {
        for (const auto& pane : parts.subPanes.all()) {
            const bool inside = pane->getBounds().contains(e.getPosition());
            if (inside)
                pane->mouseDown(e.getEventRelativeTo(pane.get()));
            // Setting the flag on every sub-pane, not just the pressed one, also clears the
            // previous selection.
            pane->setSelected(inside);
        }
        pricePane.setSelected(false);
    }
    const int band = parts.subPanes.borderBandAt(e.getPosition());
    draggingBorder = band >= 0;
    if (draggingBorder) {
        // Band n is the border above sub-pane n. Band 0 therefore resizes the price pane against
        // sub-pane 0, and band 2 resizes sub-pane 1 against sub-pane 2.
        auto* upper = band == 0 ? static_cast<juce::Component*>(&pricePane) : &parts.subPanes.at(band - 1);
        resizer.setPanes(upper, &parts.subPanes.at(band));
    }
}

void ChartMouse::dragged(const juce::MouseEvent& e) {
    // One press can set both flags when a band reaches into the price pane; the border drag then
    // wins and the range stays where it began.
    if (draggingBorder)
        resizer.dragTo(e.getPosition());
    else if (selectingRange && e.mods.isLeftButtonDown())
        parts.rangeSelection.dragTo(e.position);
    parts.crosshair.mouseDragged(e);
}

void ChartMouse::released(const juce::MouseEvent& e) {
    auto& selection = parts.rangeSelection;
    if (e.mods.isPopupMenu())
        parts.menus.showContextMenu(e.getPosition());
    else if (selectingRange && selection.isActive())
        selection.endAt(e.position);
    selectingRange = false;
    draggingBorder = false;
    if (chart.getMouseCursor() != juce::MouseCursor(juce::MouseCursor::NormalCursor))
        chart.setMouseCursor(juce::MouseCursor::NormalCursor);
}

void ChartMouse::doubleClicked(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    if (chart.isLite()) {
        openKlinePageWithParam(chart.getComponentName(), chart.getCode(), chart.getPeriodIndex(), chart.getTypeLinkage(),
                               chart.getSourceLinkage());
        return;
    }
    auto& pricePane = chart.getPricePane();
    if (inPricePane(e.position)) {
        if (pricePane.isMouseOverLine(e.getEventRelativeTo(&pricePane)))
            return;
        const int index = pricePane.barIndexAtX(kline::chartToPane(pricePane, e.position), false);
        if (index < 0)
            return;
        const auto& record = pricePane.getCandleView().getRecord(index);
        const auto origin = kline::paneToChart(pricePane, pricePane.getViewContext().getPosition().toFloat());
        // The candle's points are measured from the view context, so the click is moved to the
        // same origin: with the context at y 50, a click at y 170 becomes 120. As y grows
        // downwards, the high has the smaller value, and a click between high and low counts as on
        // the candle.
        const float y = e.position.y - origin.y;
        if (y >= record.points[CandleRecord::highPoint].y && y <= record.points[CandleRecord::lowPoint].y) {
            chart.openHistoryMinute(e.position);
            return;
        }
        if (parts.crosshair.isShown())
            parts.crosshair.hide();
        else
            parts.crosshair.show(0);
        return;
    }
    const int pane = parts.subPanes.indexAt(e.getPosition());
    if (pane >= 0)
        chart.toggleMaximizeSubPane(pane);
}
