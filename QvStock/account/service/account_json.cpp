/*
 * Hands the text to the shared JSON reader and turns a failed result into a void value, leaving
 * reason untouched on success.
 */
#include "account/service/account_json.h"

#include "look/settings/json_reader.h"

namespace account_json {

juce::var parse(const juce::String& text, juce::String* reason) {
    juce::var parsed;
    const auto outcome = json_reader::parse(text, parsed);
    if (outcome.failed()) {
        if (reason != nullptr)
            *reason = outcome.getErrorMessage();
        return {};
    }
    return parsed;
}

}  // namespace account_json
