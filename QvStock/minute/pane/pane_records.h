// Small records of the intraday chart's panes: a coloured legend text and one minute of a drawn
// price line.
#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

// One coloured legend text. A legend is a list of pairs: a caption, then its value.
struct LegendItem {
    juce::String text;
    int colourId = 0;  // skin colour id
};

// One minute of a drawn price line.
struct PricePoint {
    double price = 0;
    std::int64_t time = -1;  // seconds since 1970 as the bar holds it; -1: no minute
    double x = -1;
    double y = -1;
};
