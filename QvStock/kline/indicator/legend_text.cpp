#include "kline/indicator/legend_text.h"

#include <cfloat>
#include <cstdio>
#include <sstream>

#include "app/widgets/large_number.h"

namespace kline {

juce::String parameterText(const formula::CFormula& formula) {
    const auto& params = formula.params();
    if (params.empty())
        return {};
    std::ostringstream text;
    text << '(';
    for (std::size_t i = 0; i < params.size(); ++i)
        text << (i == 0 ? "" : ",") << params[i].getValue();
    text << ')';
    return juce::String(text.str());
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
