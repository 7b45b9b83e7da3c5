// The number texts of the security detail views. Decimals are taken as given: callers pass a
// security's price decimals through price_decimals::of, which keeps them within 0-6.
#pragma once

#include <juce_core/juce_core.h>

namespace detail_text {

// A price in fixed notation with the decimals (shown::priceText): 10.5 with 2 is "10.50"; "--"
// for a value that cannot be a price.
juce::String priceText(double value, int decimals);

// The data module's marker of a number it has no value for (the smallest 64-bit integer).
extern const double noValue;

// The shown amount (shown::amountText) of the magnitude: the detail views never show its sign;
// "--" for noValue.
juce::String formatAmount(double x, int decimals, bool keepDecimalsBelow10000);

// A magnitude with 2 decimals, scaled with 万 above 10,000 and 亿 above 100,000,000 (10000 stays
// "10000.00", 15000 is "1.50万"); the sign never shown. A shown::AmountForm.
juce::String formatBigNumber(double v);

// As a default-formatted stream writes a double: at most six significant digits, no trailing
// zeros, exponent form for very large or small values.
juce::String generalNumber(double v);

// Financial figures: 0 is "一"; from 10,000 up scaled with 万 and from 100,000,000 with 亿, 2
// decimals (negative values are never scaled). A shown::AmountForm.
juce::String formatFinAmount(double x);
// 0 is "一"; else the percentage with 2 decimals and "%".
juce::String formatFinPercent(double x);

}  // namespace detail_text
