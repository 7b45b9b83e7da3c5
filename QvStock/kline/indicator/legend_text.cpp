/*
 * Turns formula parameters, run errors and output values into the texts legends show. Values take
 * one of two ways: outputValueText handles each form and missing values and makes a string, while
 * writeFixedValueText fills the caller's buffer for present values in fixed form. Both must give
 * the same text for the same value, because a caller may switch between them.
 */
#include "kline/indicator/legend_text.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "look/text/shown_numbers.h"
#include "kline/indicator/formula_data.h"
#include "kline/indicator/gbk_display.h"
#include "look/text/utf8.h"

namespace kline {

juce::String parameterText(const formula::CFormula& formula) {
    const auto& params = formula.params();
    if (params.empty())
        return {};
    // "%g" writes a value as a stream does by default (six significant digits).
    std::string text = "(";
    // One value needs little of this: a comma and a %g number such as -1.23457e+308 take 14
    // characters.
    char value[48];
    for (std::size_t i = 0; i < params.size(); ++i) {
        std::snprintf(value, sizeof value, "%s%g", i == 0 ? "" : ",", static_cast<double>(params[i].getValue()));
        text += value;
    }
    text += ')';
    return juce::String(text);
}

// Volume is asked first, so it wins for an indicator that reports both.
ValueForm valueFormOf(const CFormula_Data& indicator) {
    if (indicator.showsVolume())
        return ValueForm::volume;
    return indicator.showsLargeValues() ? ValueForm::large : ValueForm::fixed;
}

juce::String runFailureText(const CFormula_Data& indicator) {
    // The order matters: the time limit has its own text, then a missing referenced formula is
    // named before the error text, and other errors show that text alone.
    const int error = indicator.getRunError();
    if (error == 0)
        return {};
    if (error == formula::kErrTimeLimit)
        return utf8("公式运行超时");
    // A formula it references is gone: named, so that the indicator is not taken for it.
    if (const std::string missing = indicator.getMissingFormula(); !missing.empty())
        return utf8("引用的") + fromGbk(missing) + utf8(formula::formulaErrorText(error).c_str());
    return utf8(formula::formulaErrorText(error).c_str());
}

juce::String outputValueText(const juce::String& name, double value, int decimals, ValueForm form) {
    const bool missing = shown::isNoValue(value);
    juce::String number;
    if (!missing && form == ValueForm::volume) {
        number = shown::volumeText(value);
    } else if (!missing && form == ValueForm::large) {
        number = shown::amountText(value, decimals, false);
    } else if (!missing) {
        number = shown::changeText(value, decimals);
    }
    if (name.isEmpty())
        return number;
    return name + ":" + (missing ? shown::noValueText() : number);
}

// The caller must rule out missing values first, as they are not checked here. On false, out may
// already hold the name, so its content counts only on true.
bool writeFixedValueText(const juce::String& name, double value, int decimals, char* out, std::size_t size) {
    const std::size_t length = name.getNumBytesAsUTF8();
    // The 2 bytes are for the colon and the closing 0. "MA5" needs at least 5 bytes to pass, and
    // its number then starts at out + 4.
    if (length + 2 > size)
        return false;
    std::memcpy(out, name.toRawUTF8(), length);
    std::size_t at = length;
    if (length > 0)
        out[at++] = ':';
    return shown::writeChangeText(value, decimals, out + at, out + size);
}

const juce::String& outputColourField() {
    static const juce::String field("Color");
    return field;
}

}  // namespace kline
