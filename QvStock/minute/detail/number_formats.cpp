/*
 * Formats numbers for the detail views, mostly by choosing options for the shared shown::
 * functions. The variants differ in how they treat the sign, zero and the missing-value marker, so
 * they are not interchangeable.
 */
#include "minute/detail/number_formats.h"

#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

namespace detail_text {

namespace {

// 2 decimals with and without a unit, no 万亿.
shown::AmountForm twoDecimals() {
    shown::AmountForm form;
    form.wanYi = false;
    form.smallDecimals = 2;
    return form;
}

juce::String noneText() { return utf8("一"); }

}  // namespace

// A power of two, so the double holds it exactly and formatAmount can compare with ==.
const double noValue = static_cast<double>(std::numeric_limits<std::int64_t>::min());

juce::String priceText(double value, int decimals) { return shown::priceText(value, decimals); }

juce::String formatAmount(double x, int decimals, bool keepDecimalsBelow10000) {
    // Compared before abs, which would turn the marker into a huge positive amount.
    return x == noValue ? shown::noValueText() : shown::amountText(std::abs(x), decimals, keepDecimalsBelow10000);
}

juce::String formatBigNumber(double v) {
    auto form = twoDecimals();
    form.aboveThreshold = true;
    return shown::amountText(std::abs(v), form);
}

juce::String generalNumber(double v) {
    std::ostringstream out;
    // Keeps the decimal point and the absence of digit grouping independent of the global locale;
    // 1234567 gives "1.23457e+06".
    out.imbue(std::locale::classic());
    out << v;
    return juce::String(out.str());
}

juce::String formatFinAmount(double x) {
    if (x == 0)
        return noneText();
    auto form = twoDecimals();
    form.scalesNegatives = false;
    // No abs here, unlike the two amount formats above: a loss keeps its sign.
    return shown::amountText(x, form);
}

// The value is already a percentage and is not multiplied: 12.5 gives "12.50%".
juce::String formatFinPercent(double x) { return x == 0 ? noneText() : shown::fixedText(x, 2) + "%"; }

}  // namespace detail_text
