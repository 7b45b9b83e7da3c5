// How the tests draw any tool by the mouse, in the chart's own terms so that the headless chart
// and the live one share it: up to four points, each a bar slot and a height in the price range
// (0 the bottom, 1 the top). The tool is pressed on the first point, dragged to the second and
// released there; each further anchor, while the tool is still being placed, is a click on the
// next point. Tools of one anchor take the first point only (press, drag and release on it).
#pragma once

#include <set>
#include <vector>

namespace tool_gestures {

struct GesturePoint {
    int slot;
    double height;
};

// First and second point where the caller wants the tool; the third right of the second, the
// fourth between the first two, at heights that keep every figure off a straight line.
inline std::vector<GesturePoint> gesture(int first, int second, int third, int fourth) {
    return {{first, 0.25}, {second, 0.75}, {third, 0.5}, {fourth, 0.65}};
}

// The tools that place no anchor right of the last bar: the Fibonacci circle and the multiple
// arcs, the space-time rectangle and the box line, the regression lines. They are drawn on bars.
inline const std::set<int>& onBarsOnly() {
    static const std::set<int> ids = {11, 12, 30, 31, 52, 53, 54, 55};
    return ids;
}

}  // namespace tool_gestures
