// The texts the chart's legends share: a formula's parameter values as shown after its name, and
// an output's value as shown in a legend.
#pragma once

#include <juce_core/juce_core.h>

#include "formula/formula.h"

namespace kline {

// "(5,10,20)": the current value of each parameter in the stream's default float format; the
// empty text for a formula without parameters.
juce::String parameterText(const formula::CFormula& formula);
// "name:value"; "name:--" for a missing value; the value alone (empty when missing) without a
// name. large writes the value with 万, 亿 and 万亿.
juce::String outputValueText(const juce::String& name, double value, int decimals, bool large);

}  // namespace kline
