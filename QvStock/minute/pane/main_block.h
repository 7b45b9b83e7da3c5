// The price pane of the intraday chart: the minute price line between the price axis (left) and
// the percent axis (right), the grid, the legend of a chosen minute and the keyboard stepping of
// the crosshair. The chart owns it and calls onSecurityChanged, onDataChanged and relayoutLines;
// the pane follows the percent axis' range by itself. Message thread only; it ignores mouse
// clicks and is buffered to an image.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/axes/main_number_y.h"
#include "minute/axes/main_percent_y.h"
#include "minute/overlay/price_overlays.h"
#include "minute/pane/indicator_views.h"

class Min_Data;
class XCoordinate;

class MainBlock : public juce::Component, private juce::AsyncUpdater {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void legendItemsChanged(const std::vector<LegendItem>& items) = 0;
        // The price line was placed again (new minutes, another range or height): a point taken
        // from it before may lie elsewhere now.
        virtual void linePlaced() {}
    };

    // data and timeAxis outlive the pane.
    MainBlock(Min_Data& data, XCoordinate& timeAxis);
    ~MainBlock() override;

    void setListener(Listener* newListener) { listener = newListener; }

    // A new security or day was set on the model: the common range starts afresh, the price-pane
    // formulas follow the kind of security (LINGXIAN and DKX for a main index, else AVERAGE) and
    // the overlays register their ranges again.
    void onSecurityChanged();
    void addFormulaBlock(const juce::String& name);

    // Overlaid securities, at most three (the chart refuses a fourth): a code already overlaid is
    // refused with a notice; each takes the first free of the three overlay colours.
    void addOverlay(const juce::String& code);
    // n >= 1 removes the n-th overlay (1-based); n <= 0 removes all.
    void removeOverlay(int n);
    // The removal items of the overlay menu: none, item 700, or a sub-menu of 700 (all) and
    // 701 onwards (one each).
    void fillOverlayMenu(juce::PopupMenu& menu);
    void setOverlayDays(int days);
    // Every overlay forgets its minutes and asks for them again.
    void resubscribeOverlays();
    int getOverlayCount() const { return overlays.size(); }
    MinAddBlock& getOverlay(int index) { return *overlays[index]; }
    int getFormulaBlockCount() const { return formulaBlocks.size(); }
    MainFormulaBlock& getFormulaBlock(int index) { return *formulaBlocks[index]; }
    // How the pane shows a notice ("提示"); nothing while empty. The intraday chart routes it to
    // its own notice.
    std::function<void(const juce::String& text)> notify;
    // The model has new minutes (the time axis has taken them already).
    void onDataChanged();
    // After a resize: the displayed security's range is registered for the new height and the
    // line placed again.
    void relayoutLines();

    // Tells the listener the legend at the minute (-1: the latest).
    void updateLegend(std::int64_t time);
    void updateLegendAtCrosshair();
    void setCrosshairActive(bool active);
    // Keyboard stepping: the new crosshair position in this pane's coordinates, with both value
    // axes showing its value; none, and neither axis showing a value, without a minute.
    std::optional<juce::Point<double>> stepCrosshair(bool left);
    std::optional<juce::Point<double>> crosshairToEnd(bool last);
    // The minute the keys stand on, where the line holds it now, with both value axes showing it;
    // none (the axes untouched) when that minute is not on the line.
    std::optional<juce::Point<double>> crosshairAtCurrent();

    MainPercentY& getPercentAxis() { return *percentAxis; }
    MainNumberY& getPriceAxis() { return *priceAxis; }
    MinuteIndicatorMainView& getMainView() { return *mainView; }

    // Hides the floating labels of both value axes until the pointer moves over the pane again.
    void hideValueLabels();

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    void onRangeChanged();
    void handleAsyncUpdate() override;
    std::optional<juce::Point<double>> showOnAxes(std::optional<juce::Point<double>> position);
    void placeLayers();

    bool crosshairActive = false;
    bool rangeNotified = false;
    Listener* listener = nullptr;
    Min_Data& data;
    XCoordinate& timeAxis;
    std::unique_ptr<MainPercentY> percentAxis;
    std::unique_ptr<MainNumberY> priceAxis;
    std::unique_ptr<MinuteIndicatorMainView> mainView;
    juce::OwnedArray<MainFormulaBlock> formulaBlocks;
    juce::OwnedArray<MinAddBlock> overlays;
};
