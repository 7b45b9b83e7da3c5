// The K-line chart's crosshair: the lines over the panes, the information box of the bar under
// them, and what follows a move: the legend's and the sub-panes' values, the time axis's and the
// price axis's verniers. The keys put it on a bar's close (it then stays there as bars come; on a
// chart without bars, on the bar the last key would have taken it to once they come), the mouse
// takes it along again.
//
// Its two layers are children of the chart, created in front of the panes; the chart, the price
// pane, the time axis, the legend and the sub-panes must outlive it. Points are in the chart's
// coordinates. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/reticle/reticle.h"
#include "kline/reticle/reticle_view.h"

class CK_MainBlock;
class CX_Coordinate;
class SubPaneStack;
class Title_Legend;

namespace kline {
// Between the chart's coordinates and the price pane's.
inline juce::Point<float> chartToPane(const juce::Component& pane, juce::Point<float> p) { return p - pane.getPosition().toFloat(); }
inline juce::Point<float> paneToChart(const juce::Component& pane, juce::Point<float> p) { return p + pane.getPosition().toFloat(); }
}  // namespace kline

class ChartCrosshair : private CQv_Reticle::Listener {
public:
    ChartCrosshair(juce::Component& chart, CK_MainBlock& pricePane, CX_Coordinate& timeAxis, Title_Legend& legend,
                   SubPaneStack& subPanes);
    ~ChartCrosshair() override;

    CQv_Reticle& getLines() const { return *lines; }
    CQv_ReticleView& getInfoBox() const { return *infoBox; }
    bool isShown() const { return lines->isVisible(); }

    // key: leftKey (at the last bar), rightKey (at the first bar) or 0 (at the mouse).
    void show(int keyCode);
    void hide();
    // Moves step * count bars; past the shown bars the chart scrolls and it stays at the edge.
    void move(int step, int count);
    // Puts it on the close of the shown bar at the index, which stays the bar it names, and
    // refreshes the information box and the displays.
    void placeOnBar(int index);
    // The keys put it on the shown bar at the index, where it stays.
    void holdOnBar(int index);
    // The mouse moved over the chart: shown, the lines follow it again; hidden, the time axis
    // hears the move.
    void mouseMoved(const juce::MouseEvent& chartEvent);
    void mouseDragged(const juce::MouseEvent& chartEvent);
    // The bars changed: a crosshair the keys placed stays on its bar.
    void barsChanged();

    // Where the lines cross.
    juce::Point<float> point() const;
    // The displays that show the values at the point.
    void updateDisplays(juce::Point<float> point);
    // The information box moves to the other side when the lines at x run under it.
    void keepInfoBoxClearOf(float x);
    // The information box moves down below the legend's rows when they reach over it.
    void keepInfoBoxBelowLegend();
    // The lines cover the area less the price axis's width; the box starts at its top left, below
    // the legend's rows. Shown, the crosshair stands again on the close of its bar (the panes laid
    // out anew first), or goes when that bar is no longer shown.
    void layout(juce::Rectangle<int> paneArea, int axisWidth);

private:
    void crosshairMoved(const juce::Point<float>& position, CQv_Reticle* source) override;
    juce::Point<float> origin() const;
    void setPoint(juce::Point<float> chartPoint);

    juce::Component& chart;
    CK_MainBlock& pricePane;
    CX_Coordinate& timeAxis;
    Title_Legend& legend;
    SubPaneStack& subPanes;
    std::unique_ptr<CQv_Reticle> lines;
    std::unique_ptr<CQv_ReticleView> infoBox;
    bool followsMouse = true;
    // The last key that moved the crosshair while no bar was shown (Left: the last bar, Right:
    // the first), for the bars to come; 0 when the crosshair stands on a bar or follows the mouse.
    int keyWithoutBars = 0;
};
