#include "minute/pane/main_block.h"

#include "minute/axes/x_coordinate.h"
#include "minute/data/min_data.h"

MainBlock::MainBlock(Min_Data& data, XCoordinate& timeAxis) {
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

MainBlock::~MainBlock() { cancelPendingUpdate(); }

void MainBlock::onSecurityChanged() { percentAxis->getRange().clear(); }

// The line is placed once: by the range the percent axis registers, or against the range it
// had when none is registered.
void MainBlock::onDataChanged() {
    mainView->takePoints();
    rangeNotified = false;
    percentAxis->refresh();
    if (!rangeNotified) mainView->placePoints();
    if (!crosshairActive) triggerAsyncUpdate();
    repaint();
}

void MainBlock::onRangeChanged() {
    rangeNotified = true;
    mainView->placePoints();
    repaint();
    if (!crosshairActive) triggerAsyncUpdate();
}

void MainBlock::relayoutLines() {
    percentAxis->updateRange();
    mainView->placePoints();
}

void MainBlock::updateLegend(std::int64_t time) {
    const auto items = mainView->legendItems(time);
    if (listener != nullptr) listener->legendItemsChanged(items);
}

void MainBlock::updateLegendAtCrosshair() { updateLegend(mainView->currentMinute()); }

void MainBlock::setCrosshairActive(bool active) {
    crosshairActive = active;
    updateLegend(active ? mainView->currentMinute() : -1);
}

void MainBlock::handleAsyncUpdate() { updateLegend(-1); }

juce::Point<double> MainBlock::showOnAxes(juce::Point<double> position) {
    priceAxis->showValueAt(position.y - priceAxis->getY());
    percentAxis->showValueAt(position.y - percentAxis->getY());
    return position;
}

juce::Point<double> MainBlock::stepCrosshair(bool left) { return showOnAxes(mainView->stepPoint(left)); }

juce::Point<double> MainBlock::crosshairToEnd(bool last) { return showOnAxes(mainView->endPoint(last)); }

void MainBlock::resized() {
    auto area = getLocalBounds();
    priceAxis->setBounds(area.removeFromLeft(XCoordinate::margin));
    percentAxis->setBounds(area.removeFromRight(XCoordinate::margin));
    mainView->setBounds(area);
}

void MainBlock::mouseMove(const juce::MouseEvent& event) {
    priceAxis->mouseMove(event.getEventRelativeTo(priceAxis.get()));
    percentAxis->mouseMove(event.getEventRelativeTo(percentAxis.get()));
}

void MainBlock::mouseExit(const juce::MouseEvent& event) {
    priceAxis->mouseExit(event.getEventRelativeTo(priceAxis.get()));
    percentAxis->mouseExit(event.getEventRelativeTo(percentAxis.get()));
}
