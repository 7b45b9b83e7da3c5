// The cache of other securities' and periods' bars for formulas: subscribing on first use,
// filing replies by request id, merging pushes and pages, and replies from another thread.
#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "kline/model/history_data_mgr.h"
#include "support/kline_test_support.h"

namespace {

using kline_test::bars;
using kline_test::FakeKLineService;
using kline_test::timesOf;

// Period index of the cached series requested below; the replies are given the same value
// explicitly, so that each matches the period of its request.
constexpr int week = 7;

// Answers every subscription at once, before the subscribing call has returned to the caller:
// the way a data module that replies from its cache on the caller's thread would.
class AnsweringService : public FakeKLineService {
public:
    // Has to be filled before the first getKline, since subscribe hands it out from within that
    // call.
    BarRun reply;
    // The base call comes first because it records the receiver and makes the id that answer
    // needs. The caller learns the id only from the return value, so its receiver is called with
    // an id it has not yet been told.
    int subscribe(const std::string& code, int period, int right, const Receiver& receiver, int count) override {
        const int id = FakeKLineService::subscribe(code, period, right, receiver, count);
        answer(id, reply, period);
        return id;
    }
};

// A result of 0 means that the series is still awaited, and the caller's sequence is then left as
// it was. Once bars are held, the result is their number and the sequence is overwritten with
// them.
TEST(HistoryData, TheFirstCallSubscribesAndLeavesTheCallersBarsAlone) {
    auto service = std::make_shared<FakeKLineService>();
    CK_HistoryDataMgr history(service);
    // Three placeholder bars, so that a sequence left alone (size 3) can be told from one that was
    // cleared (size 0).
    BarSequence out(3);
    EXPECT_EQ(history.getKline("SH000001", week, 1, out), 0);
    EXPECT_EQ(out.size(), 3u);
    const auto sub = service->last("subscribe");
    EXPECT_EQ(sub.code, "SH000001");
    EXPECT_EQ(sub.period, week);
    EXPECT_EQ(sub.right, 1);
    EXPECT_EQ(sub.count, CK_HistoryDataMgr::allBars);

    EXPECT_EQ(history.getKline("SH000001", week, 1, out), 0);
    EXPECT_EQ(service->requestsOf("subscribe").size(), 1u) << "asking again while waiting subscribes once";

    service->answer(sub.id, bars("SH000001", 10, 5), week);
    // The three placeholders give way to the five bars at 10 to 14: the sequence is replaced, not
    // added to.
    EXPECT_EQ(history.getKline("SH000001", week, 1, out), 5);
    EXPECT_EQ(timesOf(out), (std::vector<std::int64_t>{10, 11, 12, 13, 14}));
}

// The connection dropped and the data module sent the subscription again: its first reply on the
// new connection, the whole series as the gateway now has it, replaces the bars held, even one
// that joins them nowhere (it starts before them and ends after them).
TEST(HistoryData, ASubscriptionSentAgainStartsTheSeriesAfresh) {
    auto service = std::make_shared<FakeKLineService>();
    CK_HistoryDataMgr history(service);
    BarSequence out;
    history.getKline("SH000001", week, 1, out);
    const auto sub = service->last("subscribe");
    service->answer(sub.id, bars("SH000001", 10, 5), week);
    ASSERT_EQ(history.getKline("SH000001", week, 1, out), 5);

    // The request keeps only a weak reference to its receiver. The lock succeeds as long as the
    // manager's receiver is alive, which it is here, and gives the object to notify as the data
    // module would.
    const auto receiver = sub.receiver.lock();
    ASSERT_NE(receiver, nullptr);
    receiver->resent(sub.id);
    EXPECT_EQ(history.getKline("SH000001", week, 1, out), 0) << "nothing of before while the reply is awaited";
    service->answer(sub.id, bars("SH000001", 8, 9), week);
    EXPECT_EQ(history.getKline("SH000001", week, 1, out), 9);
    EXPECT_EQ(timesOf(out), (std::vector<std::int64_t>{8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(service->requestsOf("subscribe").size(), 1u) << "nothing asked again";
}

// The receiver runs inside the manager's own call to subscribe. A lock that is held across that
// call and taken again when the reply is filed would hang this test.
TEST(HistoryData, AReplyBeforeTheSubscriptionReturnsIsFiledWithoutDeadlock) {
    auto service = std::make_shared<AnsweringService>();
    service->reply = bars("SZ399001", 1, 4);
    CK_HistoryDataMgr history(service);
    BarSequence out;
    // The reply is already in by the time this call returns, yet the call that subscribes still
    // reports 0; the bars are given out from the next call on.
    EXPECT_EQ(history.getKline("SZ399001", week, 0, out), 0);
    EXPECT_EQ(history.getKline("SZ399001", week, 0, out), 4) << "the first full reply is kept";
}

TEST(HistoryData, TwoAdjustmentsOfOneSeriesStayApart) {
    auto service = std::make_shared<FakeKLineService>();
    CK_HistoryDataMgr history(service);
    BarSequence out;
    history.getKline("SH600000", week, 0, out);
    history.getKline("SH600000", week, 1, out);
    // Requests are listed in the order they were made, so subs[0] is the unadjusted series (0) and
    // subs[1] the adjusted one (1).
    const auto subs = service->requestsOf("subscribe");
    ASSERT_EQ(subs.size(), 2u);
    auto adjusted = bars("SH600000", 1, 3);
    // A close that the plain bars cannot have: their last one closes at 3.5, so a mix-up of the
    // two series would show in either check.
    for (auto& b : adjusted)
        b.ShouPanJia = 99;
    service->answer(subs[0].id, bars("SH600000", 1, 3), week);
    service->answer(subs[1].id, adjusted, week);

    BarSequence plain, forward;
    ASSERT_EQ(history.getKline("SH600000", week, 0, plain), 3);
    ASSERT_EQ(history.getKline("SH600000", week, 1, forward), 3);
    EXPECT_EQ(plain.back().ShouPanJia, 3.5);
    EXPECT_EQ(forward.back().ShouPanJia, 99);
}

TEST(HistoryData, RepliesOfNoSeriesAndEmptyRepliesChangeNothing) {
    auto service = std::make_shared<FakeKLineService>();
    CK_HistoryDataMgr history(service);
    BarSequence out;
    history.getKline("SH600000", week, 1, out);
    // No subscription has this id, so the run must not be filed by its code and period, although
    // both match a series that is waiting.
    history.onKLineData(12345, "SH600000", week, bars("SH600000", 1, 3));
    history.onKLineData(service->last("subscribe").id, "SH600000", week, {});
    EXPECT_EQ(history.getKline("SH600000", week, 1, out), 0);
}

TEST(HistoryData, TheManagerCancelsItsSubscriptionsWhenItEnds) {
    // Held outside the inner scope, so that the service outlives the manager and can be asked what
    // the destructor cancelled.
    auto service = std::make_shared<FakeKLineService>();
    {
        CK_HistoryDataMgr history(service);
        BarSequence out;
        history.getKline("SH600000", week, 1, out);
        history.getKline("SH000001", week, 1, out);
    }
    EXPECT_TRUE(service->liveSubscriptions().empty());
}

TEST(HistoryData, EachSubscriptionEndsOnceWhenTheManagerEnds) {
    auto service = std::make_shared<FakeKLineService>();
    {
        CK_HistoryDataMgr history(service);
        BarSequence out;
        history.getKline("SH600000", week, 1, out);
        history.getKline("SZ000002", week, 1, out);
        // A repeat of the first request: it adds no subscription, so two are expected and each
        // must be ended once.
        history.getKline("SH600000", week, 1, out);
    }
    std::vector<int> subscribed;
    for (const auto& request : service->requestsOf("subscribe"))
        subscribed.push_back(request.id);
    std::vector<int> ended = service->unsubscribed();
    // The order in which the manager ends its subscriptions is left open, so the ids are sorted.
    // The list they are compared with stays in request order, which relies on the fake giving out
    // rising ids. Comparing whole vectors also catches an id that was ended twice.
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, subscribed);
}

// Merging runs into a series, by the bar times of the run's ends.
TEST(HistoryData, MergesRunsByTheirFirstAndLastTimes) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> run;
        std::vector<std::int64_t> expected;
        // What mergeRun returns: false when the run was dropped and the series left as it was.
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a push at the last bar's time replaces it", {14}, {10, 11, 12, 13, 14}, true},
        {"a newer push is appended", {15}, {10, 11, 12, 13, 14, 15}, true},
        {"a run from a stored bar on replaces as many bars", {11, 12}, {10, 11, 12, 13, 14}, true},
        {"a run ending at a stored bar goes in front", {7, 8, 9, 10}, {7, 8, 9, 10, 11, 12, 13, 14}, true},
        {"an older run apart from the bars is dropped", {3, 4}, {10, 11, 12, 13, 14}, false},
        {"a run past the last bar with a gap is appended", {20, 21}, {10, 11, 12, 13, 14, 20, 21}, true},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh bars at 10 to 14, as mergeRun changes the series in place.
        // The run {11, 12}, for example, takes the place of two bars, while 10, 13 and 14 stay.
        auto stored = bars("SH600000", 10, 5);
        BarSequence series(stored.begin(), stored.end());
        BarRun run;
        for (const auto t : c.run)
            run.push_back(kline_test::bar("SH600000", t, 100.0 + static_cast<double>(t), 100.5 + static_cast<double>(t)));
        EXPECT_EQ(CK_HistoryDataMgr::mergeRun(series, run), c.kept) << c.what;
        EXPECT_EQ(timesOf(series), c.expected) << c.what;
    }
}

TEST(HistoryData, PreviousClosesFollowTheBarBefore) {
    BarSequence series;
    ASSERT_TRUE(CK_HistoryDataMgr::mergeRun(series, bars("SH600000", 10, 3)));
    EXPECT_EQ(series.front().ZuoShouPanJia, series.front().KaiPanJia) << "the first bar of a series has its open";
    // The bars at 10 to 12 close at 10.5, 11.5 and 12.5, so the bar at 13 gets 12.5 whatever
    // previous close it came with.
    ASSERT_TRUE(CK_HistoryDataMgr::mergeRun(series, {kline_test::bar("SH600000", 13, 40, 41)}));
    EXPECT_EQ(series.back().ZuoShouPanJia, 12.5);
    // Replaces the bar at 13. Its previous close must again come from the bar at 12 (12.5) and not
    // from the close of 41 that it overwrites.
    ASSERT_TRUE(CK_HistoryDataMgr::mergeRun(series, {kline_test::bar("SH600000", 13, 50, 51)}));
    EXPECT_EQ(series.back().ZuoShouPanJia, 12.5);
    EXPECT_EQ(series.back().ShouPanJia, 51);
}

// Pushes arrive on another thread while formulas read the cache (run under ThreadSanitizer too).
TEST(HistoryData, ReadsWhilePushesArriveFromAnotherThread) {
    auto service = std::make_shared<FakeKLineService>();
    CK_HistoryDataMgr history(service);
    BarSequence out;
    history.getKline("SH000001", week, 1, out);
    // Read before the thread starts, so that the lambda needs only a constant id and not the
    // fake's list of requests.
    const int id = service->last("subscribe").id;
    std::atomic<bool> done{false};
    std::thread pushes([&] {
        // One bar a week, each in a week of its own.
        for (int t = 1; t <= 300; ++t)
            service->answer(id, {kline_test::bar("SH000001", t * 7 * 24 * 3600, t, t + 0.5)}, week);
        done = true;
    });
    int last = 0;
    while (!done.load()) {
        const int n = history.getKline("SH000001", week, 1, out);
        // Pushes only add bars here, so a count below the last one would mean that a reader saw a
        // series half merged.
        EXPECT_GE(n, last);
        last = n;
        // Another series, so that the manager subscribes and looks up entries while pushes for the
        // first series are being filed.
        history.getKline("SH600000", week, 1, out);
    }
    pushes.join();
    EXPECT_EQ(history.getKline("SH000001", week, 1, out), 300);
}

}  // namespace
