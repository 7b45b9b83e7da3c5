// The message loop ends once the program has asked it to, with nothing else to wake it (no X
// event, no other message): asked from inside a message after a loop of that message's own (a
// dialog answered from a posted menu choice), or from another thread while such a loop runs (a
// signal while a dialog is open). Each run in a process of its own: a loop that has ended does
// not run again.
#include "look/desktop/loop_end_wake.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace {

using Clock = std::chrono::steady_clock;

// Generous for a loaded machine: a loop that waits for an event never ends at all.
constexpr auto kEndCap = std::chrono::seconds(20);

enum class AskedFrom { aMessageAfterItsLoop, anotherThreadDuringALoop };

// What the program's quit does: JUCE's quit, and the wake kept.
void endLoop(LoopEndWake& wake) {
    juce::MessageManager::getInstance()->stopDispatchLoop();
    wake.keepAwake();
}

// A dialog's loop inside the message: its rounds go on until it is answered and a little after,
// so that its last round finds nothing to handle.
void runDialogLoop(const std::function<void()>& whileOpen) {
    bool answered = false;
    juce::MessageManager::callAsync([&answered] { answered = true; });
    whileOpen();
    while (!answered && juce::MessageManager::getInstance()->runDispatchLoopUntil(20)) {
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// Runs the program's loop until it returns and ends the process: 0 once it has returned, 1 when it
// had not within the cap.
[[noreturn]] void runUntilAskedToEnd(AskedFrom from) {
    LoopEndWake wake;
    std::mutex mutex;
    std::condition_variable over;
    bool ended = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!over.wait_for(lock, kEndCap, [&] { return ended; })) {
            std::fprintf(stderr, "the loop did not end within %lld s of being asked\n",
                         static_cast<long long>(kEndCap.count()));
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    Clock::time_point asked;
    std::thread signalling;
    juce::MessageManager::callAsync([&] {
        if (from == AskedFrom::aMessageAfterItsLoop) {
            runDialogLoop([] {});
            asked = Clock::now();
            endLoop(wake);
            return;
        }
        runDialogLoop([&] {
            signalling = std::thread([&] {
                juce::MessageManager::callAsync([&] {
                    asked = Clock::now();
                    endLoop(wake);
                });
            });
        });
    });
    juce::MessageManager::getInstance()->runDispatchLoop();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ended = true;
    }
    over.notify_all();
    watchdog.join();
    if (signalling.joinable())
        signalling.join();
    std::printf("the loop ended %lld ms after it was asked\n", static_cast<long long>(ms));
    std::fflush(stdout);
    std::_Exit(0);
}

TEST(LoopEndWake, TheLoopEndsOnceAskedWithNothingElseToWakeIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        AskedFrom from;
    } cases[] = {
        {"asked by a message after its own loop (a dialog answered)", AskedFrom::aMessageAfterItsLoop},
        {"asked from another thread during a message's loop (a signal)", AskedFrom::anotherThreadDuringALoop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(runUntilAskedToEnd(c.from), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
