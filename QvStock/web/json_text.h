// The one way the web pages read JSON texts from outside (pushed notices, marketing replies):
// through the program's bounded JSON reader (look/settings/json_reader.h) within the network
// bounds, else nothing. Any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace web_json {

// The parsed text; a void var when it is out of bounds, not UTF-8 or does not parse.
juce::var read(const juce::String& text);

}  // namespace web_json
