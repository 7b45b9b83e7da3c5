// How the intraday chart's panes draw a line through placed points (price points and indicator
// points alike): a point without a value breaks the line, and a point that the time axis placed
// on no shown day is passed over, so that nothing is drawn for it and no stroke comes in from the
// pane's edge. Message thread.
#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "minute/price_base.h"

namespace minute {

// Whether a point lies on a shown day (x) and has a value (y).
template <class Point>
bool isPlaced(const Point& point) {
    return point.x != kMissing && point.y != kMissing;
}

// The path through the points in order.
template <class Point>
juce::Path linePath(const std::vector<Point>& points) {
    juce::Path path;
    bool open = false;
    for (const Point& point : points) {
        if (point.x == kMissing) continue;
        if (point.y == kMissing) {
            open = false;
            continue;
        }
        const auto x = static_cast<float>(point.x);
        const auto y = static_cast<float>(point.y);
        if (open)
            path.lineTo(x, y);
        else
            path.startNewSubPath(x, y);
        open = true;
    }
    return path;
}

}  // namespace minute
