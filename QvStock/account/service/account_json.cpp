#include "account/service/account_json.h"

namespace account_json {

juce::var parse(const juce::String& text) {
    juce::var parsed;
    if (juce::JSON::parse(text, parsed).failed())
        return {};
    return parsed;
}

}  // namespace account_json
