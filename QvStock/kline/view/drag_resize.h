// Moves the border between two vertically neighbouring panes of the chart while the user drags
// it: the chart names the pane above and the pane below when a drag starts and hands over every
// mouse position. The border keeps 20 pixels from the upper pane's top and the lower pane's
// bottom; the two pixel rows y - 1 and y stay free between the panes.
//
// Message thread only. The panes are not owned; they must outlive the drag.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class DragResize {
public:
    static constexpr int minDistance = 20;

    DragResize() = default;
    virtual ~DragResize() = default;

    void setPanes(juce::Component* upper, juce::Component* lower);
    // Moves the border to the point's y (in the panes' parent's coordinates); false when that
    // comes too close to an edge, or no panes are set (nothing changes).
    bool dragTo(juce::Point<int> p);

private:
    juce::Component* upper = nullptr;
    juce::Component* lower = nullptr;
};
