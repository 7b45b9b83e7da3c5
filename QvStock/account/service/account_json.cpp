#include "account/service/account_json.h"

#include "look/settings/json_reader.h"

namespace account_json {

juce::var parse(const juce::String& text) {
    juce::var parsed;
    if (json_reader::parse(text, parsed).failed())
        return {};
    return parsed;
}

}  // namespace account_json
