// The texts the chart's legends share: a formula's parameter values as shown after its name, and
// an output's value as shown in a legend.
#pragma once

#include <juce_core/juce_core.h>

#include "formula/formula.h"

class CFormula_Data;

namespace kline {

// "(5,10,20)": the current value of each parameter in the stream's default float format; the
// empty text for a formula without parameters.
juce::String parameterText(const formula::CFormula& formula);
// How an output's values are written.
enum class ValueForm {
    fixed,   // fixed notation with the decimals, no sign on a value that reads as zero (shown::changeText)
    large,   // with 万, 亿 and 万亿 (shown::amountText, no decimals below 10,000)
    volume   // a volume in shares, shown in lots (shown::volumeText) as every view shows volumes
};

// The form of an indicator's outputs: volume, large or fixed.
ValueForm valueFormOf(const CFormula_Data& indicator);

// "name:value"; "name:--" for a missing value (shown::isNoValue: also one not finite or too
// large for any shown quantity); the value alone (empty when missing) without a name.
juce::String outputValueText(const juce::String& name, double value, int decimals, ValueForm form);
// The text outputValueText gives a value that is not missing in fixed form, written into out as
// UTF-8 ended by a 0, with no string made; false when it does not fit in size bytes.
bool writeFixedValueText(const juce::String& name, double value, int decimals, char* out, std::size_t size);

// What a legend shows in place of the values of an indicator whose last run failed: "公式运行超时"
// for a run stopped for taking too long, "引用的QC已从系统中删除" for a referenced formula QC the
// store no longer holds, the engine's text of any other error ("只能用于日线分析周期" ...); empty
// when the run succeeded.
juce::String runFailureText(const CFormula_Data& indicator);

// The field a legend reads of an output (CFormula_Data::getOutputValue): its colour. Made once,
// so that reading it makes no text.
const juce::String& outputColourField();

}  // namespace kline
