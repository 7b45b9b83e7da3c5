/*
 * Turns pane sizes and value ranges into the numbers the painters place things with. plotAreaOf
 * cuts the margins off a pane; a ValueScale built on the result works out one pixels-per-unit
 * factor in its constructor, and every later mapping uses it. A factor left at 0 is the mark of a
 * flat mapping.
 */
#include "kline/view/bar_geometry.h"

#include <algorithm>
#include <cmath>

namespace kline {

namespace {

// The constant the chart raises to powers when it maps rows back to logarithmic values.
constexpr double kBarLogBase = 2.718282;
// A max and min no further apart than this count as flat, which keeps the scale at 0.
constexpr double kFlatRange = 0.00001;
constexpr float kSmallestLogValue = 0.000001f;

}  // namespace

int topMargin(int style) { return style == paneStyleWithoutTitle ? 1 : 20; }

int bottomMargin(int paneHeight) { return std::max(2, std::abs(paneHeight) / 80); }

// A pane at y 0 of height 400 with a title gives rows 20 to 395: 400 / 80 = 5 is left free below.
juce::Rectangle<int> plotAreaOf(juce::Rectangle<int> pane, int style) {
    const int top = pane.getY() + topMargin(style);
    const int paneBottom = pane.getY() + std::abs(pane.getHeight());
    const int bottom = paneBottom - bottomMargin(pane.getHeight());
    if (bottom <= top) {
        const int row = std::min(bottom, paneBottom);
        return {pane.getX(), row, pane.getWidth(), 0};
    }
    return {pane.getX(), top, pane.getWidth(), bottom - top};
}

ValueScale::ValueScale(juce::Rectangle<float> plot, double max, double min, int coordinateType)
    : bottom(plot.getBottom()), height(std::abs(plot.getHeight())), maxValue(max), minValue(min), type(coordinateType) {
    const double range = maxValue - minValue;
    // Written as a negated comparison so that a NaN range also ends here with scale 0.
    if (!(std::abs(range) > kFlatRange) || height <= 0 || maxValue == -DBL_MAX || minValue == -DBL_MAX)
        return;
    if (type != logarithmicCoordinates) {
        scale = height / range;
        return;
    }
    // Without a positive minimum logMin is 0, so the bottom row stands for the value 1.
    logMin = minValue > static_cast<double>(kSmallestLogValue) ? std::log(minValue) : 0.0;
    const double logRange = logOf(maxValue) - logMin;
    if (logRange > 0 && std::isfinite(logRange))
        scale = height / logRange;
}

double ValueScale::logOf(double value) const {
    // Not above the smallest value the scale takes: the bottom row.
    return value > static_cast<double>(kSmallestLogValue) ? std::log(value) : logMin;
}

float ValueScale::logarithmicRowOf(double value) const {
    return static_cast<float>(bottom - (logOf(value) - logMin) * scale);
}

double ValueScale::valueAt(float row) const {
    if (row == -FLT_MAX)
        return -DBL_MAX;
    // Matches rowOf, which puts every value on the bottom row.
    if (scale == 0)
        return minValue;
    const double fromBottom = static_cast<double>(bottom) - static_cast<double>(row);
    if (logarithmic())
        return std::pow(kBarLogBase, fromBottom / scale + logMin);
    return fromBottom / scale + minValue;
}

}  // namespace kline

void computeBarGeometry(int plotWidth, int count, bool atNewest, float& barWidth, float& gap) {
    const int slots = count + (atNewest ? 2 : 0);
    if (plotWidth <= 0 || slots <= 0) {
        barWidth = gap = 0;
        return;
    }
    // Width 700 with 98 bars and the newest visible: 700 / (100 × 1.4) = 5, gap 2, so 100 pitches
    // of 7 fill the plot.
    barWidth = static_cast<float>(plotWidth) / (static_cast<float>(slots) * 1.4f);
    gap = 0.4f * barWidth;
}
