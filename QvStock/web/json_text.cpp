/*
 * Runs outside text through the bounded reader; callers judge failure by the returned var alone.
 */
#include "web/json_text.h"

#include "look/settings/json_reader.h"

namespace web_json {

juce::var read(const juce::String& text) {
    juce::var parsed;
    json_reader::parse(text, parsed, platform::json::kMessageBounds);
    return parsed;
}

}  // namespace web_json
