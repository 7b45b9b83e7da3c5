// What the programs that drive the whole program and photograph it share besides their main
// (runScreenshotProgram, look/desktop/plain_program.h): letting the message loop run, for a while,
// until it has caught up with what was just done or until a condition holds, and reporting a step
// that did not come.
#pragma once

#include <iostream>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/desktop/plain_program.h"
#include "run_until.h"

inline void letMessagesRun(int milliseconds) {
    runMessagesUntil([] { return false; }, milliseconds);
}

// Runs the message loop until the program has caught up with what was just done
// (run_until::caughtUp). False, said on standard error, when the queue did not come round within
// 10 s.
inline bool letMessagesCatchUp() {
    if (run_until::caughtUp(10000))
        return true;
    std::cerr << "the message queue did not come round within 10 s\n";
    return false;
}

// False when the time is up before the condition holds.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs) {
    return runMessagesUntil([&condition] { return static_cast<bool>(condition()); }, timeoutMs);
}

// Says on standard error what did not come; always false, so that a step can end with
// `return done || fail("...")`.
inline bool fail(const juce::String& what) {
    std::cerr << what << "\n";
    return false;
}

// The texts of this source tree are UTF-8.
inline bool fail(const char* what) { return fail(juce::String::fromUTF8(what)); }
