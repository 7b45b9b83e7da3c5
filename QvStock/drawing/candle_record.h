// The candle painter's record of one visible bar: its prices and where it stands on screen.
// The drawing tools receive vectors of these for the bars between two points.
#pragma once

#include <cstdint>

#include <juce_graphics/juce_graphics.h>

struct CandleRecord {
    double open = 0;           // KaiPanJia
    double close = 0;          // ShouPanJia
    double previousClose = 0;  // ZuoShouPanJia
    // The low 32 bits of the bar's time; 0 = the slot got no bar.
    std::int32_t time = 0;
    // The open, high, low and close points. After a recompute x is the bar's centre; once the
    // bar has been drawn the open point's x is the body's left edge and the close point's x its
    // right edge.
    juce::Point<float> points[4];

    enum Point { openPoint = 0, highPoint = 1, lowPoint = 2, closePoint = 3 };
};
