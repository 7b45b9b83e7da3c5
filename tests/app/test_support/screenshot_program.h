// What the programs that drive the whole program and photograph it share besides their main
// (runScreenshotProgram, look/desktop/plain_program.h): letting the message loop run, for a while
// or until a condition holds, and reporting a step that did not come.
#pragma once

#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/desktop/plain_program.h"

inline void letMessagesRun(int milliseconds) {
    runMessagesUntil([] { return false; }, milliseconds);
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
