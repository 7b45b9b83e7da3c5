#include "minute/detail/number_formats.h"

#include "app/text/shown_numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

namespace detail_text {

namespace {

constexpr double tenThousand = 1e4;
constexpr double hundredMillion = 1e8;

juce::String fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals < 0 ? 0 : decimals, value);
    return juce::String(text);
}

juce::String withUnit(const juce::String& number, const char* unit) { return number + juce::String::fromUTF8(unit); }

const char* const wan = u8"万";
const char* const yi = u8"亿";
const char* const none = u8"一";

}  // namespace

const double noValue = static_cast<double>(std::numeric_limits<std::int64_t>::min());

juce::String priceText(double value, int decimals) { return fixed(value, decimals); }

juce::String formatAmount(double x, int decimals, bool keepDecimalsBelow10000) {
    return x == noValue ? shown::noValueText() : shown::amountText(std::abs(x), decimals, keepDecimalsBelow10000);
}

juce::String formatBigNumber(double v) {
    v = std::abs(v);
    if (!(v / tenThousand > 1))
        return fixed(v, 2);
    if (v / hundredMillion > 1)
        return withUnit(fixed(v / hundredMillion, 2), yi);
    return withUnit(fixed(v / tenThousand, 2), wan);
}

juce::String generalNumber(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return juce::String(out.str());
}

juce::String formatFinAmount(double x) {
    if (x == 0)
        return juce::String::fromUTF8(none);
    if (x >= hundredMillion)
        return withUnit(fixed(x / hundredMillion, 2), yi);
    if (x >= tenThousand)
        return withUnit(fixed(x / tenThousand, 2), wan);
    return fixed(x, 2);
}

juce::String formatFinPercent(double x) {
    if (x == 0)
        return juce::String::fromUTF8(none);
    return fixed(x, 2) + "%";
}

}  // namespace detail_text
