/*
 * Places the crosshair's lines and information box and passes each position on to the displays. A
 * position reported by the lines arrives in crosshairMoved, which picks the bar under it and calls
 * updateDisplays; placeOnBar goes the other way, from a bar to its point. The chosen bar lives in
 * the data model as an offset among the visible bars, set to -1 by hide, and the box, legend and
 * axes are refreshed after it changes. followsMouse and keyWithoutBars decide what barsChanged
 * does with that offset.
 */
#include "kline/chart/chart_crosshair.h"

#include <algorithm>

#include "kline/axes/x_coordinate.h"
#include "kline/chart/main_block.h"
#include "kline/chart/sub_pane_stack.h"
#include "kline/title/title_legend.h"

ChartCrosshair::ChartCrosshair(juce::Component& owner, CK_MainBlock& pane, CX_Coordinate& axis, Title_Legend& titleLegend,
                               SubPaneStack& stack)
    : chart(owner), pricePane(pane), timeAxis(axis), legend(titleLegend), subPanes(stack),
      lines(std::make_unique<CQv_Reticle>(CQv_Reticle::bothLines)),
      infoBox(std::make_unique<CQv_ReticleView>(pane.getData())) {
    chart.addChildComponent(*lines);
    lines->setListener(this);
    // The lines lie in front of the panes and take the mouse there, so the chart has to listen
    // through them.
    lines->addMouseListener(&chart, true);
    chart.addChildComponent(*infoBox);
    infoBox->toBehind(lines.get());
}

// The lines hold pointers to this object and to the chart, so both are withdrawn before the layers
// are destroyed.
ChartCrosshair::~ChartCrosshair() {
    lines->setListener(nullptr);
    lines->removeMouseListener(&chart);
    infoBox.reset();
    lines.reset();
}

// The lines keep their position relative to their own top left corner, and this is that corner in
// the chart. With the lines starting at x 1, chart x 101 is stored as 100; point adds the corner
// back.
juce::Point<float> ChartCrosshair::origin() const { return lines->getBounds().getPosition().toFloat(); }

juce::Point<float> ChartCrosshair::point() const { return lines->getPosition() + origin(); }

void ChartCrosshair::setPoint(juce::Point<float> chartPoint) { lines->setPosition(chartPoint - origin()); }

void ChartCrosshair::move(int step, int count) {
    followsMouse = false;
    if (!chart.hasKeyboardFocus(true))
        chart.grabKeyboardFocus();
    auto& data = *pricePane.getData();
    const int shown = data.getVisibleCount();
    keyWithoutBars = shown > 0 ? 0 : step < 0 ? juce::KeyPress::leftKey : juce::KeyPress::rightKey;
    int target = data.getCrosshairOffset() + step * count;
    bool scrolled = false;
    // With 50 bars shown and the crosshair at offset 48, five steps up give 53: the chart scrolls
    // by 5 and the target becomes 49, the last shown bar.
    if (target > shown - 1 || target < 0) {
        pricePane.scrollBy(step * count, lines->isVisible());
        target = target < 0 ? 0 : shown - 1;
        scrolled = true;
    }
    // Without bars the target can be -1 here (shown - 1), which is raised to 0. After a scroll the
    // point is not set in this method; barsChanged puts it on the close of this offset, since
    // followsMouse is now false.
    data.setCrosshairOffset(std::max(0, target));
    if (!scrolled)
        setPoint(kline::paneToChart(pricePane, pricePane.closePointOf(target)));
}

void ChartCrosshair::show(int keyCode) {
    auto& data = *pricePane.getData();
    auto at = chart.getMouseXYRelative().toFloat();
    followsMouse = keyCode != juce::KeyPress::leftKey && keyCode != juce::KeyPress::rightKey;
    keyWithoutBars = !followsMouse && data.getVisibleCount() < 1 ? keyCode : 0;
    if (keyCode == juce::KeyPress::leftKey)
        at = kline::paneToChart(pricePane, pricePane.closePointOf(data.getVisibleCount() - 1));
    else if (keyCode == juce::KeyPress::rightKey)
        at = kline::paneToChart(pricePane, pricePane.closePointOf(0));
    // Set before updateDisplays and the box's refresh, which work from the bar chosen here.
    data.setCrosshairOffset(pricePane.barIndexAtX(kline::chartToPane(pricePane, at), true));
    lines->setVisible(true);
    lines->toFront(false);
    setPoint(at);
    updateDisplays(at);
    infoBox->setVisible(true);
    infoBox->refresh();
    infoBox->toFront(false);
    // Raising the box put it over the lines, so the lines are raised once more.
    lines->toFront(false);
}

void ChartCrosshair::hide() {
    keyWithoutBars = 0;
    lines->setVisible(false);
    pricePane.getData()->setCrosshairOffset(-1);
    // By now the lines are hidden and the offset is -1, so the refreshed values no longer belong
    // to a crosshair bar.
    legend.refreshValues();
    for (const auto& pane : subPanes.all()) {
        pane->updateLegend();
        pane->showAxisCursor(false);
    }
    timeAxis.getVernier().setVisible(false);
    pricePane.getPriceAxis().setVernierVisible(false);
    infoBox->setVisible(false);
}

// Does not store the index: the crosshair offset must already equal it, because updateDisplays
// reads the offset for the price axis. holdOnBar sets it first, and layout passes the stored one.
void ChartCrosshair::placeOnBar(int index) {
    // The point is not read back into a bar: until the candles are painted anew, a bar's centre is
    // also the border the painter's records draw between it and the bar before.
    const auto at = kline::paneToChart(pricePane, pricePane.closePointOf(index));
    lines->storePosition(at - origin());
    lines->repaint();
    infoBox->refresh();
    updateDisplays(at);
}

void ChartCrosshair::holdOnBar(int index) {
    followsMouse = false;
    keyWithoutBars = 0;
    pricePane.getData()->setCrosshairOffset(index);
    placeOnBar(index);
}

void ChartCrosshair::mouseMoved(const juce::MouseEvent& e) {
    if (lines->isVisible()) {
        lines->mouseMove(e.getEventRelativeTo(lines.get()));
        followsMouse = true;
    } else {
        timeAxis.mouseMove(e.getEventRelativeTo(&timeAxis));
    }
}

void ChartCrosshair::mouseDragged(const juce::MouseEvent& e) {
    if (lines->isVisible())
        lines->mouseMove(e.getEventRelativeTo(lines.get()));
}

void ChartCrosshair::barsChanged() {
    if (!lines->isVisible())
        return;
    auto& data = *pricePane.getData();
    // A key pressed while the chart was empty is settled by the first bars to come: with 60
    // visible, Left gives offset 59 and Right 0. Clearing the key keeps later changes from moving
    // the crosshair again.
    if (!followsMouse && keyWithoutBars != 0 && data.getVisibleCount() > 0) {
        data.setCrosshairOffset(keyWithoutBars == juce::KeyPress::leftKey ? data.getVisibleCount() - 1 : 0);
        keyWithoutBars = 0;
    }
    if (!followsMouse)
        setPoint(kline::paneToChart(pricePane, pricePane.closePointOf(data.getCrosshairOffset())));
    infoBox->refresh();
}

void ChartCrosshair::crosshairMoved(const juce::Point<float>& position, CQv_Reticle*) {
    const auto at = position + origin();
    // A position reported while the lines are hidden must not choose a bar, so the offset stays as
    // hide left it.
    if (lines->isVisible()) {
        pricePane.getData()->setCrosshairOffset(pricePane.barIndexAtX(kline::chartToPane(pricePane, at), true));
        infoBox->refresh();
    }
    updateDisplays(at);
}

void ChartCrosshair::keepInfoBoxClearOf(float x) {
    const auto box = infoBox->getBounds();
    if (!lines->isVisible() || x < static_cast<float>(box.getX()) || x >= static_cast<float>(box.getRight()))
        return;
    // The box goes to the other side of the crosshair's area, at its height.
    const auto area = lines->getBounds();
    const bool onLeft = box.getCentreX() < area.getCentreX();
    // With lines from x 1 to 801 and a box 150 wide at x 0, a crosshair at x 100 runs under the
    // box, which goes to 801 - 150 = 651; at x 700 it returns to 0. The - 1 undoes the one pixel
    // by which layout shifts the lines.
    infoBox->setTopLeftPosition(onLeft ? area.getRight() - box.getWidth() : area.getX() - 1, box.getY());
}

void ChartCrosshair::updateDisplays(juce::Point<float> at) {
    keepInfoBoxClearOf(at.x);
    legend.refreshValues();
    for (const auto& pane : subPanes.all()) {
        pane->updateLegend();
        const bool inside = pane->getBounds().toFloat().contains(at);
        pane->showAxisCursor(inside);
        if (inside)
            if (auto* axis = pane->getValueAxis())
                axis->showCrosshairValue(axis->getLocalPoint(&chart, at).roundToInt());
    }
    timeAxis.showCrosshairTime((at - timeAxis.getPosition().toFloat()).roundToInt());
    const bool inPane = pricePane.getBounds().toFloat().contains(at);
    pricePane.getPriceAxis().setVernierVisible(inPane);
    if (!inPane)
        return;
    // A crosshair the keys put on a bar sits on its close: the axis reads that close.
    _KLINEDATA bar{};
    auto& data = *pricePane.getData();
    // The offset counts from the first visible bar while getBar takes an index into the whole
    // series: begin 200 and offset 5 read bar 205. If that read fails, the axis shows the value of
    // the row instead.
    if (lines->isVisible() && !followsMouse && data.getCrosshairOffset() >= 0 &&
        data.getBar(data.getBeginIndex() + data.getCrosshairOffset(), bar))
        pricePane.showAxisValue(kline::chartToPane(pricePane, at), bar.ShouPanJia);
    else
        pricePane.showAxisValueAt(kline::chartToPane(pricePane, at));
}

// Only ever pushes the box down; when the legend's rows shrink it stays until layout places it
// anew.
void ChartCrosshair::keepInfoBoxBelowLegend() {
    const int rowsBottom = legend.getY() + legend.getRowsHeight();
    if (infoBox->getY() < rowsBottom)
        infoBox->setTopLeftPosition(infoBox->getX(), rowsBottom);
}

void ChartCrosshair::layout(juce::Rectangle<int> area, int axisWidth) {
    // The bounds come before placeOnBar, whose stored position depends on the lines' corner. The
    // box starts at the left each time, and updateDisplays moves it across if the crosshair is
    // under it.
    lines->setBounds(area.getX() + 1, area.getY(), area.getWidth() - axisWidth, area.getHeight());
    infoBox->setBounds(area.getX(), std::max(area.getY(), legend.getY() + legend.getRowsHeight()),
                       infoBox->getBoxWidth(), infoBox->getBoxHeight());
    if (!lines->isVisible())
        return;
    // The bars moved with the panes: the lines go to the close of the bar the box names, which the
    // keys or the mouse chose; with that bar no longer shown, the crosshair goes.
    const int offset = pricePane.getData()->getCrosshairOffset();
    if (offset < 0 || offset >= pricePane.getData()->getVisibleCount()) {
        hide();
        return;
    }
    placeOnBar(offset);
}
