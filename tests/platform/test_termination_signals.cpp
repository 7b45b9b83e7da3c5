/*
 * Sends real signals to the test process and checks that platform::TerminationSignals hands them
 * to a handler on another thread. A Heard collects them under its mutex, since the watcher's
 * thread adds while the test thread counts. It has to be declared before its watcher: the handler
 * keeps a pointer to it, and locals go in reverse order. The signals used end a process by
 * default, so a watcher or handler must be in place before one is sent.
 */
#include "platform/termination_signals.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using platform::TerminationSignals;

// What the watcher handed over: the signals and the threads they were handled on.
struct Heard {
    std::mutex mutex;
    std::vector<int> signals;
    std::vector<std::thread::id> threads;

    TerminationSignals::Handler handler() {
        return [this](int signal) {
            std::lock_guard<std::mutex> lock(mutex);
            signals.push_back(signal);
            threads.push_back(std::this_thread::get_id());
        };
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return signals.size();
    }
};

// Changed inside a signal handler, where locking a mutex is not allowed; hence an atomic.
std::atomic<int> gEarlierHandlerRan{0};
extern "C" void earlierHandler(int) { ++gEarlierHandlerRan; }

TEST(TerminationSignals, HandsEachSignalToItsOwnThread) {
    Heard heard;
    TerminationSignals watcher(heard.handler());
    ASSERT_TRUE(watcher.active()) << watcher.error();
    std::size_t sent = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(::kill(::getpid(), signal), 0);
        ++sent;
        // One at a time: a signal sent again before it is handled may arrive once.
        ASSERT_TRUE(qvtest::eventually([&] { return heard.count() == sent; }));
    }
    std::lock_guard<std::mutex> lock(heard.mutex);
    EXPECT_EQ(heard.signals, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    for (const auto& thread : heard.threads) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(TerminationSignals, OneWatcherAtATimeAndTheEarlierHandlerComesBack) {
    struct sigaction earlier {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved {};
    // The test's own handler goes in first so that there is one to bring back; the saved action is
    // restored at the end for the tests that follow.
    ASSERT_EQ(::sigaction(SIGTERM, &earlier, &saved), 0);
    {
        Heard heard;
        TerminationSignals watcher(heard.handler(), {SIGTERM});
        ASSERT_TRUE(watcher.active()) << watcher.error();
        Heard other;
        const TerminationSignals second(other.handler(), {SIGTERM});
        EXPECT_FALSE(second.active());
        EXPECT_NE(second.error().find("another watcher"), std::string::npos) << second.error();
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        ASSERT_TRUE(qvtest::eventually([&] { return heard.count() == 1; }));
        EXPECT_EQ(other.count(), 0u);
        EXPECT_EQ(gEarlierHandlerRan.load(), 0);
    }
    // The watcher went with the block above, so the same signal must now reach earlierHandler, and
    // for the first time.
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(qvtest::eventually([] { return gEarlierHandlerRan.load() == 1; }));
    ::sigaction(SIGTERM, &saved, nullptr);
}

}  // namespace
