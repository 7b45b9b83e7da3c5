// Component messages in tests: letting the message thread deliver what has been posted, a short
// form of the messages a content component received, and their texts as peers read them.
#pragma once

#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "run_until.h"

// Runs the message loop until everything posted before the call has been delivered.
inline void deliverPostedMessages() {
    ASSERT_TRUE(run_until::deliverPosted()) << "the message loop did not get to the end of the queue";
}

// A message text as the router carries it: the lines of JUCE's multi-line JSON, joined with CR LF.
inline juce::String messageText(std::initializer_list<const char*> lines) {
    juce::StringArray joined;
    for (const auto* line : lines)
        joined.add(juce::String::fromUTF8(line));
    return joined.joinIntoString("\r\n");
}

// The function numbers and "Code"s of the messages, in arrival order ("200:SH600000").
inline std::vector<juce::String> summary(const std::vector<juce::var>& messages) {
    std::vector<juce::String> result;
    for (const auto& message : messages)
        result.push_back(message["FunctionNo"].toString() + ":" + message["Code"].toString());
    return result;
}
