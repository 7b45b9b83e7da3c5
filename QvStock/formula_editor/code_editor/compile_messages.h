// The line of text the formula editor shows under the code when the engine refuses a formula.
#pragma once

#include <juce_core/juce_core.h>

// "行" + (line + 1) + ", " + the text of the engine's result code; "编译通过" alone for 0;
// "未知信息" alone for a code that has no text. line is the 0-based line at which the engine
// stopped. The texts pass through juce::translate.
juce::String compileResultMessage(int line, int code);

// The message of a refused formula with the place of the fault: "行" + (line + 1) + ", 列" +
// (column + 1) + ", " + the text, and after it ": " + name when the error is about an identifier
// (an unknown name: "行3, 列4, 未定义的标识符: FOO"). column is the 0-based character within the
// line. "编译通过" and "未知信息" come alone, as compileResultMessage gives them.
juce::String compileErrorMessage(int line, int column, int code, const juce::String& name);
