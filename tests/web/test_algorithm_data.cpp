// The algorithm window's caches and shared state: which bars the K-line cache keeps as deliveries
// come, its limit of ten codes, its readers that never wait, and the state's notices.
#include <gtest/gtest.h>

#include <thread>

#include "algorithm_bars.h"

namespace {

using namespace algorithm_test;
using Algorithm::KLineCache;

std::vector<std::int64_t> timesOf(const Algorithm::Bars& bars) {
    std::vector<std::int64_t> times;
    for (const auto& b : bars)
        times.push_back(b.ShiJian);
    return times;
}

// Both ends are included: range(150, 250) holds 101 times.
std::vector<std::int64_t> range(std::int64_t first, std::int64_t last) {
    std::vector<std::int64_t> out;
    for (auto t = first; t <= last; ++t)
        out.push_back(t);
    return out;
}

TEST(KLineCacheTest, ALaterDeliveryAppendsAndAnEarlierOneReplaces) {
    // What decides is where the second delivery starts against the last cached time, here 200. A
    // start at 150 drops all that was cached, while 201 or 200 itself appends.
    const struct {
        const char* what;
        std::int64_t firstFrom, firstTo, secondFrom, secondTo;
        std::vector<std::int64_t> kept;
    } cases[] = {
        {"overlapping: the second replaces", 100, 200, 150, 250, range(150, 250)},
        {"following: both in order", 100, 200, 201, 300, range(100, 300)},
        {"one bar at the last time: both kept", 100, 200, 200, 200, [] {
             // The first delivery already ends at 200, so the bar added at 200 makes that time
             // stand twice and the count 102.
             auto r = range(100, 200);
             r.push_back(200);
             return r;
         }()},
    };
    for (const auto& c : cases) {
        KLineCache cache;
        deliver(cache, barsFrom("SH600000", c.firstFrom, c.firstTo));
        deliver(cache, barsFrom("SH600000", c.secondFrom, c.secondTo));
        EXPECT_EQ(timesOf(cache.getBars("SH600000")), c.kept) << c.what;
        EXPECT_EQ(cache.getBarCount("SH600000"), static_cast<int>(c.kept.size())) << c.what;
    }
}

TEST(KLineCacheTest, KeepsTheTenLatestCodesAndDropsOnlyForANewCode) {
    KLineCache cache;
    // Fills all ten places with SH600000 to SH600009, so the next new code must push one out.
    for (int i = 0; i < 10; ++i)
        deliver(cache, barsAt(("SH60000" + std::to_string(i)).c_str(), {100}));
    // Deliveries for cached codes never push a code out.
    for (int round = 0; round < 3; ++round)
        deliver(cache, barsAt("SH600005", {200 + round}));
    ASSERT_EQ(cache.getCodes().size(), 10u);
    EXPECT_EQ(cache.getCodes().front(), "SH600000");
    // One bar from the filling and three from the rounds at 200, 201 and 202.
    EXPECT_EQ(cache.getBarCount("SH600005"), 4);

    deliver(cache, barsAt("SZ000001", {100}));
    const auto codes = cache.getCodes();
    ASSERT_EQ(codes.size(), 10u);
    // Codes stand in the order they first came. SH600005 had the newest bars, yet it is the front
    // code, SH600000, that goes.
    EXPECT_EQ(codes.front(), "SH600001");
    EXPECT_EQ(codes.back(), "SZ000001");
    EXPECT_TRUE(cache.getBars("SH600000").empty()) << "the oldest code's bars go with it";

    deliver(cache, barsAt("SH600000", {300}));
    EXPECT_EQ(cache.getCodes().back(), "SH600000") << "a dropped code comes back as a new one";
    // The bar at 100 from the first filling must not turn up again beside the new one at 300.
    EXPECT_EQ(timesOf(cache.getBars("SH600000")), (std::vector<std::int64_t>{300}));
}

TEST(KLineCacheTest, TakesOnlyKLineBarsAndReadingChangesNothing) {
    KLineCache cache;
    // The last argument is the request kind. These bars are sound but come under another kind than
    // KlineBars, so they are ignored.
    deliver(cache, barsAt("SH600000", {100, 200}), 6);
    // The right kind but no bars, so there is no code to cache anything under.
    deliver(cache, {}, RequestKind::KlineBars);
    EXPECT_TRUE(cache.getCodes().empty());

    EXPECT_TRUE(cache.getBars("SZ000001").empty());
    EXPECT_EQ(cache.getBarCount("SZ000001"), 0);
    EXPECT_TRUE(cache.getCodes().empty()) << "asking for a code does not cache it";
    deliver(cache, barsAt("SZ000001", {100}));
    EXPECT_EQ(cache.getCodes(), std::vector<juce::String>{"SZ000001"});
}

// While a delivery holds the cache (its listener runs under the lock), another thread reads an
// empty copy at once instead of waiting.
TEST(KLineCacheTest, ABusyCacheReadsEmptyWithoutWaiting) {
    struct Reader : Algorithm::AlgorithmDataListener {
        KLineCache* cache = nullptr;
        std::vector<std::size_t> seen;
        int notices = 0;
        void dataChanged() override {
            ++notices;
            // This callback runs inside the delivery's lock. If getBars waited for that lock, the
            // join would never return, so reaching the end of the test is part of the check. The
            // join also means that seen is not touched by two threads at once.
            std::thread other([this] { seen.push_back(cache->getBars("SH600000").size()); });
            other.join();
        }
        void stateChanged(int) override {}
    } reader;
    KLineCache cache;
    reader.cache = &cache;
    cache.setListener(&reader);
    deliver(cache, barsAt("SH600000", {100, 200}));
    deliver(cache, barsAt("SH600000", {300}));
    EXPECT_EQ(reader.notices, 2);
    // Size 0 both times, although two and then three bars were being stored: a reader must take an
    // empty result as possibly just a busy cache.
    EXPECT_EQ(reader.seen, (std::vector<std::size_t>{0, 0}));
    cache.setListener(nullptr);
    // With no delivery running the same call returns all three bars, so the empty reads lost
    // nothing.
    EXPECT_EQ(cache.getBars("SH600000").size(), 3u);
}

// A window may still hold the cache when the program releases the caches: a delivery that
// comes afterwards neither changes it nor tells its listener.
TEST(KLineCacheTest, AReleasedCacheTakesNoMoreDeliveries) {
    struct Counter : Algorithm::AlgorithmDataListener {
        int notices = 0;
        void dataChanged() override { ++notices; }
        void stateChanged(int) override {}
    } counter;
    Algorithm::AlgorithmCaches::create();
    // This copy plays the part of the window: it keeps the cache usable after the program has let
    // go of its own.
    const auto cache = Algorithm::AlgorithmCaches::current().klines;
    ASSERT_NE(cache, nullptr);
    cache->setListener(&counter);
    deliver(*cache, barsAt("SH600000", {100}));
    Algorithm::AlgorithmCaches::release();
    deliver(*cache, barsAt("SH600000", {200}));
    // One late delivery is for a cached code and one for a new code, since the two would change
    // the cache in different ways.
    deliver(*cache, barsAt("SZ000001", {200}));
    // The single notice belongs to the delivery made before the release.
    EXPECT_EQ(counter.notices, 1);
    EXPECT_EQ(timesOf(cache->getBars("SH600000")), std::vector<std::int64_t>{100});
    EXPECT_EQ(cache->getCodes().size(), 1u);
    // The listener is a plain pointer to a local, so it is taken off before counter goes.
    cache->setListener(nullptr);
}

TEST(SharedStateTest, EachSetterStoresAndTellsItsNumber) {
    struct Recorder : Algorithm::AlgorithmDataListener {
        std::vector<int> changes;
        void dataChanged() override {}
        void stateChanged(int what) override { changes.push_back(what); }
    } recorder;
    Algorithm::SharedState state;
    EXPECT_EQ(state.getSecurityCode(), "SH600085");
    EXPECT_EQ(state.getIndexCode(), "SH000001");
    // Set before the listener is there, so it must leave no entry; otherwise the recorded changes
    // would begin with two zeros.
    state.setCursorIndex(3);
    state.setListener(&recorder);
    state.setCursorIndex(4);
    state.setCursorTime(1234567890);
    state.setFirstVisible(10);
    state.setLastVisible(20);
    // The numbers follow the order of the calls: cursor index 0, cursor time 1, first visible 5,
    // last visible 6. Listeners tell the changes apart by them.
    EXPECT_EQ(recorder.changes, (std::vector<int>{0, 1, 5, 6}));
    EXPECT_EQ(state.getCursorIndex(), 4);
    EXPECT_EQ(state.getCursorTime(), 1234567890);
    EXPECT_EQ(state.getFirstVisible(), 10);
    EXPECT_EQ(state.getLastVisible(), 20);
}

TEST(DDXDataCacheTest, KeepsSamplesPerCodeInOrder) {
    Algorithm::DDXDataCache cache;
    Algorithm::DDXRecord a{}, b{};
    a.time = 1;
    b.time = 2;
    cache.add("SH600085", {a});
    cache.add("SH600085", {b});
    // The two samples came in separate calls, so the second add must append to the first and not
    // replace it.
    const auto records = cache.getRecords("SH600085");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].time, 1);
    EXPECT_EQ(records[1].time, 2);
    EXPECT_TRUE(cache.getRecords("SH600000").empty());
}

}  // namespace
