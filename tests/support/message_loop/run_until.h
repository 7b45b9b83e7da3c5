// Runs JUCE's message loop until a condition holds, or until it has caught up with what was posted:
// how a test waits for what the message thread has yet to do. Every test program waits this one
// way (the K-line and web tests through their own limits). Message thread only.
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

// Runs the loop until it has caught up with what was just done: everything posted before the
// call, and what that posted in turn (JUCE's queue is first in, first out, so a marker posted now
// comes back after them, and a second one after what the first round posted). Timers are not
// covered (a timer posts only once it is due): a step that needs one waits for its own condition.
// False when a round did not come within limitMs.
inline bool caughtUp(int limitMs = 10000) { return deliverPosted(limitMs) && deliverPosted(limitMs); }

// The same from inside a modal loop or a callback, which must not run the loop itself: the action
// runs once the queue has come round twice.
inline void afterCatchingUp(std::function<void()> action) {
    juce::MessageManager::callAsync([action = std::move(action)]() mutable {
        juce::MessageManager::callAsync([action = std::move(action)] { action(); });
    });
}

}  // namespace run_until
