// Checks and encodings of the values that pages hand the program and that go into addresses.
// Any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace url_text {

// platform::percentEncode of the text's UTF-8: every byte outside the unreserved characters
// (letters, digits, "-._~") and the extra characters given is written as "%" and two upper-case
// hexadecimal digits.
juce::String percentEncode(const juce::String& text, const char* alsoKept = "");

// An absolute http or https address with a host, and without blanks or control characters.
bool isWebAddress(const juce::String& address);

// One to maxDigits ASCII digits and nothing else.
bool isDigits(const juce::String& text, int maxDigits);

}  // namespace url_text
