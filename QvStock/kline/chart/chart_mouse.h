// What the K-line chart does with the mouse over its panes: a move goes to the pane under it (the
// others hear it leave) and to the crosshair or the time axis, and the pointer shows a resize
// cursor over the band above a sub-pane; a press selects the pane under it, starts a range
// selection off the drawing lines in the price pane or a border drag on a band; a right click
// opens the context menu; a double-click opens the bar's day (on its candle), shows or hides the
// crosshair (elsewhere in the price pane), maximises a sub-pane, or in the lite form opens the
// full K-line page. Nothing happens to the panes while a drawing tool is chosen.
//
// A part the chart owns, with the state of a gesture; the chart and its parts must outlive it.
// Events are in the chart's coordinates. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/view/drag_resize.h"

class AreaOperator;
class ChartCrosshair;
class ChartMenuActions;
class Qv_KChart;
class SharedToolbox;
class SubPaneStack;

class ChartMouse {
public:
    struct Parts {
        SubPaneStack& subPanes;
        ChartCrosshair& crosshair;
        AreaOperator& rangeSelection;
        ChartMenuActions& menus;
        const SharedToolbox& toolbox;
    };

    ChartMouse(Qv_KChart& chart, Parts parts);

    void moved(const juce::MouseEvent& e);
    void pressed(const juce::MouseEvent& e);
    void dragged(const juce::MouseEvent& e);
    void released(const juce::MouseEvent& e);
    void doubleClicked(const juce::MouseEvent& e);

private:
    bool inPricePane(juce::Point<float> p) const;

    Qv_KChart& chart;
    Parts parts;
    DragResize resizer;
    bool draggingBorder = false;
    bool selectingRange = false;
    juce::Point<int> lastPosition;
};
