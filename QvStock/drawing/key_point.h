// The anchor of a drawn line: where it sits on screen and which bar and price it stands for.
// The chart's painter converts anchors between the two (screen position and bar time, price,
// offset); the line tools keep them. A plain value, copied whole.
#pragma once

#include <cfloat>
#include <cstdint>

#include <juce_graphics/juce_graphics.h>

struct KeyPoint {
    KeyPoint() = default;
    // An anchor at a screen position, in no bar yet.
    explicit KeyPoint(juce::Point<float> at) : position(at) {}

    // True while the chart has given the anchor no screen position.
    bool isUnplaced() const { return position.x == -FLT_MAX && position.y == -FLT_MAX; }

    // Screen position; (-FLT_MAX, -FLT_MAX) when the anchor has none.
    juce::Point<float> position{-FLT_MAX, -FLT_MAX};
    // Price; -DBL_MAX when none.
    double Price = -DBL_MAX;
    // Bar time (seconds since 1970 UTC); -1 when none.
    std::int64_t Time = -1;
    // Bar slots right of the bar of Time (an anchor right of the last drawn bar).
    int Offset = 0;
    // Pixels within which the pointer picks the anchor and the chart snaps it to a bar's open,
    // high, low or close.
    unsigned int pickRadius = 5;
};
