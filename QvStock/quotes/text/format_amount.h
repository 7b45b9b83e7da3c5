// Large amounts, volumes and market values written compactly with the units 万 (10^4), 亿 (10^8)
// and 万亿 (10^12). The quote cells and the chart panels format their amounts with it.
#pragma once

#include <juce_core/juce_core.h>

// The value that stands for "no data": the double nearest to the smallest 64-bit integer.
constexpr double noDataAmount = -9223372036854775808.0;

// "--" for noDataAmount. Otherwise the unit is chosen on the magnitude: at least 10^12 gives
// two decimals and 万亿; 10^8 and 10^4 give `decimals` decimals (none when not positive) and 亿 or
// 万; below 10^4 the number itself, with `decimals` decimals only when decimalsForSmall is set.
// A negative value keeps its minus sign (unless it rounds to zero).
juce::String formatAmount(double value, int decimals, bool decimalsForSmall);
