#include "web/json_text.h"

#include "platform/json_bounds.h"

namespace web_json {

juce::var read(const juce::String& text) {
    const auto utf8 = text.toStdString();
    if (!platform::json::withinBounds(utf8, platform::json::kMessageBounds))
        return {};
    juce::var parsed;
    if (juce::JSON::parse(text, parsed).failed())
        return {};
    return parsed;
}

}  // namespace web_json
