// The module through its exports against the gateway stand-in on loopback: requests of
// every family get their records, the code table and blocks reach the cache, unsubscribing
// ends the subscription at the gateway (and after the module's end starts nothing), and a
// dropped connection is reported and recovered.
#include <gtest/gtest.h>

#include "cache_fixture.h"
#include "QvData2/Qvdata.h"
#include "request/DZHYUNRequest.h"
#include "test_request_support.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace {

using qvtest::kWait;
using qvtest::RecordingReceiver;
using qvtest::eventually;
using namespace std::chrono_literals;
using qvtest::StatusRecorder;

// Deliveries of one kind with records in them.
std::size_t filled(const RecordingReceiver& r, unsigned short kind) {
    const auto all = r.deliveries();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const RecordingReceiver::Delivery& d) {
        return d.kind == kind && !d.null && !d.bytes.empty();
    }));
}

// The minute bars of every delivery of bars with records in it, one run per delivery.
std::vector<std::vector<_KLINEDATA>> minuteRuns(const RecordingReceiver& r) {
    std::vector<std::vector<_KLINEDATA>> runs;
    for (const auto& d : r.deliveries()) {
        if (d.kind != 6 || d.null || d.bytes.size() < sizeof(_KLINEDATA)) continue;
        runs.emplace_back(d.bytes.size() / sizeof(_KLINEDATA));
        std::memcpy(runs.back().data(), d.bytes.data(), runs.back().size() * sizeof(_KLINEDATA));
    }
    return runs;
}

class ModuleEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        qvdata::DZHYUNRequest::instance().useGateway(gateway_.settings());
        Qvdata_init(0);
    }
    void TearDown() override {
        Qvdata_fini();
        std::filesystem::current_path(previous_);
    }

    std::string stock() const { return gateway_.market().codes("SH", qvmarket::kTypeStock).at(0); }
    std::string industryBlock() const { return gateway_.market().blocks(qvmarket::BlockKind::Industry).at(0).path; }

    qvtest::TempDir dir_{"qv-end-to-end"};
    std::filesystem::path previous_;
    qvtest::LocalGateway gateway_;
};

TEST_F(ModuleEndToEnd, EveryRequestFamilyGetsItsRecords) {
    const std::string code = stock();
    const std::string block = industryBlock();
    struct Case {
        const char* name;
        std::function<int(std::weak_ptr<Quote_recv_callback>)> call;
        unsigned short kind;
        bool subscription;
    };
    const Case cases[] = {
        {"quote", [&](auto cb) { return Qvdata_subscribeDynaWithOrder(code, "", false, cb); }, 5, true},
        {"minutes", [&](auto cb) { return Qvdata_subscribeMin(code, 0, 1, cb); }, 6, true},
        {"minute static", [&](auto cb) { return Qvdata_subscribeMin(code, 0, 1, cb); }, 7, true},
        {"k-line", [&](auto cb) { return Qvdata_getKline(code, 6, 0, 100, std::time(nullptr), cb); }, 8, false},
        {"ticks", [&](auto cb) { return Qvdata_subscribeTick(code, cb, 50); }, 9, true},
        {"book", [&](auto cb) { return Qvdata_subscribe5Order(code, cb); }, 10, true},
        {"ranking", [&](auto cb) { return Qvdata_subscribeRankByMarket("SH", "ZhangFu", cb, true, 10); }, 3, true},
        {"block ranks", [&](auto cb) { return Qvdata_subscribeRanks(block, 0, cb); }, 11, true},
        {"finance", [&](auto cb) { return Qvdata_subscribeFin(code, cb); }, 12, false},
        {"block stat", [&](auto cb) { return Qvdata_subscribeBlockStatByObj("SH000001", cb); }, 17, true},
        {"news", [&](auto cb) { return Qvdata_getNews(cb); }, 14, false},
        {"trade dates", [&](auto cb) { return Qvdata_getTradeDate("SH", "20240315", 5, cb); }, 18, false},
        {"block members", [&](auto cb) { return Qvdata_initStocksWithBlock(block, cb); }, 2, false},
    };
    std::vector<std::shared_ptr<RecordingReceiver>> receivers;
    std::vector<int> ids;
    for (const auto& c : cases) {
        receivers.push_back(std::make_shared<RecordingReceiver>());
        ids.push_back(c.call(receivers.back()));
        EXPECT_EQ(ids.back() % 2 == 0, c.subscription) << c.name;
        // A one-shot request not sent within its time-out is let go by design, and a loaded
        // machine can take that long to open the first connection: the others are asked once
        // the first one's records have come over it.
        if (receivers.size() == 1) {
            ASSERT_TRUE(eventually([&] { return filled(*receivers[0], c.kind) > 0; }));
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(eventually([&] { return filled(*receivers[i], cases[i].kind) > 0; }));
        if (!cases[i].subscription) {
            EXPECT_EQ(receivers[i]->deliveries().size(), 1u) << "a one-shot request answers once";
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].subscription) Qvdata_unsubscribe(ids[i], receivers[i]);
}

// The first reply and the pushes of a minute subscription, joined as the intraday chart joins
// them (a run replaces the held bars from the one of its first stamp on; a run of a stamp not
// held is appended), hold one bar per minute stamped with the minute's end: a minute pushed
// again while it is being traded keeps its stamp.
TEST_F(ModuleEndToEnd, MinutePushesJoinIntoOneBarPerMinute) {
    auto receiver = std::make_shared<RecordingReceiver>();
    const int qid = Qvdata_subscribeMin(stock(), 0, 1, receiver);
    // The gateway replays 60 seconds a second from 10:30 and looks at its subscriptions ten
    // times a second: every minute is pushed several times while it is traded.
    ASSERT_TRUE(eventually([&] { return minuteRuns(*receiver).size() >= 20; }));
    Qvdata_unsubscribe(qid, receiver);
    const auto runs = minuteRuns(*receiver);
    std::vector<std::int64_t> day;
    for (const auto& run : runs) {
        day.erase(std::find(day.begin(), day.end(), run.front().ShiJian), day.end());
        for (const _KLINEDATA& bar : run) day.push_back(bar.ShiJian);
    }
    ASSERT_GT(day.size(), runs.front().size());
    for (std::size_t i = 0; i < day.size(); ++i) {
        EXPECT_EQ(day[i] % 60, 0) << i;
        if (i > 0) {
            EXPECT_EQ(day[i] - day[i - 1], 60) << i;  // all within the morning session
        }
    }
    EXPECT_LT(day.size() - runs.front().size(), runs.size() - 1) << "no minute was pushed twice";
}

TEST_F(ModuleEndToEnd, CodeTablesAndBlocksFillTheCache) {
    auto progress = std::make_shared<RecordingReceiver>();
    int qids[100] = {};
    EXPECT_EQ(Qvdata_initCommodityInfo(qids, progress), 5);
    EXPECT_EQ(Qvdata_initBlockInfo(qids, progress), 3);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(qids[i] % 2, 1) << i;
    EXPECT_TRUE(std::is_sorted(qids, qids + 8));
    ASSERT_TRUE(eventually([&] { return progress->deliveries().size() >= 8; }));
    EXPECT_TRUE(eventually([&] {
        ObjInfo info{};
        return Qvdata_GetGoodsinfo(&info, stock(), 0) == 1;
    }));
    EXPECT_GT(Qvdata_GetBlockInfoCountWithType(0), 0);
    Qvdata_freeInitRequest(progress);
}

TEST_F(ModuleEndToEnd, UnsubscribeEndsTheSubscriptionAtTheGateway) {
    auto receiver = std::make_shared<RecordingReceiver>();
    const int qid = Qvdata_subscribe5Order(stock(), receiver);
    ASSERT_TRUE(eventually([&] { return filled(*receiver, 10) > 0; }));
    Qvdata_unsubscribe(qid, receiver);
    const std::string cancel = "/cancel?sub=0&qid=" + std::to_string(qid) + "&token=<valid>";
    EXPECT_TRUE(eventually([&] {
        const auto frames = gateway_.frames();
        return std::find(frames.begin(), frames.end(), cancel) != frames.end();
    }));
}

TEST_F(ModuleEndToEnd, UnsubscribingAfterTheModuleEndedStartsNothing) {
    // Holders deleted late in the program's shutdown (after the module's end) unsubscribe then;
    // that must not bring the module's threads back.
    auto receiver = std::make_shared<RecordingReceiver>();
    const int qid = Qvdata_subscribe5Order(stock(), receiver);
    ASSERT_TRUE(eventually([&] { return filled(*receiver, 10) > 0; }));
    Qvdata_fini();
    const auto threads = [] {
        const std::filesystem::directory_iterator tasks("/proc/self/task");
        return std::distance(begin(tasks), end(tasks));
    };
    const auto before = threads();
    Qvdata_unsubscribe(qid, receiver);
    EXPECT_EQ(threads(), before);
}

// Records when it was told that a subscription was sent again: the number of deliveries then.
class ResentRecorder : public RecordingReceiver {
public:
    void resent(int qid) override {
        std::lock_guard<std::mutex> lock(mutex_);
        told_.emplace_back(qid, deliveries().size());
    }
    std::vector<std::pair<int, std::size_t>> told() {
        std::lock_guard<std::mutex> lock(mutex_);
        return told_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<int, std::size_t>> told_;
};

// The module sends a live subscription again once on the new connection, by itself, and tells
// its receiver before the frame leaves; the first reply on the new connection, the full picture,
// comes after that.
TEST_F(ModuleEndToEnd, DroppedConnectionIsReportedAndSubscriptionsResume) {
    auto status = std::make_shared<StatusRecorder>();
    Qvdata_regConnStatusCallback(status);
    auto receiver = std::make_shared<ResentRecorder>();
    const int qid = Qvdata_subscribeDynaWithOrder(stock(), "", false, receiver);
    ASSERT_TRUE(eventually([&] { return filled(*receiver, 5) > 0; }));
    EXPECT_TRUE(receiver->told().empty());
    const auto framesOf = [&] {
        const std::string mark = "&qid=" + std::to_string(qid) + "&";
        const auto frames = gateway_.frames();
        return std::count_if(frames.begin(), frames.end(), [&](const std::string& f) { return f.find(mark) != std::string::npos; });
    };
    ASSERT_EQ(framesOf(), 1);

    gateway_.drop();
    ASSERT_TRUE(eventually([&] { return status->statuses().size() >= 2; }));
    EXPECT_EQ(status->statuses(), (std::vector<unsigned short>{3, 1}));
    ASSERT_TRUE(eventually([&] { return !receiver->told().empty(); }));
    const auto told = receiver->told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, qid);
    // Sent again under its id on the new connection, whose first reply is the full picture.
    EXPECT_TRUE(eventually([&] { return receiver->deliveries().size() > told[0].second; }));
    EXPECT_EQ(receiver->deliveries().back().qid, qid);
    EXPECT_EQ(framesOf(), 2) << "once on each connection";
}

// Pre-market loading: the connection drops while the replies of the code-table and
// block-list requests are still on their way. They are asked for again on the new
// connection and the loading completes by itself, every request answered.
TEST_F(ModuleEndToEnd, LoadingCompletesAfterADropWhileItsRepliesWereOnTheirWay) {
    auto progress = std::make_shared<RecordingReceiver>();
    gateway_.stall();
    int qids[100] = {};
    ASSERT_EQ(Qvdata_initCommodityInfo(qids, progress), 5);
    ASSERT_EQ(Qvdata_initBlockInfo(qids, progress), 3);
    const std::vector<int> ids(qids, qids + 8);
    const auto framesOf = [&](int qid) {
        const auto frames = gateway_.frames();
        return std::count_if(frames.begin(), frames.end(), [&](const std::string& f) {
            return f.find("&qid=" + std::to_string(qid) + "&") != std::string::npos;
        });
    };
    const auto everyOneSent = [&](long times) {
        return std::all_of(ids.begin(), ids.end(), [&](int qid) { return framesOf(qid) >= times; });
    };
    ASSERT_TRUE(eventually([&] { return everyOneSent(1); }));
    gateway_.drop();
    ASSERT_TRUE(eventually([&] { return everyOneSent(2); }));
    gateway_.resume();

    const auto answered = [&] {
        std::set<int> qids;
        for (const auto& d : progress->deliveries())
            if (!d.null) qids.insert(d.qid);
        return qids;
    };
    ASSERT_TRUE(eventually([&] { return answered().size() == ids.size(); }));
    EXPECT_EQ(answered(), std::set<int>(ids.begin(), ids.end()));
    for (const auto& d : progress->deliveries()) EXPECT_FALSE(d.null) << "request " << d.qid << " failed";
    Qvdata_freeInitRequest(progress);
}

// A list asking again for what it holds, with the same receiver, before letting the old hold go
// (its rows' window applied again, a reconnection): the ask joins the live subscription and
// hands over its latest reply, and the old hold's end leaves it live; nothing goes to the
// gateway, neither a subscription nor a cancel.
TEST_F(ModuleEndToEnd, AskingAgainWhatIsHeldBeforeLettingItGoSendsNothing) {
    auto receiver = std::make_shared<RecordingReceiver>();
    const int qid = Qvdata_subscribeDynaWithOrder(stock(), "", false, receiver);
    ASSERT_TRUE(eventually([&] { return filled(*receiver, 5) > 0; }));
    const auto sentFor = [&](const std::string& mark) {
        const auto frames = gateway_.frames();
        return std::count_if(frames.begin(), frames.end(), [&](const std::string& f) { return f.find(mark) != std::string::npos; });
    };
    const std::string ofQid = "qid=" + std::to_string(qid) + "&";
    ASSERT_EQ(sentFor(ofQid), 1);

    const auto before = receiver->deliveries().size();
    EXPECT_EQ(Qvdata_subscribeDynaWithOrder(stock(), "", false, receiver), qid);
    EXPECT_TRUE(eventually([&] { return receiver->deliveries().size() > before; })) << "the latest reply handed over";
    Qvdata_unsubscribe(qid, receiver);

    // Still live: its replies come, and a new connection sends it once.
    gateway_.drop();
    const auto dropped = receiver->deliveries().size();
    EXPECT_TRUE(eventually([&] { return receiver->deliveries().size() > dropped && sentFor(ofQid) == 2; }));
    EXPECT_EQ(sentFor(ofQid), 2) << "once on each connection";
    EXPECT_EQ(sentFor("/cancel"), 0);
    Qvdata_unsubscribe(qid, receiver);
}

TEST_F(ModuleEndToEnd, LateJoinerGetsCurrentDataAndGoneReceiversAreSkipped) {
    auto first = std::make_shared<RecordingReceiver>();
    const int qid = Qvdata_subscribeDynaWithOrder(stock(), "", false, first);
    ASSERT_TRUE(eventually([&] { return filled(*first, 5) > 0; }));

    auto second = std::make_shared<RecordingReceiver>();
    EXPECT_EQ(Qvdata_subscribeDynaWithOrder(stock(), "", false, second), qid);
    EXPECT_TRUE(eventually([&] { return filled(*second, 5) > 0; }));

    std::weak_ptr<RecordingReceiver> gone;
    {
        auto temporary = std::make_shared<RecordingReceiver>();
        gone = temporary;
        EXPECT_EQ(Qvdata_subscribeDynaWithOrder(stock(), "", false, temporary), qid);
    }
    // The subscription lives on for the others; the gone one is simply skipped.
    const std::size_t before = first->deliveries().size();
    gateway_.drop();
    EXPECT_TRUE(eventually([&] { return first->deliveries().size() > before; }));
    Qvdata_unsubscribe(qid, first);
    Qvdata_unsubscribe(qid, second);
    Qvdata_unsubscribe(qid, gone.lock());
}

}  // namespace
