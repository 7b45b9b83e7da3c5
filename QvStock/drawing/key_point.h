// The anchor of a drawn line: where it sits on screen and which bar and price it stands for.
// The chart's painter converts anchors between the two (screen position and bar time, price,
// offset); the line tools keep them. A plain value, copied whole.
#pragma once

#include <cfloat>
#include <cstdint>

#include <juce_graphics/juce_graphics.h>

struct KeyPoint {
    // Screen position; (-FLT_MAX, -FLT_MAX) when the anchor has none.
    juce::Point<float> position{-FLT_MAX, -FLT_MAX};
    // Price; -DBL_MAX when none.
    double price = -DBL_MAX;
    // Bar time (seconds since 1970 UTC); -1 when none.
    std::int64_t time = -1;
    // Bars beyond the newest bar (an anchor right of the last bar).
    int offset = 0;
    // Pixels within which a point snaps to a bar's open, high, low or close.
    unsigned int snapRadius = 5;
};
