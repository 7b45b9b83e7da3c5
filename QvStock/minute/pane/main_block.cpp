/*
 * Joins the price line, its formulas and the overlaid securities on one percent axis, whose range
 * decides where all of them lie. New minutes are taken into the line first, then the ranges are
 * registered, and the points are placed either by the range signal or directly when none came.
 * Legend changes after data, range or removal go through one asynchronous update, while crosshair
 * changes update it at once. Key steps get a point from the main view and pass it through
 * showOnAxes to both value axes.
 */
#include "minute/pane/main_block.h"

#include "look/skin/colour_ids.h"

#include "minute/axes/x_coordinate.h"
#include "minute/data/min_data.h"
#include "look/text/utf8.h"

namespace {

// Item ids are this number plus the n that removeOverlay takes: 700 stands for all, 702 for the
// second overlay.
constexpr int removeOverlayItem = 700;
const int overlayColours[] = {colour_ids::minuteOverlay1, colour_ids::minuteOverlay2, colour_ids::minuteOverlay3};

}  // namespace

MainBlock::MainBlock(Min_Data& data_, XCoordinate& timeAxis_) : data(data_), timeAxis(timeAxis_) {
    // The percent axis is made first because the price axis, the main view and later the blocks
    // hold references to it.
    percentAxis = std::make_unique<MainPercentY>(data, BasicYCoodinate::rightSide);
    addAndMakeVisible(*percentAxis);
    percentAxis->rangeChangedSignal.connect([this] { onRangeChanged(); });
    priceAxis = std::make_unique<MainNumberY>(BasicYCoodinate::leftSide, *percentAxis);
    addAndMakeVisible(*priceAxis);
    mainView = std::make_unique<MinuteIndicatorMainView>(data, timeAxis, *percentAxis);
    addAndMakeVisible(*mainView);
    setInterceptsMouseClicks(false, false);
    setBufferedToImage(true);
}

// Stops a legend update that is still queued from reaching a pane being destroyed.
MainBlock::~MainBlock() { cancelPendingUpdate(); }

void MainBlock::onSecurityChanged() {
    percentAxis->getRange().clear();
    // One match is enough, so a main index that has either of its two formulas keeps its present
    // blocks.
    const auto hasFormula = [this](std::initializer_list<const char*> names) {
        for (auto* block : formulaBlocks)
            for (const auto* name : names)
                if (block->getFormulaName() == name)
                    return true;
        return false;
    };
    if (data.isMajorIndex()) {
        if (!hasFormula({"LINGXIAN", "DKX"})) {
            formulaBlocks.clear();
            addFormulaBlock("LINGXIAN");
            addFormulaBlock("DKX");
        }
    } else if (!hasFormula({"AVERAGE"})) {
        formulaBlocks.clear();
        addFormulaBlock("AVERAGE");
    }
    for (auto* overlay : overlays)
        overlay->registerRange();
}

void MainBlock::addFormulaBlock(const juce::String& name) {
    auto block = std::make_unique<MainFormulaBlock>(data, timeAxis, *percentAxis);
    // A block whose formula is not accepted is dropped here, before it becomes a child.
    if (!block->setFormula(name))
        return;
    addAndMakeVisible(*block);
    // The block may be added after the last resize, so it takes the area the main view already
    // has.
    block->setBounds(mainView->getBounds());
    formulaBlocks.add(block.release());
}

void MainBlock::addOverlay(const juce::String& code) {
    for (auto* overlay : overlays) {
        if (overlay->getCode() == code) {
            if (notify)
                notify(code + utf8("已经叠加,请重新选择叠加产品"));
            return;
        }
    }
    auto* overlay = new MinAddBlock(data.getSource(), timeAxis, *percentAxis);
    addAndMakeVisible(overlay);
    // The new overlay is not in the list yet, so only the others' colours count: if the first and
    // third are taken, it gets the second.
    for (const int colour : overlayColours) {
        bool used = false;
        for (auto* other : overlays)
            used = used || other->getColourId() == colour;
        if (!used) {
            overlay->setColourId(colour);
            break;
        }
    }
    overlays.add(overlay);
    // The overlay covers as many days as are shown now, or the model's day setting while none are.
    overlay->setSecurity(code, data.getShownDayCount() > 0 ? data.getShownDayCount() : data.getDays());
    resized();
}

void MainBlock::removeOverlay(int n) {
    if (n >= 1) {
        if (n > overlays.size())
            return;
        // The range is removed by the overlay's code, which has to be read before the overlay is
        // deleted.
        percentAxis->getRange().remove(overlays[n - 1]->getCode().toStdString());
        overlays.remove(n - 1);
    } else {
        for (auto* overlay : overlays)
            percentAxis->getRange().remove(overlay->getCode().toStdString());
        overlays.clear();
    }
    // Rebuilds the legend without the removed entries.
    triggerAsyncUpdate();
    repaint();
}

void MainBlock::fillOverlayMenu(juce::PopupMenu& menu) {
    if (overlays.isEmpty())
        return;
    if (overlays.size() == 1) {
        menu.addItem(removeOverlayItem, utf8("删除叠加品种"));
        return;
    }
    juce::PopupMenu sub;
    sub.addItem(removeOverlayItem, utf8("删除全部品种"));
    sub.addSeparator();
    for (int i = 0; i < overlays.size(); ++i) {
        const auto& info = overlays[i]->getObjInfo();
        sub.addItem(removeOverlayItem + i + 1,
                    utf8Field(info.CNName, sizeof(info.CNName)));
    }
    menu.addSubMenu(utf8("删除叠加品种"), sub);
}

void MainBlock::setOverlayDays(int days) {
    for (auto* overlay : overlays)
        overlay->setDays(days);
}

void MainBlock::resubscribeOverlays() {
    for (auto* overlay : overlays)
        overlay->resubscribe();
}

void MainBlock::placeLayers() {
    for (auto* block : formulaBlocks) {
        block->placePoints();
        block->repaint();
    }
    for (auto* overlay : overlays)
        overlay->placePoints();
}

// The line is placed once: by the range the percent axis registers, or against the range it
// had when none is registered.
void MainBlock::onDataChanged() {
    mainView->takePoints();
    // Cleared before refresh so that afterwards it tells whether onRangeChanged has already placed
    // the line and its layers.
    rangeNotified = false;
    for (auto* block : formulaBlocks)
        block->registerRange();
    percentAxis->refresh();
    if (!rangeNotified) {
        mainView->placePoints();
        placeLayers();
    }
    // An active crosshair keeps its legend; otherwise the latest minute is shown, and several
    // triggers before delivery give one update.
    if (!crosshairActive) triggerAsyncUpdate();
    repaint();
    if (listener != nullptr) listener->linePlaced();
}

void MainBlock::onRangeChanged() {
    rangeNotified = true;
    mainView->placePoints();
    placeLayers();
    repaint();
    if (!crosshairActive) triggerAsyncUpdate();
    if (listener != nullptr) listener->linePlaced();
}

void MainBlock::relayoutLines() {
    percentAxis->updateRange();
    // If updateRange has already signalled a change, the main view finds its placement unchanged
    // and returns at once.
    mainView->placePoints();
    placeLayers();
    if (listener != nullptr) listener->linePlaced();
}

void MainBlock::updateLegend(std::int64_t time) {
    auto items = mainView->legendItems(time);
    for (auto* block : formulaBlocks)
        for (auto& item : block->legendItems(time))
            items.push_back(std::move(item));
    for (auto* overlay : overlays)
        for (auto& item : overlay->legendItems(time))
            items.push_back(std::move(item));
    if (listener != nullptr) listener->legendItemsChanged(items);
}

void MainBlock::updateLegendAtCrosshair() { updateLegend(mainView->currentMinute()); }

void MainBlock::setCrosshairActive(bool active) {
    crosshairActive = active;
    // Leaving the crosshair returns the legend to the latest minute, which also moves the minute
    // the keys start from.
    updateLegend(active ? mainView->currentMinute() : -1);
}

void MainBlock::handleAsyncUpdate() { updateLegend(-1); }

std::optional<juce::Point<double>> MainBlock::showOnAxes(std::optional<juce::Point<double>> position) {
    if (!position) {
        hideValueLabels();
        return position;
    }
    // The position is in pane coordinates, so each axis gets it less its own top.
    priceAxis->showValueAt(position->y - priceAxis->getY());
    percentAxis->showValueAt(position->y - percentAxis->getY());
    return position;
}

std::optional<juce::Point<double>> MainBlock::stepCrosshair(bool left) { return showOnAxes(mainView->stepPoint(left)); }

std::optional<juce::Point<double>> MainBlock::crosshairToEnd(bool last) { return showOnAxes(mainView->endPoint(last)); }

std::optional<juce::Point<double>> MainBlock::crosshairAtCurrent() {
    const auto point = mainView->currentPoint();
    // Returns before showOnAxes, which would hide the labels for an empty position.
    if (!point) return std::nullopt;
    return showOnAxes(point);
}

void MainBlock::resized() {
    auto area = getLocalBounds();
    // The axes are cut off first and the views share the rest: with 50-pixel margins, a pane 800
    // wide leaves 700.
    priceAxis->setBounds(area.removeFromLeft(XCoordinate::margin));
    percentAxis->setBounds(area.removeFromRight(XCoordinate::margin));
    mainView->setBounds(area);
    for (auto* block : formulaBlocks)
        block->setBounds(area);
    for (auto* overlay : overlays)
        overlay->setBounds(area);
}

void MainBlock::mouseMove(const juce::MouseEvent& event) {
    // Each axis expects the pointer in its own coordinates, and both get it so that their labels
    // move together.
    priceAxis->mouseMove(event.getEventRelativeTo(priceAxis.get()));
    percentAxis->mouseMove(event.getEventRelativeTo(percentAxis.get()));
}

void MainBlock::hideValueLabels() {
    priceAxis->setValueLabelVisible(false);
    percentAxis->setValueLabelVisible(false);
}

void MainBlock::mouseExit(const juce::MouseEvent&) { hideValueLabels(); }
