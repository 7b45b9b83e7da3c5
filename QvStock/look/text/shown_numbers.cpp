#include "look/text/shown_numbers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include "data_rules/bar_checks.h"
#include "look/text/utf8.h"

namespace shown {
namespace {

constexpr double dataModuleNoValue = static_cast<double>(std::numeric_limits<std::int64_t>::min());
constexpr int mostDecimals = 6;
// Ten times what the whole market is worth in yuan: no price, volume or amount reaches it, and
// a value that does is a damaged one (2^55, the largest packed mantissa, is above it).
constexpr double mostShownMagnitude = 1e15;

bool showsZero(const juce::String& text) { return !text.containsAnyOf("123456789"); }

// A minus sign only before a text that does not read as zero.
juce::String signedText(double value, const juce::String& magnitude) {
    return value < 0 && !showsZero(magnitude) ? "-" + magnitude : magnitude;
}

}  // namespace

juce::String fixedText(double value, int decimals) {
    if (isNoValue(value))
        return noValueText();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, mostDecimals), value);
    return buffer;
}

juce::String noValueText() { return "--"; }

bool isNoValue(double value) {
    return value <= -DBL_MAX || value == dataModuleNoValue || !std::isfinite(value) || std::abs(value) >= mostShownMagnitude;
}

double roundHalfAway(double value, int decimals) {
    const double scale = std::pow(10.0, std::clamp(decimals, 0, mostDecimals));
    const double scaled = std::abs(value) * scale;
    // Nudged by a few units in the last place so that a tie held just below itself rounds up.
    const double rounded = std::floor(scaled + 0.5 + scaled * 4 * DBL_EPSILON);
    return std::copysign(rounded / scale, value);
}

bool isPrice(double value) { return bar_checks::isPossiblePrice(value); }

juce::String priceText(double value, int decimals) { return isPrice(value) ? fixedText(value, decimals) : noValueText(); }

juce::String changeText(double value, int decimals) {
    if (isNoValue(value))
        return noValueText();
    // A value below mostShownMagnitude: at most 15 digits before the point.
    char buffer[32];
    writeChangeText(value, decimals, buffer, buffer + sizeof buffer);
    return buffer;
}

bool writeChangeText(double value, int decimals, char* out, char* end) {
    if (end - out < 2)
        return false;
    // The text "%.*f" writes in the C locale, which the program keeps, at a quarter of the cost.
    const auto written = std::to_chars(out, end - 1, value, std::chars_format::fixed, std::clamp(decimals, 0, mostDecimals));
    if (written.ec != std::errc())
        return false;
    *written.ptr = 0;
    if (*out == '-' && std::none_of(out + 1, written.ptr, [](char c) { return c >= '1' && c <= '9'; }))
        std::memmove(out, out + 1, static_cast<std::size_t>(written.ptr - out));
    return true;
}

juce::String percentNumber(double percent) {
    if (isNoValue(percent))
        return noValueText();
    const double rounded = roundHalfAway(percent, 2);
    return signedText(rounded, fixedText(std::abs(rounded), 2));
}

juce::String percentText(double percent) {
    const juce::String number = percentNumber(percent);
    return isNoValue(percent) ? number : number + "%";
}

juce::String unitText(double unit) {
    if (unit == 1e4)
        return utf8("万");
    if (unit == 1e8)
        return utf8("亿");
    if (unit == 1e12)
        return utf8("万亿");
    return {};
}

juce::String amountText(double value, const AmountForm& form) {
    if (isNoValue(value))
        return noValueText();
    const double magnitude = std::abs(value);
    const double scaled = value < 0 && !form.scalesNegatives ? 0 : magnitude;
    const auto reaches = [&](double threshold) { return form.aboveThreshold ? scaled > threshold : scaled >= threshold; };
    juce::String text;
    if (form.wanYi && scaled >= 1e12)
        text = fixedText(magnitude / 1e12, 2) + unitText(1e12);
    else if (reaches(form.yiFrom))
        text = fixedText(magnitude / 1e8, form.decimals) + unitText(1e8);
    else if (reaches(form.wanFrom))
        text = fixedText(magnitude / 1e4, form.decimals) + unitText(1e4);
    else
        text = fixedText(magnitude, form.smallDecimals);
    return signedText(value, text);
}

juce::String amountText(double value, int decimals, bool decimalsForSmall) {
    AmountForm form;
    form.decimals = decimals;
    form.smallDecimals = decimalsForSmall ? decimals : 0;
    return amountText(value, form);
}

std::int64_t lotsOf(double shares) {
    if (isNoValue(shares) || std::abs(shares) >= 9e18)
        return 0;
    return static_cast<std::int64_t>(shares) / sharesPerLot;
}

juce::String lotsText(double lots) { return amountText(std::trunc(lots), 2, false); }

juce::String volumeText(double shares) {
    return isNoValue(shares) ? noValueText() : lotsText(static_cast<double>(lotsOf(shares)));
}

juce::String ratioText(double ratio, int decimals) {
    return isNoValue(ratio) || !(ratio > 0) ? noValueText() : fixedText(ratio, decimals);
}

}  // namespace shown
