// Component messages in tests: letting the message thread deliver what has been posted, and a
// short form of the messages a content component received.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// Runs the message loop until everything posted before the call has been delivered.
inline void deliverPostedMessages() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    for (int round = 0; round < 500 && !*done; ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    ASSERT_TRUE(*done) << "the message loop did not get to the end of the queue";
}

// The function numbers and "Code"s of the messages, in arrival order ("200:SH600000").
inline std::vector<juce::String> summary(const std::vector<juce::var>& messages) {
    std::vector<juce::String> result;
    for (const auto& message : messages)
        result.push_back(message["FunctionNo"].toString() + ":" + message["Code"].toString());
    return result;
}
