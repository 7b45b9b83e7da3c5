// The geometry every chart pane shares: the plot inside a pane (title row and bottom margin),
// the width and gap of one bar, and the mapping between values and pixel rows in the three
// coordinate types. Candles, indicator lines, the time axis and the value axes all use these,
// so that what they draw lines up.
//
// No division by zero reaches a coordinate: an empty plot, no bar slots, a flat range or a
// logarithm of a non-positive value gives a flat mapping (every value on the bottom row) or
// the bottom row, never NaN or infinity.
#pragma once

#include <cfloat>

#include <juce_graphics/juce_graphics.h>

namespace kline {

// Pane styles: 8 has no title row; any other has one of 20 pixels.
constexpr int paneStyleWithTitle = 6;
constexpr int paneStyleWithoutTitle = 8;

// Coordinate types of a pane.
constexpr int numericCoordinates = 1;
constexpr int percentageCoordinates = 2;
constexpr int logarithmicCoordinates = 3;

int topMargin(int style);
// A 80th of the pane's height, at least 2 pixels.
int bottomMargin(int paneHeight);
// The pane less its title row and bottom margin; empty (at the bottom margin's row) when the
// pane is too low.
juce::Rectangle<int> plotAreaOf(juce::Rectangle<int> pane, int style);

// Maps values to pixel rows of a plot and back.
class ValueScale {
public:
    ValueScale(juce::Rectangle<float> plot, double maxValue, double minValue, int coordinateType);

    // The row of a value; -FLT_MAX for a missing value (-DBL_MAX, or -FLT_MAX). Inline: painters
    // map every visible bar's prices through it.
    float rowOf(double value) const {
        if (value <= -FLT_MAX)
            return -FLT_MAX;
        if (scale == 0)
            return bottom;
        if (logarithmic())
            return logarithmicRowOf(value);
        return static_cast<float>(bottom - (value - minValue) * scale);
    }
    // The value at a row; -DBL_MAX for the missing row -FLT_MAX.
    double valueAt(float row) const;

private:
    bool logarithmic() const { return type == logarithmicCoordinates; }
    double logOf(double value) const;
    float logarithmicRowOf(double value) const;

    float bottom;
    float height;
    double maxValue;
    double minValue;
    int type;
    double logMin = 0;
    double scale = 0;
};

}  // namespace kline

// Body width and gap of one bar: plotWidth / ((count + 2 when the newest bar is visible) × 1.4)
// and 0.4 of that; both 0 when there is no room or no bar slot.
void computeBarGeometry(int plotWidth, int count, bool atNewest, float& barWidth, float& gap);
