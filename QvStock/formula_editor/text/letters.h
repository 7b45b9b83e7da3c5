// Which characters make words of formula text. Letters are those of Unicode, Chinese characters
// included, whatever the process locale says (the C locale knows only ASCII letters); digits are
// the decimal digits of any script that Unicode classes as alphanumeric.
#pragma once

#include <juce_core/juce_core.h>

namespace formula_text {

bool isLetter(juce::juce_wchar c);
bool isLetterOrDigit(juce::juce_wchar c);

inline bool isAsciiLetterOrDigit(juce::juce_wchar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace formula_text
