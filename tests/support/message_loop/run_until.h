// Runs JUCE's message loop until a condition holds: how a test waits for what the message thread
// has yet to do. Every test program waits this one way (the K-line and web tests through their
// own limits). Message thread only.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <juce_events/juce_events.h>

namespace run_until {

// Runs the loop until the condition holds, for at most limitMs; false when it never held. The
// condition is asked last of all: a condition that samples the screen reads the look that met it.
inline bool runUntil(const std::function<bool()>& condition, int limitMs = 5000) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(limitMs);
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

// Runs the loop until everything posted before the call has been delivered, for at most limitMs;
// false when the loop did not get to the end of the queue.
inline bool deliverPosted(int limitMs = 5000) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    return runUntil([done] { return done->load(); }, limitMs);
}

}  // namespace run_until
