// What the quote-list screenshot programs share: waiting on the message loop for a condition,
// and reporting a step that did not come.
#pragma once

#include <functional>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/desktop/plain_program.h"

namespace screenshots {

constexpr int timeoutMs = 60000;

// Runs the message loop until the condition holds; false when it did not within ms.
inline bool waitFor(const std::function<bool()>& condition, int ms = timeoutMs) { return runMessagesUntil(condition, ms); }

inline void letMessagesRun(int ms) {
    waitFor([] { return false; }, ms);
}

inline bool fail(const char* what) {
    std::cerr << what << "\n";
    return false;
}

}  // namespace screenshots
