// A component message on its way to one component: the message's JSON text inside a framework
// message. The framework delivers it later on the message thread and drops it when its receiver
// has been destroyed in between.
#pragma once

#include <juce_events/juce_events.h>

class CallsMessage : public juce::Message {
public:
    explicit CallsMessage(const juce::String& messageText) : text(messageText) {}

    const juce::String text;
};
