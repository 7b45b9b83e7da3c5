/*
 * Chooses the unit from the unrounded magnitude, formats the scaled magnitude and adds sign and
 * unit last.
 */
#include "app/widgets/large_number.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

juce::String formatLargeNumber(double value, int decimals, bool keepDecimals) {
    // -DBL_MAX is itself finite, so it needs a test of its own beside isfinite.
    if (value <= -DBL_MAX || !std::isfinite(value))
        return "--";
    const double magnitude = std::abs(value);
    // A negative precision would make snprintf fall back to six decimals.
    const int places = decimals > 0 ? decimals : 0;
    double shown = magnitude;
    int digits = keepDecimals ? places : 0;
    const char* unit = "";
    // The unit is not chosen again after rounding: 99999999 with 2 decimals gives 10000.00万.
    if (magnitude >= 1e12) {
        shown = magnitude / 1e12;
        digits = 2;
        unit = "万亿";
    } else if (magnitude >= 1e8) {
        shown = magnitude / 1e8;
        digits = places;
        unit = "亿";
    } else if (magnitude >= 1e4) {
        shown = magnitude / 1e4;
        digits = places;
        unit = "万";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*f", digits, shown);
    const juce::String text(buffer);
    // A value that rounds to zero carries no sign.
    const bool negative = value < 0 && text.containsAnyOf("123456789");
    return (negative ? "-" : "") + text + juce::String::fromUTF8(unit);
}
