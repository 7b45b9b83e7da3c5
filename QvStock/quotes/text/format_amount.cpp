/*
 * Scales the magnitude to a unit, prints it through fixed, and puts the sign back last, once the
 * rounded digits are known.
 */
#include "quotes/text/format_amount.h"

#include <cmath>
#include <cstdio>

namespace {

juce::String fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", juce::jmax(0, decimals), value);
    return buffer;
}

bool showsZero(const juce::String& text) { return !text.containsAnyOf("123456789"); }

}  // namespace

juce::String formatAmount(double value, int decimals, bool decimalsForSmall) {
    // Tested before any scaling, or the marker would print as -9223372.04万亿.
    if (value == noDataAmount)
        return "--";
    const double magnitude = std::fabs(value);
    juce::String text;
    if (magnitude >= 1e12)
        text = fixed(magnitude / 1e12, 2) + juce::String::fromUTF8("万亿");
    else if (magnitude >= 1e8)
        text = fixed(magnitude / 1e8, decimals) + juce::String::fromUTF8("亿");
    else if (magnitude >= 1e4)
        text = fixed(magnitude / 1e4, decimals) + juce::String::fromUTF8("万");
    else
        text = fixed(magnitude, decimalsForSmall ? decimals : 0);
    // The rounded text decides the sign: -0.004 shown with two decimals gives "0.00", without a
    // minus.
    return value < 0 && !showsZero(text) ? "-" + text : text;
}
