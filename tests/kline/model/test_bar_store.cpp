// The merge of bar runs into the time-ordered store, the previous closes it fills in, and the
// hand-over of only what changed.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "kline/model/bar_store.h"
#include "support/kline_test_support.h"
#include "support/watched_allocations.h"

namespace {

using kline_test::bar;
using kline_test::timesOf;
using watched_allocations::blocksTaken;
using watched_allocations::watching;

// Bars at the given times; the open is the time, the close the time plus a half.
BarRun at(std::initializer_list<std::int64_t> times) {
    BarRun run;
    for (const auto t : times)
        run.push_back(bar("SH600000", t, static_cast<double>(t), static_cast<double>(t) + 0.5));
    return run;
}

BarStore storeOf(std::initializer_list<std::int64_t> times) {
    BarStore store;
    store.merge(at(times));
    return store;
}

struct BarRunMergeCase {
    const char* name;
    std::initializer_list<std::int64_t> stored;
    std::initializer_list<std::int64_t> run;
    std::vector<std::int64_t> expected;
};

TEST(BarStoreMerge, MergesEveryRunByBarTime) {
    const BarRunMergeCase cases[] = {
        {"first run into an empty store", {}, {1, 2, 3}, {1, 2, 3}},
        {"push of the last bar replaces it", {1, 2, 3}, {3}, {1, 2, 3}},
        {"push of a newer bar is appended", {1, 2, 3}, {4}, {1, 2, 3, 4}},
        {"page sharing the oldest bar goes in front once", {5, 6, 7}, {2, 3, 4, 5}, {2, 3, 4, 5, 6, 7}},
        {"page before the oldest bar goes in front", {5, 6, 7}, {1, 2}, {1, 2, 5, 6, 7}},
        {"run starting at a stored bar, ending inside", {1, 2, 3, 4, 5}, {2, 4}, {1, 2, 4, 5}},
        {"run starting at a stored bar, longer than the rest", {1, 2, 3, 5}, {2, 3, 4}, {1, 2, 3, 4, 5}},
        {"run overlapping without a shared first or last time", {10, 20, 30, 40}, {15, 25, 35}, {10, 15, 25, 35, 40}},
        {"run reaching past both ends", {3, 4}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarStore store = storeOf(c.stored);
        store.merge(at(c.run));
        EXPECT_EQ(timesOf(store.contents()), c.expected);
    }
}

TEST(BarStoreMerge, FillsThePreviousClosesAroundTheRun) {
    // A page in front: its first bar has no bar before it, the formerly oldest bar follows it.
    BarStore store = storeOf({5, 6, 7});
    store.merge(at({2, 3, 4, 5}));
    const auto& bars = store.contents();
    EXPECT_EQ(bars[0].ZuoShouPanJia, 2.0);   // its own open
    EXPECT_EQ(bars[1].ZuoShouPanJia, 2.5);   // the close before it
    EXPECT_EQ(bars[4].ZuoShouPanJia, 5.5);   // the page's last close
    EXPECT_EQ(bars[5].ZuoShouPanJia, 6.5);

    // A push: the replaced and the appended bar take the close before them.
    BarRun push = at({7, 8});
    push[0].ShouPanJia = 9.25;
    store.merge(push);
    EXPECT_EQ(bars[5].ZuoShouPanJia, 6.5);
    EXPECT_EQ(bars[6].ZuoShouPanJia, 9.25);

    // A push of the newest bar alone likewise; in a store of one bar it takes its own open.
    BarRun newest = at({8});
    newest[0].KaiPanJia = 8.125;
    store.merge(newest);
    EXPECT_EQ(bars[6].ZuoShouPanJia, 9.25);
    EXPECT_EQ(bars[6].KaiPanJia, 8.125);
    BarStore single = storeOf({1});
    BarRun only = at({1});
    only[0].KaiPanJia = 0.75;
    single.merge(only);
    EXPECT_EQ(single.contents()[0].ZuoShouPanJia, 0.75);

    // A run inside the store: the bar after it takes its last close.
    BarRun inside = at({3, 4});
    inside[1].ShouPanJia = 4.75;
    store.merge(inside);
    EXPECT_EQ(bars[1].ZuoShouPanJia, 2.5);
    EXPECT_EQ(bars[3].ZuoShouPanJia, 4.75);
}

TEST(BarStoreMerge, AnEmptyRunChangesNothing) {
    BarStore store = storeOf({1, 2});
    BarSequence copy;
    store.handOver(copy);
    store.merge({});
    EXPECT_EQ(store.handOver(copy), 2u);
    EXPECT_EQ(timesOf(copy), (std::vector<std::int64_t>{1, 2}));
}

// The copy's bars carry a mark the store's lack, so a bar copied again shows.
void markAll(BarSequence& copy) {
    for (auto& b : copy)
        b.ChengJiaoBiShu = -1;
}

int marked(const BarSequence& copy) {
    return static_cast<int>(std::count_if(copy.begin(), copy.end(), [](const _KLINEDATA& b) { return b.ChengJiaoBiShu == -1; }));
}

TEST(BarStoreHandOver, CopiesOnlyTheBarsThatChanged) {
    struct Case {
        const char* name;
        std::vector<BarRun> runs;
        std::size_t firstChanged;
        int keptFromBefore;
    };
    // The store holds bars 100..199 when the copy was last handed over.
    const Case cases[] = {
        {"nothing", {}, 100, 100},
        {"a push of the last bar", {at({199})}, 99, 99},
        {"a new bar", {at({200})}, 100, 100},
        {"a page in front (the formerly oldest bar gets its previous close)", {at({90, 91, 92, 100})}, 0, 98},
        {"a push and a page before the hand-over", {at({199, 200}), at({95, 100})}, 0, 0},
        {"two pushes of the last bar", {at({199}), at({199})}, 99, 99},
        {"bars replaced in the middle (the bar after them gets its previous close)", {at({150, 151})}, 50, 97},
        {"a bar dropped in the middle and a new bar: the same size, shifted", {at({150, 152}), at({200})}, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarStore store;
        store.merge(kline_test::bars("SH600000", 100, 100));
        BarSequence copy;
        EXPECT_EQ(store.handOver(copy), 0u);
        markAll(copy);
        for (const auto& run : c.runs)
            store.merge(run);
        EXPECT_EQ(store.handOver(copy), c.firstChanged);
        EXPECT_EQ(timesOf(copy), timesOf(store.contents()));
        EXPECT_EQ(marked(copy), c.keptFromBefore);
        for (std::size_t i = 0; i < copy.size(); ++i)
            EXPECT_EQ(copy[i].ZuoShouPanJia, store.contents()[i].ZuoShouPanJia) << i;
    }
}

TEST(BarStoreHandOver, AClearedStoreHandsOverToAnEmptyCopy) {
    BarStore store = storeOf({1, 2, 3});
    BarSequence copy;
    store.handOver(copy);
    store.clear();
    copy.clear();
    store.merge(at({7, 8}));
    EXPECT_EQ(store.handOver(copy), 0u);
    EXPECT_EQ(timesOf(copy), (std::vector<std::int64_t>{7, 8}));
}

// A thread that runs the caller's jobs one at a time while the caller waits, as the data
// module's thread merges the replies while the message thread waits for its lock.
class DataThread {
public:
    DataThread() : worker([this] { serve(); }) {}
    ~DataThread() {
        run(nullptr);
        worker.join();
    }
    // Runs job on the thread and returns when it has run; nullptr ends the thread.
    void run(std::function<void()> job) {
        std::unique_lock<std::mutex> lock(mutex);
        pending = std::move(job);
        hasJob = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !hasJob; });
    }

private:
    void serve() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return hasJob; });
            const bool end = !pending;
            if (pending)
                pending();
            hasJob = false;
            changed.notify_all();
            if (end)
                return;
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> pending;
    bool hasJob = false;
    std::thread worker;
};

// A live series takes its pushes (new bars, each merged on the data thread and handed over on
// its own) without taking memory: the store and the copy keep room for them from the first reply
// on, the deques' maps and their blocks, however long the history.
TEST(BarStoreHandOver, PushesAfterTheFirstReplyTakeNoMemory) {
    for (const int history : {1000, 10000, 100000}) {
        SCOPED_TRACE(history);
        DataThread data;
        BarStore store;
        data.run([&] { store.merge(kline_test::bars("SH600000", 1000000, history)); });
        BarSequence copy;
        store.handOver(copy);
        std::size_t mergesTook = 0, handOversTook = 0;
        // A week of one-minute bars.
        for (std::int64_t t = 1000000 + history; t < 1000000 + history + 1200; ++t) {
            const BarRun push = at({t});
            data.run([&] {
                blocksTaken = 0;
                watching = true;
                store.merge(push);
                watching = false;
                mergesTook += blocksTaken;
            });
            blocksTaken = 0;
            watching = true;
            store.handOver(copy);
            watching = false;
            handOversTook += blocksTaken;
        }
        EXPECT_EQ(mergesTook, 0u);
        EXPECT_EQ(handOversTook, 0u);
        EXPECT_EQ(copy.size(), static_cast<std::size_t>(history + 1200));
        EXPECT_EQ(copy.back().ShiJian, store.contents().back().ShiJian);
    }
}

TEST(BarStoreFind, FindsOnlyExactTimes) {
    const BarStore store = storeOf({10, 20, 30});
    EXPECT_EQ(findBarIndexByTime(store.contents(), 10), 0);
    EXPECT_EQ(findBarIndexByTime(store.contents(), 30), 2);
    EXPECT_EQ(findBarIndexByTime(store.contents(), 25), -1);
    EXPECT_EQ(findBarIndexByTime(store.contents(), 40), -1);
    EXPECT_EQ(findBarIndexByTime(BarSequence(), 10), -1);
}

}  // namespace
