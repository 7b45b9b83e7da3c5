// The line of text the formula editor shows under the code when the engine refuses a formula.
#pragma once

#include <juce_core/juce_core.h>

// "行" + (line + 1) + ", " + the text of the engine's result code; "编译通过" alone for 0;
// "未知信息" alone for a code that has no text. line is the 0-based line at which the engine
// stopped. The texts pass through juce::translate.
juce::String compileResultMessage(int line, int code);
