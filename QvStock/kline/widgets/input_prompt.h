// The refusal prompt of the chart's input widgets: a warning with one line of text in the
// program's dialog frame titled "提示", 400 x 240, run modally until the user closes it.
// Message thread only.
#pragma once

#include <juce_core/juce_core.h>

namespace kline {

void showInputPrompt(const juce::String& text);

}  // namespace kline
