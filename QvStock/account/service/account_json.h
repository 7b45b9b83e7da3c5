// Reading JSON that comes from outside the program: the account service's replies and the menu
// file "test.json". Every such text goes through this one function.
#pragma once

#include <juce_core/juce_core.h>

namespace account_json {

// The parsed value; void when the text is not JSON.
juce::var parse(const juce::String& text);

}  // namespace account_json
