// The numbers every view shows, one rule per quantity, so that one security at one moment reads
// the same in a quote list, the detail panel, the intraday chart and the K-line chart:
//
//   amounts   the value scaled with 万 (10^4), 亿 (10^8) or 万亿 (10^12);
//   volumes   shares in whole lots of 100, written as an amount with 2 decimals from 万 up;
//   percents  2 decimals, half away from zero, then "%";
//   prices    fixed notation with the security's decimals, "--" for one that cannot be;
//   ratios    ratios that mean nothing at or below 0 (a P/E without earnings);
//   no value  "--".
//
// Free functions without state, safe on any thread. Texts are ASCII but for the units.
#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

namespace shown {

// Shares of one lot: the data module gives volumes in shares (stocks and indexes alike).
constexpr std::int64_t sharesPerLot = 100;

// The text of a missing value.
juce::String noValueText();
// True for the markers of a missing value: -DBL_MAX (charts and formulas), the smallest 64-bit
// integer as a double (the data module), anything not finite, and a value of 10^15 or more in
// size, which no quantity a view shows reaches (a damaged reply's).
bool isNoValue(double value);

// The value rounded to `decimals` places, ties away from zero. A value whose decimal text lies
// within a rounding error of a tie (2.675 held as 2.67499…) counts as the tie.
double roundHalfAway(double value, int decimals);

// "%.*f" of value with decimals clamped to 0-6; "--" for no value, so that no view writes "nan"
// or a damaged number.
juce::String fixedText(double value, int decimals);
// True for a value that can be a price: finite, not below 0 and below 10^8, which no share,
// fund or index reaches (a damaged reply's negative or huge price is none).
bool isPrice(double value);
// A price: fixedText; "--" for a value that cannot be a price.
juce::String priceText(double value, int decimals);

// A signed value (a change of price 涨跌, an indicator's value in a legend): fixed notation with
// the decimals (0-6), the sign kept unless the text rounds to zero ("-0.0004" with 3 decimals is
// "0.000", and -0 is "0"); "--" for no value.
juce::String changeText(double value, int decimals);
// changeText of a value that is not missing, written into [out, end) as UTF-8 ended by a 0 with
// no string made (a legend that rewrites its values on every pushed bar); false, with nothing
// promised of out, when it does not fit.
bool writeChangeText(double value, int decimals, char* out, char* end);

// A percentage (2.269 for 2.269 %) with 2 decimals rounded half away from zero: "2.27%"; a
// value that rounds to zero carries no sign; "--" for no value.
juce::String percentText(double percent);
// The same number without the "%" (the quote lists' 涨幅% column).
juce::String percentNumber(double percent);

// The name of a unit of amounts: "万" for 10^4, "亿" for 10^8, "万亿" for 10^12, else empty.
juce::String unitText(double unit);

// The unit is chosen on the unrounded magnitude: from 10^12 two decimals and 万亿, from 10^8 and
// 10^4 `decimals` decimals (none when not positive) and 亿 or 万, below 10^4 the number itself
// with `decimals` decimals only when decimalsForSmall. The sign is kept unless the text rounds
// to zero; "--" for no value.
juce::String amountText(double value, int decimals, bool decimalsForSmall);

// How an amount is scaled where a view's own rule differs from amountText's: the thresholds at
// which 万 and 亿 start (a view may start a unit below it, "0.10亿"), whether a unit starts only
// above its threshold, whether 万亿 is used, the decimals with and without a unit, and whether a
// negative value is scaled at all (some views write a loss unscaled: "-50000.00").
struct AmountForm {
    double wanFrom = 1e4;
    double yiFrom = 1e8;
    bool aboveThreshold = false;
    bool wanYi = true;
    int decimals = 2;
    int smallDecimals = 0;
    bool scalesNegatives = true;
};
// The amount in that form; 万亿 always with 2 decimals. The sign is kept unless the text rounds
// to zero; "--" for no value.
juce::String amountText(double value, const AmountForm& form);

// Whole lots of a share count (cut toward zero).
std::int64_t lotsOf(double shares);
// A count of lots: below 10,000 the integer, from 10,000 two decimals and 万 or 亿 ("3.71万").
juce::String lotsText(double lots);
// A volume in shares as lots (lotsText of lotsOf); "--" for no value.
juce::String volumeText(double shares);

// A ratio (P/E) with the decimals; "--" where it cannot be computed: no value, 0 or below (no
// earnings, a loss).
juce::String ratioText(double ratio, int decimals);

}  // namespace shown
