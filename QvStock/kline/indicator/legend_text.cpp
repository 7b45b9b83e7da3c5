#include "kline/indicator/legend_text.h"

#include <cfloat>
#include <cstdio>
#include <string>

#include "app/widgets/large_number.h"

namespace kline {

juce::String parameterText(const formula::CFormula& formula) {
    const auto& params = formula.params();
    if (params.empty())
        return {};
    // "%g" writes a value as a stream does by default (six significant digits).
    std::string text = "(";
    char value[48];
    for (std::size_t i = 0; i < params.size(); ++i) {
        std::snprintf(value, sizeof value, "%s%g", i == 0 ? "" : ",", static_cast<double>(params[i].getValue()));
        text += value;
    }
    text += ')';
    return juce::String(text);
}

juce::String outputValueText(const juce::String& name, double value, int decimals, bool large) {
    const bool missing = value <= -DBL_MAX;
    juce::String number;
    if (!missing && large) {
        number = formatLargeNumber(value, decimals, false);
    } else if (!missing) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", juce::jlimit(0, 10, decimals), value);
        number = buffer;
    }
    if (name.isEmpty())
        return number;
    return name + ":" + (missing ? juce::String("--") : number);
}

}  // namespace kline
