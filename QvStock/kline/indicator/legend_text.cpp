#include "kline/indicator/legend_text.h"

#include <cfloat>
#include <cstdio>
#include <string>

#include "look/text/shown_numbers.h"
#include "kline/indicator/formula_data.h"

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

ValueForm valueFormOf(const CFormula_Data& indicator) {
    if (indicator.showsVolume())
        return ValueForm::volume;
    return indicator.showsLargeValues() ? ValueForm::large : ValueForm::fixed;
}

juce::String outputValueText(const juce::String& name, double value, int decimals, ValueForm form) {
    const bool missing = value <= -DBL_MAX;
    juce::String number;
    if (!missing && form == ValueForm::volume) {
        number = shown::volumeText(value);
    } else if (!missing && form == ValueForm::large) {
        number = shown::amountText(value, decimals, false);
    } else if (!missing) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", juce::jlimit(0, 10, decimals), value);
        number = buffer;
    }
    if (name.isEmpty())
        return number;
    return name + ":" + (missing ? shown::noValueText() : number);
}

const juce::String& outputValueField() {
    static const juce::String field("FormulaData");
    return field;
}

const juce::String& outputColourField() {
    static const juce::String field("Color");
    return field;
}

}  // namespace kline
