// Outside programs started for web pages: one at a time per kind, a few a minute, never on the
// caller's thread (a page calling the chat helper 300 times once started 300 openers and froze
// the program for minutes).
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "web/bridge/outside_starts.h"

namespace {

using namespace std::chrono_literals;

// Asks until a start is taken: the end of the last one is told on that start's own thread.
bool takenWithin30s(const std::function<bool()>& ask) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!ask()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The starts asked for, each held running until it is ended by hand.
class Programs {
public:
    OutsideStarts::Start start(bool starts = true) {
        return [this, starts](std::function<void()> ended) {
            std::lock_guard<std::mutex> lock(mutex);
            ++started;
            if (starts)
                running.push_back(std::move(ended));
            changed.notify_all();
            return starts;
        };
    }
    // Waits until count starts have been asked for.
    bool startedAtLeast(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 30s, [&] { return started >= count; });
    }
    void endAll() {
        std::vector<std::function<void()>> ending;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ending.swap(running);
        }
        for (auto& ended : ending)
            ended();
    }
    int startedCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return started;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    std::vector<std::function<void()>> running;
};

TEST(OutsideStarts, OneAtATimePerKindAndAFewAMinute) {
    auto now = OutsideStarts::Clock::now();
    OutsideStarts starts([&now] { return now; });
    Programs programs;

    ASSERT_TRUE(starts.request("chat", programs.start()));
    ASSERT_TRUE(programs.startedAtLeast(1));
    EXPECT_FALSE(starts.request("chat", programs.start())) << "while the last one runs";
    EXPECT_TRUE(starts.request("mail", programs.start())) << "another kind is apart";
    ASSERT_TRUE(programs.startedAtLeast(2));
    programs.endAll();

    // Up to the rate within the minute, each once the last has ended.
    for (int i = 1; i < OutsideStarts::kMaxPerMinute; ++i) {
        SCOPED_TRACE(i);
        // The end is told on the start's own thread.
        ASSERT_TRUE(takenWithin30s([&] { return starts.request("chat", programs.start()); }));
        ASSERT_TRUE(programs.startedAtLeast(2 + i));
        programs.endAll();
    }
    const int before = programs.startedCount();
    now += 59s;
    for (int i = 0; i < 300; ++i)
        EXPECT_FALSE(starts.request("chat", programs.start())) << "past the rate";
    EXPECT_EQ(programs.startedCount(), before);

    // A minute after the first start, one more is let through.
    now += 1s;
    EXPECT_TRUE(takenWithin30s([&] { return starts.request("chat", programs.start()); }));
    ASSERT_TRUE(programs.startedAtLeast(before + 1));
    programs.endAll();
}

TEST(OutsideStarts, AStartThatFailsFreesItsKindAndNoneBlocksTheCaller) {
    OutsideStarts starts;
    Programs programs;
    ASSERT_TRUE(starts.request("chat", programs.start(false)));
    ASSERT_TRUE(programs.startedAtLeast(1));

    // A start that does not return holds its kind, never the caller.
    std::promise<void> release;
    auto held = release.get_future().share();
    const auto heldStart = [held](std::function<void()> ended) {
        held.wait();
        ended();
        return true;
    };
    ASSERT_TRUE(takenWithin30s([&] { return starts.request("chat", heldStart); }))
        << "the failed start left its kind held";
    EXPECT_FALSE(starts.request("chat", programs.start()));
    release.set_value();
}

}  // namespace
