// The one writer of large numbers on the charts (the intraday chart's tips and pane titles, the
// K-line chart's indicator legends): the value scaled with 万 (10^4), 亿 (10^8) or 万亿 (10^12).
// A missing value (-DBL_MAX or not finite) is written "--"; a negative value keeps its sign.
#pragma once

#include <juce_core/juce_core.h>

// decimals apply to 万 and 亿 (none when 0 or less), 万亿 always has 2; below 10,000 the value has
// decimals only when keepDecimals.
juce::String formatLargeNumber(double value, int decimals, bool keepDecimals);
