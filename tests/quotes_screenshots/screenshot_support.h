// What the quote-list screenshot programs share: the waits of every screenshot program, with one
// time limit for the steps of a live run.
#pragma once

#include <functional>

#include "../app/test_support/screenshot_program.h"

namespace screenshots {

constexpr int timeoutMs = 60000;

inline bool waitFor(const std::function<bool()>& condition, int ms = timeoutMs) { return runMessagesUntil(condition, ms); }
using ::fail;
using ::letMessagesRun;

}  // namespace screenshots
