// What a component that the router does not know (the status bar, the rolling news) posts to
// itself to carry work onto the message thread: {"FunctionNo": 400, "StockCode": a code,
// "ComponentName": the component's own name}. The text never passes through the router.
// post runs on any thread, read on the message thread.
#pragma once

#include <juce_events/juce_events.h>

namespace self_message {

void post(juce::MessageListener& receiver, const char* ownName, const juce::String& code = {});
// True when the message is one posted this way under ownName; code receives its code.
bool read(const juce::Message& message, const char* ownName, juce::String& code);

}  // namespace self_message
