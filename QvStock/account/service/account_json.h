// Reading JSON that comes from outside the program: the account service's replies and the menu
// file "test.json". Every such text goes through this one function.
#pragma once

#include <juce_core/juce_core.h>

namespace account_json {

// The parsed value; void when the text is not JSON or is refused before it is parsed (larger
// than a reply may be, nested too deep), and then reason, when given, says why.
juce::var parse(const juce::String& text, juce::String* reason = nullptr);

}  // namespace account_json
