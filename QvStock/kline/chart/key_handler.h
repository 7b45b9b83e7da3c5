// What the K-line chart does with a key, whether pressed on the chart or forwarded to it: the
// arrows, Home and End move the crosshair; Up and Down zoom; Escape closes the drawing tools,
// then the crosshair; Alt+digit sets the number of sub-panes; F8, "[" and "]" step the period;
// Page Up/Down page through the codes; Ctrl+N/V/B set the price adjustment; Space opens the
// crosshair bar's day; Enter, F5 and F10 open the pages; Insert and Delete change the default
// watch list; Ctrl+Shift+K/L clear the local bar cache of the code or of all codes.
//
// A part the chart owns; the chart, its crosshair and its sub-panes must outlive it.
// Message thread only.
#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

class ChartCrosshair;
class Qv_KChart;
class SubPaneStack;

class ChartKeyHandler {
public:
    ChartKeyHandler(Qv_KChart& chart, ChartCrosshair& crosshair, SubPaneStack& subPanes)
        : chart(chart), crosshair(crosshair), subPanes(subPanes) {}

    // Whether the chart used the key.
    bool handle(const juce::KeyPress& key);

private:
    // The arrows, Home, End, Up, Down and Escape; none when the key is another.
    std::optional<bool> handleMoveKey(const juce::KeyPress& key);

    Qv_KChart& chart;
    ChartCrosshair& crosshair;
    SubPaneStack& subPanes;
};
