// Waiting on JUCE's message loop, for the K-line tests and screenshot programs.
#pragma once

#include <functional>

#include "run_until.h"

namespace kline_test {

// The longest a test waits for data of the stand-ins or the data module: far more than any run
// needs, even on a machine loaded to its limits, so that only a broken run reaches it.
constexpr int kArrivalLimitMs = 180000;

// Runs the message loop until the condition holds; false after the time limit.
inline bool runMessagesUntil(const std::function<bool()>& condition, int limitMs = kArrivalLimitMs) {
    return run_until::runUntil(condition, limitMs);
}

}  // namespace kline_test
