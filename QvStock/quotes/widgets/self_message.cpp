/*
 * Packs a component's note to itself as JSON in a CallsMessage and recognises it again on arrival.
 * post and read must agree on the function number and the component name.
 */
#include "quotes/widgets/self_message.h"

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"

namespace self_message {

void post(juce::MessageListener& receiver, const char* ownName, const juce::String& code) {
    component_messages::MessageWriter message;
    message.set(message_keys::functionNo, FunctionNo::rowsChanged)
        .set(message_keys::stockCode, code)
        .set(message_keys::componentName, ownName);
    // The message queue takes ownership of the new object and deletes it after delivery.
    receiver.postMessage(new CallsMessage(message.text()));
}

bool read(const juce::Message& message, const char* ownName, juce::String& code) {
    const auto* calls = dynamic_cast<const CallsMessage*>(&message);
    juce::var parsed;
    if (calls == nullptr || calls->text.isEmpty() || !juce::JSON::parse(calls->text, parsed).wasOk())
        return false;
    if (component_messages::functionNoOf(parsed) != FunctionNo::rowsChanged ||
        parsed.getProperty(message_keys::componentName, {}).toString() != ownName)
        return false;
    // Written only once every check has passed, so a refused message leaves the caller's code
    // untouched.
    code = parsed.getProperty(message_keys::stockCode, {}).toString();
    return true;
}

}  // namespace self_message
