// One labelled position on an axis of the intraday chart: a time or day mark of the time axis,
// or a tick of a value axis.
#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "minute/price_base.h"

struct AxisMark {
    double pos = minute::kMissing;    // along the axis: x on the time axis, y on a value axis
    double value = minute::kMissing;  // seconds of a time mark, yyyymmdd of a day, the value of a tick
    juce::String text;                // the label
    bool shown = false;               // whether the data views draw a grid line at pos
    bool dashed = true;               // whether that line is dashed
    int colourId = 0;                 // the skin colour id of the label (and of the line)
};

// One trading day of the time axis with its marks in time order.
struct DayMark : AxisMark {
    std::vector<AxisMark> marks;
};
