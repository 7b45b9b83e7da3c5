// The request dispatcher: ids, joining, cancelling, the connection it keeps, the daily
// refresh schedule; against the gateway stand-in where frames matter.
#include <gtest/gtest.h>

#include "cache_fixture.h"
#include "module_log.h"
#include "module_state.h"
#include "net/gateway_link.h"
#include "request/DZHYUNRequest.h"
#include "request/DZHYUNRequestImpl.h"
#include "request/query_builders.h"
#include "request/reconnect_pacing.h"
#include "request/request_queue.h"
#include "fifo_in_place.h"
#include "test_certificate.h"
#include "test_request_support.h"
#include "TlsRelay.h"

#include <asio.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

namespace {

using namespace qvdata;
using namespace std::chrono_literals;
using qvtest::StatusRecorder;
using qvtest::kWait;
using qvtest::eventually;
using Clock = RequestQueue::Clock;

// ---- the queue ----------------------------------------------------------------------

TEST(RequestQueue, IdsRiseWithTheParityOfTheirType) {
    RequestQueue q;
    EXPECT_EQ(q.nextId(false), 1);
    EXPECT_EQ(q.nextId(false), 3);
    EXPECT_EQ(q.nextId(true), 4);
    EXPECT_EQ(q.nextId(true), 6);
    EXPECT_EQ(q.nextId(false), 7);
    EXPECT_TRUE(RequestQueue::isSubscription("/stkdata?obj=A&sub=1&mode=2&output=pb"));
    EXPECT_FALSE(RequestQueue::isSubscription("/stkdata?obj=A&output=pb"));
}

TEST(RequestQueue, EqualRequestsShareAnItemUntilTheLastUserLeaves) {
    RequestQueue q;
    const auto t0 = Clock::now();
    const std::string sub = "/stkdata?obj=A&sub=1";
    q.add(sub, 2, t0);
    std::vector<int> joined;
    EXPECT_EQ(q.join(sub, [&](int qid) { joined.push_back(qid); }), 2);
    EXPECT_EQ(joined, std::vector<int>{2});

    // Sent and live: a third user joins the live subscription.
    auto ready = q.takeReady(t0, t0 - 1h);
    ASSERT_EQ(ready.size(), 1u);
    q.sent(ready[0]);
    EXPECT_EQ(q.liveCount(), 1u);
    EXPECT_EQ(q.join(sub, {}), 2);

    EXPECT_FALSE(q.leave(2));
    EXPECT_FALSE(q.leave(2));
    EXPECT_TRUE(q.leave(2));  // the last one: a cancel frame is queued
    EXPECT_EQ(q.liveCount(), 0u);
    ready = q.takeReady(t0, t0 - 1h);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0]->query, RequestQueue::kCancelQuery);
    EXPECT_EQ(ready[0]->qid, 2);
    EXPECT_EQ(ready[0]->mode, RequestQueue::Mode::Cancel);
}

TEST(RequestQueue, LeavingBeforeSendingSendsNothingAndOneShotsNeverCancel) {
    RequestQueue q;
    const auto t0 = Clock::now();
    q.add("/stkdata?obj=A&sub=1", 2, t0);
    EXPECT_TRUE(q.leave(2));
    EXPECT_TRUE(q.takeReady(t0, t0 - 1h).empty());

    q.add("/stkdata?obj=B", 3, t0);
    auto ready = q.takeReady(t0, t0 - 1h);
    ASSERT_EQ(ready.size(), 1u);
    q.sent(ready[0]);
    EXPECT_FALSE(q.leave(3));
    EXPECT_TRUE(q.takeReady(t0, t0 - 1h).empty());
    // A sent one-shot request is not joined: its reply may be on its way already.
    EXPECT_FALSE(q.join("/stkdata?obj=B", {}).has_value());
}

TEST(RequestQueue, SubscriptionLeftWhileBeingSentIsCancelledOnceSent) {
    RequestQueue q;
    const auto t0 = Clock::now();
    q.add("/quote/tick?obj=A&sub=1", 4, t0);
    auto ready = q.takeReady(t0, t0 - 1h);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_TRUE(q.leave(4));
    q.sent(ready[0]);
    EXPECT_EQ(q.liveCount(), 0u);
    ready = q.takeReady(t0, t0 - 1h);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0]->mode, RequestQueue::Mode::Cancel);
}

TEST(RequestQueue, YoungItemsWaitAndStaleOneShotsAreDropped) {
    RequestQueue q;
    const auto t0 = Clock::now();
    q.add("/old", 1, t0 - 2min);
    q.add("/ready", 3, t0 - 1s);
    q.add("/young", 5, t0);
    q.add("/later&sub=1", 6, t0 - 1s);  // behind a young item: waits too
    const auto ready = q.takeReady(t0 - 100ms, t0 - 30s);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0]->query, "/ready");
    EXPECT_EQ(q.waitingCount(), 2u);
}

TEST(RequestQueue, LostConnectionPutsLiveSubscriptionsFirstInLine) {
    RequestQueue q;
    const auto t0 = Clock::now();
    q.add("/a&sub=1", 2, t0);
    q.add("/b&sub=1", 4, t0);
    for (const auto& item : q.takeReady(t0, t0 - 1h)) q.sent(item);
    q.add("/c", 5, t0);
    q.add("/d&sub=1", 6, t0);
    EXPECT_TRUE(q.leave(6));
    q.add("/e&sub=1", 8, t0);
    for (const auto& item : q.takeReady(t0, t0 - 1h)) q.sent(item);
    EXPECT_TRUE(q.leave(8));  // live, so a cancel frame waits
    q.connectionLost([](int) { return false; });
    const auto ready = q.takeReady(t0, t0 - 1h);
    std::vector<std::string> queries;
    for (const auto& item : ready) queries.push_back(item->query);
    EXPECT_EQ(queries, (std::vector<std::string>{"/a&sub=1", "/b&sub=1"}));

    // A frame that could not be sent waits first in line for the next connection.
    q.notSent(ready[1]);
    q.notSent(ready[0]);
    const auto again = q.takeReady(t0, t0 - 1h);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->qid, 2);
}

TEST(RequestQueue, AJoinNeverRevivesARequestWhoseUsersAllLeft) {
    RequestQueue q;
    const auto t0 = Clock::now();
    const std::string sub = "/stkdata?obj=A&sub=1";
    q.add(sub, 2, t0);
    const auto ready = q.takeReady(t0, t0 - 1h);
    ASSERT_EQ(ready.size(), 1u);
    // Its only user leaves while the frame is on its way: its replies go to nobody.
    EXPECT_TRUE(q.leave(2));
    EXPECT_FALSE(q.join(sub, [](int) { FAIL() << "joined a request nobody uses"; }).has_value());
    q.sent(ready[0]);
    EXPECT_EQ(q.liveCount(), 0u);
    const auto cancel = q.takeReady(t0, t0 - 1h);
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_EQ(cancel[0]->mode, RequestQueue::Mode::Cancel);
}

TEST(RequestQueue, LostConnectionSendsAgainTheOneShotsStillAwaited) {
    RequestQueue q;
    const auto t0 = Clock::now();
    q.add("/a&sub=1", 2, t0);
    q.add("/answered", 3, t0);
    q.add("/awaited", 5, t0);
    q.add("/old", 7, t0 - 40s);
    for (const auto& item : q.takeReady(t0, t0 - 1h)) q.sent(item);
    q.add("/waiting", 9, t0);
    q.connectionLost([](int qid) { return qid == 5 || qid == 7; });
    std::vector<std::string> queries;
    // The one sent 40 s ago has been failed by the response side: it stays dropped.
    for (const auto& item : q.takeReady(t0, t0 - 30s)) queries.push_back(item->query);
    EXPECT_EQ(queries, (std::vector<std::string>{"/a&sub=1", "/awaited", "/waiting"}));
}

TEST(RequestQueue, WorkerSleepsUntilTheFirstItemIsDueOrSomethingChanges) {
    RequestQueue q;
    // An item made now is due after the join delay, not before, also when the wait yields
    // instead of sleeping at its end.
    for (const auto punctual : {Clock::duration::zero(), Clock::duration(300us)}) {
        RequestQueue one;
        const auto made = Clock::now();
        one.add("/a", 1, made);
        one.waitForWork(one.changes(), 60ms, Clock::time_point::max(), punctual);
        EXPECT_GE(Clock::now() - made, 60ms);
    }

    // Without the join delay (no connection) a due item does not end the wait; the deadline does.
    q.add("/a", 1, Clock::now() - 1h);
    const auto start = Clock::now();
    q.waitForWork(q.changes(), std::nullopt, start + 100ms);
    EXPECT_GE(Clock::now() - start, 100ms);

    // With nothing due and no deadline, a new item or a wake-up ends the wait.
    RequestQueue empty;
    for (const bool byWake : {false, true}) {
        const std::uint64_t seen = empty.changes();
        auto waited = std::async(std::launch::async, [&] { empty.waitForWork(seen, 60ms, Clock::time_point::max()); });
        EXPECT_EQ(waited.wait_for(50ms), std::future_status::timeout);
        if (byWake) {
            empty.wake();
        } else {
            empty.add("/later", 3, Clock::now() + 1h);
        }
        EXPECT_EQ(waited.wait_for(kWait), std::future_status::ready) << byWake;
    }
}

TEST(RefreshSchedule, RunsInTheMorningWindowAndOtherwiseWaitsForIt) {
    constexpr std::int64_t day = 19800 * 86400LL;  // a midnight UTC
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {day + 3600, 0},               // 01:00:00
        {day + 3600 + 900, 0},         // 01:15:00
        {day + 3600 + 901, 85499},     // 01:15:01: tomorrow's window
        {day + 4800, 85200},           // 01:20:00
        {day, 3600},                   // 00:00:00
        {day + 3599, 1},
    };
    for (const auto& [now, wait] : cases) EXPECT_EQ(RefreshSchedule::secondsUntilWindow(now), wait) << now - day;
}

TEST(RefreshSchedule, NextRefreshIsTomorrowsWindowHoweverLongThisOneTook) {
    constexpr std::int64_t day = 19800 * 86400LL;
    for (const std::int64_t late : {0, 1, 600, 900}) {
        const std::int64_t now = day + 3600 + late;
        EXPECT_EQ(now + RefreshSchedule::secondsUntilNextDay(now), day + 86400 + 3600) << late;
        EXPECT_EQ(RefreshSchedule::secondsUntilWindow(now + RefreshSchedule::secondsUntilNextDay(now)), 0);
    }
}

// ---- the dispatcher against the gateway ---------------------------------------------

class RecordingRegistry : public ReplyRegistry {
public:
    void registerNew(int qid, const RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back("new " + std::to_string(qid) + " " + key->text);
    }
    void registerJoined(int qid, const RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back("joined " + std::to_string(qid) + " " + key->text);
    }
    void unregister(int qid, const std::weak_ptr<Quote_recv_callback>&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back("unregister " + std::to_string(qid));
    }
    void onGatewayMessage(std::string) override { ++frames_; }
    bool awaitsReply(int) override { return true; }
    void subscriptionResent(int qid) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back("resent " + std::to_string(qid));
    }
    void awaitFirstReply(int) override {}
    void setAskAgain(std::function<bool(int)>) override {}

    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    int frames() const { return frames_; }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
    std::atomic<int> frames_{0};
};

int sendRequest(DZHYUNRequestImpl& d, const Request& r) {
    return d.send(std::make_shared<const RequestKey>(r.key), r.query, {});
}

// Recorded frames that begin with prefix.
std::vector<std::string> framesStarting(qvtest::LocalGateway& gw, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& f : gw.frames())
        if (f.rfind(prefix, 0) == 0) out.push_back(f);
    return out;
}

class DispatcherTest : public ::testing::Test {
protected:
    qvtest::LocalGateway gateway;
    RecordingRegistry registry;
    std::unique_ptr<DZHYUNRequestImpl> dispatcher = std::make_unique<DZHYUNRequestImpl>(gateway.settings(), registry);
};

TEST_F(DispatcherTest, EqualSubscriptionsShareAFrameAndTheLastLeaverCancels) {
    const Request dyna = query::dyna("SH600000", "", false);
    const int first = sendRequest(*dispatcher, dyna);
    const int second = sendRequest(*dispatcher, dyna);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first % 2, 0);
    const std::string frame = dyna.query + "&qid=" + std::to_string(first) + "&token=<valid>";
    ASSERT_TRUE(eventually([&] { return !framesStarting(gateway, frame).empty(); }));
    ASSERT_TRUE(eventually([&] { return registry.frames() >= 1; }));

    // K-lines are never shared.
    const Request kline = query::klineSubscription("SH600000", 6, 0, 10);
    const int k1 = sendRequest(*dispatcher, kline);
    const int k2 = sendRequest(*dispatcher, kline);
    EXPECT_NE(k1, k2);
    ASSERT_TRUE(eventually([&] { return framesStarting(gateway, "/quote/kline").size() == 2; }));

    dispatcher->cancel(first, {});
    const std::string cancel = "/cancel?sub=0&qid=" + std::to_string(first) + "&token=<valid>";
    // A request made after the leave goes out after any cancel frame the leave queued.
    const Request later = query::dyna("SZ000002", "", false);
    const int laterId = sendRequest(*dispatcher, later);
    ASSERT_TRUE(eventually([&] {
        return !framesStarting(gateway, later.query + "&qid=" + std::to_string(laterId) + "&token=<valid>").empty();
    }));
    EXPECT_TRUE(framesStarting(gateway, cancel).empty());
    dispatcher->cancel(first, {});
    ASSERT_TRUE(eventually([&] { return framesStarting(gateway, cancel).size() == 1; }));
    EXPECT_EQ(framesStarting(gateway, frame).size(), 1u);

    const auto events = registry.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "joined " + std::to_string(first) + " SH600000"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "unregister " + std::to_string(first)), 2);
}

TEST_F(DispatcherTest, DroppedConnectionIsReportedAndSubscriptionsResume) {
    auto status = std::make_shared<StatusRecorder>();
    dispatcher->startConnectionThreads(status);
    const Request dyna = query::dyna("SZ000001", "", false);
    const int qid = sendRequest(*dispatcher, dyna);
    const std::string frame = dyna.query + "&qid=" + std::to_string(qid) + "&token=<valid>";
    ASSERT_TRUE(eventually([&] { return framesStarting(gateway, frame).size() == 1; }));

    gateway.drop();
    ASSERT_TRUE(eventually([&] { return status->statuses().size() >= 2; }));
    EXPECT_EQ(status->statuses(), (std::vector<unsigned short>{Quote_conn_callback::Closed, Quote_conn_callback::Open}));
    ASSERT_TRUE(eventually([&] { return framesStarting(gateway, frame).size() == 2; }));
}

// Settings that allow no connection: every attempt a waiting request makes is reported as
// failed, also to a receiver registered after the first attempt (the program registers its
// receiver after the code-table requests are out).
TEST(DispatcherUnusableSettings, EveryAttemptIsReportedAsFailed) {
    RecordingRegistry registry;
    GatewaySettings settings;  // no host, no port
    settings.credentials = qvtest::testCredentials();
    DZHYUNRequestImpl dispatcher(settings, registry);
    sendRequest(dispatcher, query::book("SH600000"));
    auto status = std::make_shared<StatusRecorder>();  // one-second attempts
    dispatcher.startConnectionThreads(status);
    sendRequest(dispatcher, query::book("SZ000001"));
    ASSERT_TRUE(eventually([&] { return status->statuses().size() >= 2; })) << "no failed attempt was reported";
    for (const unsigned short reported : status->statuses()) EXPECT_EQ(reported, Quote_conn_callback::Failed);
    EXPECT_EQ(registry.frames(), 0);
}

TEST_F(DispatcherTest, ExpiredStatusReceiverHearsNothing) {
    auto status = std::make_shared<StatusRecorder>();
    std::weak_ptr<Quote_conn_callback> weak = status;
    status.reset();
    dispatcher->startConnectionThreads(weak);
    const int qid = sendRequest(*dispatcher, query::book("SH600000"));
    ASSERT_TRUE(eventually([&] { return framesStarting(gateway, "/stkdata?obj=SH600000&field=ShiJian").size() == 1; }));
    gateway.drop();
    const std::string frame = query::book("SH600000").query + "&qid=" + std::to_string(qid) + "&token=<valid>";
    ASSERT_TRUE(eventually([&] { return framesStarting(gateway, frame).size() == 2; }));
}

// count codes the gateway's market does not list (SH602000 on, where no board lists any),
// joined with commas. They make frames as long as listed codes do, and the gateway answers
// them at once with an error. Quotes of 800 listed securities kept its one thread busy for
// seconds under AddressSanitizer (over 30 s on a loaded machine), and their pushes every
// 100 ms after that; meanwhile it answered neither the frame queries nor the pings.
std::string unlistedCodes(const qvmarket::Market& market, int count) {
    std::string codes;
    for (int number = 602000; count > 0; ++number) {
        const std::string code = "SH" + std::to_string(number);
        if (market.has(code)) continue;
        codes += (codes.empty() ? "" : ",") + code;
        --count;
    }
    return codes;
}

// A code list whose frame the gateway would close the connection on is refused at once with
// its error: the connection stays and the requests after it go out on it.
TEST_F(DispatcherTest, ARequestTooLongForTheGatewayIsRefusedAndTheConnectionStays) {
    auto status = std::make_shared<StatusRecorder>();
    dispatcher->startConnectionThreads(status);
    const Request first = query::dyna("SZ000001", "", false);
    const int firstId = sendRequest(*dispatcher, first);
    ASSERT_TRUE(eventually([&] { return !framesStarting(gateway, first.query + "&qid=" + std::to_string(firstId)).empty(); }));

    const Request longest = query::dyna(unlistedCodes(gateway.market(), 800), "", false);
    ASSERT_TRUE(GatewayLink::fitsFrame(longest.query));
    const Request tooLong = query::dyna(unlistedCodes(gateway.market(), 900), "", false);
    ASSERT_FALSE(GatewayLink::fitsFrame(tooLong.query));
    EXPECT_EQ(sendRequest(*dispatcher, tooLong), DZHYUNRequestImpl::kTooLong);
    const int longestId = sendRequest(*dispatcher, longest);
    ASSERT_GT(longestId, 0);
    ASSERT_TRUE(eventually([&] { return !framesStarting(gateway, longest.query + "&qid=" + std::to_string(longestId)).empty(); }));
    const Request after = query::book("SH600000");
    const int afterId = sendRequest(*dispatcher, after);
    ASSERT_TRUE(eventually([&] { return !framesStarting(gateway, after.query + "&qid=" + std::to_string(afterId)).empty(); }));

    EXPECT_TRUE(framesStarting(gateway, tooLong.query).empty());
    EXPECT_TRUE(status->statuses().empty()) << "the connection went down";
    EXPECT_EQ(framesStarting(gateway, first.query + "&qid=" + std::to_string(firstId)).size(), 1u);
    EXPECT_EQ(registry.events().size(), 3u) << "the refused request was registered";
}

TEST(ReconnectPacing, QuickDropsWaitLongerEachTimeAndASteadyConnectionStartsAgain) {
    ReconnectPacing pacing;
    const struct {
        std::chrono::steady_clock::duration openFor;
        std::chrono::milliseconds wait;
    } steps[] = {
        {1h, 0ms},  {5ms, 250ms}, {0ms, 500ms},  {9s, 1000ms}, {1ms, 2000ms}, {1ms, 4000ms}, {1ms, 8000ms},
        {1ms, 16000ms}, {1ms, 30000ms}, {1ms, 30000ms}, {10s, 0ms}, {1ms, 250ms},
    };
    for (const auto& step : steps) EXPECT_EQ(pacing.afterDrop(step.openFor), step.wait);
}

// ---- every subscriber gets a first reply --------------------------------------------

// Holds the worker once, right after its first frame has left, until released.
using WorkerGate = qvtest::HoldOnce;

// A dispatcher whose worker is held once, right after its first frame has left; the hold
// ends before the dispatcher does, as its end joins the worker.
class GatedDispatcher {
public:
    GatedDispatcher(const GatewaySettings& settings, ReplyRegistry& registry)
        : dispatcher(settings, registry, {}, heldOnce(gate)) {}
    ~GatedDispatcher() { gate.release(); }
    GatedDispatcher(const GatedDispatcher&) = delete;
    GatedDispatcher& operator=(const GatedDispatcher&) = delete;

    WorkerGate gate;
    DZHYUNRequestImpl dispatcher;

private:
    static DispatcherOptions heldOnce(WorkerGate& gate) {
        DispatcherOptions options;
        options.afterFrameSent = [&gate](int) { gate.holdOnce(); };
        return options;
    }
};

std::size_t quotesOf(const qvtest::RecordingReceiver& receiver) {
    std::size_t n = 0;
    for (const auto& d : receiver.deliveries()) n += d.kind == RequestKind::DynaQuote && !d.null ? 1 : 0;
    return n;
}

// The worker is held between sending the first subscriber's frame and filing the request as
// live; the reply arrives meanwhile, then a second subscriber asks for the same quote. The
// gateway answers a subscription once and pushes nothing later, so a subscriber that misses
// that answer would never hear of the security.
TEST(FirstReply, ASubscriberJoiningWhileTheFrameIsSentGetsOne) {
    for (const bool firstLeaves : {false, true}) {
        SCOPED_TRACE(firstLeaves ? "the first left: a request of its own answers the second"
                                 : "the first stays: its kept reply is replayed to the second");
        qvtest::LocalGateway gateway(3600 * 1000);
        qvtest::PipelineRegistry registry;
        GatedDispatcher gated(gateway.settings(), registry);
        WorkerGate& gate = gated.gate;
        DZHYUNRequestImpl& dispatcher = gated.dispatcher;

        const Request dyna = query::dyna(gateway.market().codes("SH", qvmarket::kTypeStock).at(0), "", false);
        const auto key = std::make_shared<const RequestKey>(dyna.key);
        auto first = std::make_shared<qvtest::RecordingReceiver>();
        const int qid = dispatcher.send(key, dyna.query, first);
        ASSERT_TRUE(gate.waitHeld());
        ASSERT_TRUE(eventually([&] { return quotesOf(*first) == 1; }));
        if (firstLeaves) dispatcher.cancel(qid, first);

        auto second = std::make_shared<qvtest::RecordingReceiver>();
        const int secondId = dispatcher.send(key, dyna.query, second);
        EXPECT_EQ(secondId == qid, !firstLeaves);
        gate.release();
        EXPECT_TRUE(eventually([&] { return quotesOf(*second) >= 1; }));
    }
}

// ---- a subscription's first reply that never comes ---------------------------------------

// What a subscription's receiver hears, in order: "late", "resent", and "bars N" for each
// delivery of N K-line bars.
class HeardInOrder : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char*, int bytes) override {
        if (kind == RequestKind::KlineBars) note("bars " + std::to_string(bytes / static_cast<int>(sizeof(_KLINEDATA))));
        if (kind == RequestKind::DynaQuote) note("quote");
    }
    void resent(int) override { note("resent"); }
    void firstReplyLate(int) override { note("late"); }
    std::vector<std::string> heard() {
        std::lock_guard<std::mutex> lock(mutex_);
        return heard_;
    }
    bool has(const std::string& what) {
        const auto all = heard();
        return std::find(all.begin(), all.end(), what) != all.end();
    }

private:
    void note(std::string what) {
        std::lock_guard<std::mutex> lock(mutex_);
        heard_.push_back(std::move(what));
    }
    std::mutex mutex_;
    std::vector<std::string> heard_;
};

std::size_t framesOf(qvtest::LocalGateway& gateway, int qid) {
    const std::string mark = "&qid=" + std::to_string(qid) + "&";
    const auto frames = gateway.frames();
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const std::string& f) { return f.find(mark) != std::string::npos; }));
}

// The gateway loses every reply of a K-line subscription: once the time-out has passed, its
// receiver is told, the log says so and the subscription goes out again, told as sent again,
// and the reply to that frame is the whole picture (every bar asked for, where a push brings
// one or two). A quote subscription answered in time beside it is neither told nor sent again.
TEST(FirstReplyLate, ASubscriptionNeverAnsweredIsToldLoggedAndAskedAgain) {
    qvtest::TempDir folder;
    setUpModuleLogger(folder.path().string() + "/");
    qvtest::LocalGateway gateway;
    gateway.withhold("/quote/kline", 1);
    qvtest::PipelineRegistry registry(1000ms);
    DZHYUNRequestImpl dispatcher(gateway.settings(), registry);
    const std::string code = gateway.market().codes("SH", qvmarket::kTypeStock).at(0);
    constexpr int kBars = 30;

    const Request kline = query::klineSubscription(code, 0, 0, kBars);
    auto bars = std::make_shared<HeardInOrder>();
    const int klineId = dispatcher.send(std::make_shared<const RequestKey>(kline.key), kline.query, bars);
    const Request dyna = query::dyna(code, "", false);
    auto quote = std::make_shared<HeardInOrder>();
    const int quoteId = dispatcher.send(std::make_shared<const RequestKey>(dyna.key), dyna.query, quote);

    ASSERT_TRUE(eventually([&] { return bars->has("bars " + std::to_string(kBars)); }))
        << ::testing::PrintToString(bars->heard());
    const auto heard = bars->heard();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 3),
              (std::vector<std::string>{"late", "resent", "bars " + std::to_string(kBars)}));
    EXPECT_EQ(framesOf(gateway, klineId), 2u) << "sent again once, under its id";

    EXPECT_TRUE(quote->has("quote"));
    EXPECT_FALSE(quote->has("late"));
    EXPECT_FALSE(quote->has("resent"));
    EXPECT_EQ(framesOf(gateway, quoteId), 1u);

    platform::log::flush();
    std::string log;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder.path())) {
        std::ifstream in(file.path());
        log.append(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(log.find("subscription " + std::to_string(klineId) + " got no first reply in time, asked again"),
              std::string::npos)
        << log;
}

// The connection drops while a subscription's first reply is awaited: the subscription goes out
// on the next connection as any other, its receiver told it was sent again, and never that its
// first reply was late, however long the connection took to come back.
TEST(FirstReplyLate, ALostConnectionSendsAgainWithoutTellingLate) {
    qvtest::LocalGateway gateway;
    gateway.withhold("/quote/kline", 1);
    qvtest::PipelineRegistry registry(5000ms);
    DZHYUNRequestImpl dispatcher(gateway.settings(), registry);
    const std::string code = gateway.market().codes("SH", qvmarket::kTypeStock).at(0);

    const Request kline = query::klineSubscription(code, 0, 0, 30);
    auto bars = std::make_shared<HeardInOrder>();
    const int klineId = dispatcher.send(std::make_shared<const RequestKey>(kline.key), kline.query, bars);
    ASSERT_TRUE(eventually([&] { return framesOf(gateway, klineId) == 1; }));
    gateway.drop();
    ASSERT_TRUE(eventually([&] { return bars->has("bars 30"); })) << ::testing::PrintToString(bars->heard());
    EXPECT_EQ(bars->heard().front(), "resent");
    // Past the time-out of the first frame, whose connection has gone.
    std::this_thread::sleep_for(6s);
    EXPECT_FALSE(bars->has("late")) << ::testing::PrintToString(bars->heard());
}

// ---- the link drops while a request is on its way ------------------------------------

// The worker is held right after a subscription's frame has left and before the queue learns
// that it has; the gateway drops the connection meanwhile, and the dispatcher hears of it
// before the worker goes on. That subscription, and one made while the link was down, go out
// on the next connection. (Subscriptions, as they never go stale: a one-shot request takes
// the same way, but one older than kOneShotTimeout is dropped, which a loaded machine
// could reach.)
TEST(LinkDrop, RequestsUnderWayWhenTheLinkDropsGoOutOnTheNextOne) {
    qvtest::LocalGateway gateway;
    RecordingRegistry registry;
    GatedDispatcher gated(gateway.settings(), registry);
    WorkerGate& gate = gated.gate;
    DZHYUNRequestImpl& dispatcher = gated.dispatcher;
    auto status = std::make_shared<StatusRecorder>();
    dispatcher.startConnectionThreads(status);

    const Request underWay = query::dyna("SH600000", "", false);
    const int qid = sendRequest(dispatcher, underWay);
    ASSERT_TRUE(gate.waitHeld());
    const std::string frame = underWay.query + "&qid=" + std::to_string(qid) + "&token=<valid>";
    ASSERT_TRUE(eventually([&] { return framesStarting(gateway, frame).size() == 1; }));
    gateway.drop();
    ASSERT_TRUE(eventually([&] { return !status->statuses().empty(); })) << "the drop was not noticed";
    const Request queued = query::book("SZ000001");
    const int queuedId = sendRequest(dispatcher, queued);
    gate.release();

    EXPECT_TRUE(eventually([&] { return framesStarting(gateway, frame).size() == 2; }));
    const std::string queuedFrame = queued.query + "&qid=" + std::to_string(queuedId) + "&token=<valid>";
    EXPECT_TRUE(eventually([&] { return framesStarting(gateway, queuedFrame).size() == 1; }));
    EXPECT_EQ(status->statuses().front(), Quote_conn_callback::Closed);
}

// ---- a gateway that hangs ------------------------------------------------------------

// A gateway stuck with its socket open ends the connection as lost: reported and reconnected
// within the silence limit and a ping's turn. One that stops answering (its pongs too) is
// silent; so is one that trickles the bytes of a frame that never completes, its replies and
// pongs held behind it: bytes that make no whole frame are not heard.
TEST(HungGateway, AGatewayStuckWithItsSocketOpenEndsTheConnectionAsLost) {
    const struct {
        const char* name;
        std::function<void(qvtest::LocalGateway&)> stick;
    } cases[] = {
        {"silent", [](qvtest::LocalGateway& g) { g.stall(); }},
        // A byte well within the silence limit, 1,000,000 of them to come.
        {"trickling a frame", [](qvtest::LocalGateway& g) { g.trickle(100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::LocalGateway gateway;
        RecordingRegistry registry;
        DispatcherOptions options;
        options.pingInterval = 400ms;
        options.silenceLimit = 1200ms;
        DZHYUNRequestImpl dispatcher(gateway.settings(), registry, {}, options);
        auto status = std::make_shared<StatusRecorder>();
        dispatcher.startConnectionThreads(status);
        const Request dyna = query::dyna("SH600000", "", false);
        const int qid = sendRequest(dispatcher, dyna);
        const std::string frame = dyna.query + "&qid=" + std::to_string(qid) + "&token=<valid>";
        ASSERT_TRUE(eventually([&] { return !framesStarting(gateway, frame).empty(); }));

        // On a busy machine a pong may come late before the gateway sticks too and cost a
        // connection: what counts is what happens after.
        const std::size_t reportedBefore = status->statuses().size();
        c.stick(gateway);
        const auto lostThenBack = [&] {
            const auto statuses = status->statuses();
            const auto lost = std::find(statuses.begin() + reportedBefore, statuses.end(), Quote_conn_callback::Closed);
            return lost != statuses.end() && std::find(lost, statuses.end(), Quote_conn_callback::Open) != statuses.end();
        };
        // Generous beside the 1.6 s it takes, for a loaded machine.
        EXPECT_TRUE(eventually(lostThenBack, 20s)) << "reported: " << ::testing::PrintToString(status->statuses());
        gateway.resume();
    }
}

// ---- an outage ---------------------------------------------------------------------------

// The gateway gone for several attempts, then back on its port: the log tells the loss once and
// the return once, with the failed attempts counted, and nothing for each attempt.
TEST(GatewayOutage, TheLogTellsTheLossAndTheReturnOnceWithTheAttemptsCounted) {
    qvtest::TempDir folder;
    setUpModuleLogger(folder.path().string() + "/");
    RecordingRegistry registry;
    auto gateway = std::make_unique<qvtest::LocalGateway>();
    const GatewaySettings settings = gateway->settings();
    DZHYUNRequestImpl dispatcher(settings, registry);
    auto status = std::make_shared<StatusRecorder>();  // one-second attempts
    dispatcher.startConnectionThreads(status);
    sendRequest(dispatcher, query::dyna("SH600000", "", false));
    ASSERT_TRUE(eventually([&] { return registry.frames() >= 1; }));

    // In the gateway's place, a port that takes each attempt and closes it at once.
    gateway.reset();
    std::atomic<int> attempts{0};
    {
        asio::io_context io;
        asio::ip::tcp::acceptor acceptor(
            io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(settings.port)));
        std::function<void()> acceptNext = [&] {
            acceptor.async_accept([&](const asio::error_code& ec, asio::ip::tcp::socket) {
                if (ec) return;
                ++attempts;
                acceptNext();
            });
        };
        acceptNext();
        std::thread server([&] { io.run(); });
        const bool attempted = eventually([&] { return attempts.load() >= 4; });
        io.stop();
        server.join();
        ASSERT_TRUE(attempted) << "the dispatcher did not try again";
    }
    gateway = std::make_unique<qvtest::LocalGateway>(100, static_cast<std::uint16_t>(settings.port));
    ASSERT_TRUE(eventually([&] {
        const auto statuses = status->statuses();
        return std::find(statuses.begin(), statuses.end(), Quote_conn_callback::Open) != statuses.end();
    })) << "reported: " << ::testing::PrintToString(status->statuses());

    std::vector<std::string> lines;
    const auto read = [&] {
        platform::log::flush();
        lines.clear();
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder.path())) {
            std::ifstream in(file.path());
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
    };
    const auto having = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    ASSERT_TRUE(eventually([&] {
        read();
        return having("gateway: connection back after") != lines.end();
    }));
    const auto lost = having("gateway: connection lost");
    const auto back = having("gateway: connection back after");
    ASSERT_NE(lost, lines.end());
    ASSERT_LT(lost, back);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("gateway: connection") != std::string::npos; }), 2);
    const std::string count = back->substr(back->find("after ") + 6);
    EXPECT_GE(std::stoi(count), attempts.load()) << *back;
    // Between the two, at most the new connection's opening: nothing for each attempt.
    EXPECT_LE(back - lost - 1, 1) << ::testing::PrintToString(std::vector<std::string>(lost, back + 1));
}

// ---- a gateway over TLS ------------------------------------------------------------------

// With a "wss" gateway the token travels only over TLS, and only to a gateway whose
// certificate verifies against the configured authorities and names the host.
TEST(TlsGateway, TheTokenGoesOnlyToAVerifiedGateway) {
    qvtest::TempDir dir;
    const auto good = qvtest::makeTestCertificate(dir.path(), "127.0.0.1", "good");
    const auto stranger = qvtest::makeTestCertificate(dir.path(), "127.0.0.1", "stranger");
    const auto otherName = qvtest::makeTestCertificate(dir.path(), "gateway.invalid", "other-name");
    struct Case {
        const char* name;
        qvtest::TestCertificate served;
        std::filesystem::path trusted;
        bool connects;
    };
    const Case cases[] = {
        {"verified", good, good.certificate, true},
        {"signed by an authority not trusted", stranger, good.certificate, false},
        {"made out for another host", otherName, otherName.certificate, false},
        {"no authority but the system's", good, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::LocalGateway gateway;
        qvservice::TlsRelay front("127.0.0.1", 0, c.served.certificate.string(), c.served.privateKey.string(),
                                  static_cast<std::uint16_t>(gateway.port()));
        GatewaySettings settings = gateway.settings();
        settings.port = front.port();
        settings.scheme = "wss";
        settings.caFile = c.trusted.string();
        RecordingRegistry registry;
        DZHYUNRequestImpl dispatcher(settings, registry);
        auto status = std::make_shared<StatusRecorder>();
        dispatcher.startConnectionThreads(status);
        const int qid = sendRequest(dispatcher, query::book("SH600000"));
        if (c.connects) {
            const std::string frame = query::book("SH600000").query + "&qid=" + std::to_string(qid) + "&token=<valid>";
            EXPECT_TRUE(eventually([&] { return framesStarting(gateway, frame).size() == 1; }));
            EXPECT_TRUE(eventually([&] { return registry.frames() >= 1; }));
        } else {
            ASSERT_TRUE(eventually([&] { return !status->statuses().empty(); }));
            EXPECT_EQ(status->statuses().front(), Quote_conn_callback::Failed);
            EXPECT_TRUE(gateway.frames().empty());
        }
    }
}

// The TLS front reads its certificate and key as every stored file is read: a FIFO in the place
// of either is refused at once, naming the file, and never held the stand-in's start.
TEST(TlsGateway, TheFrontRefusesAFifoInPlaceOfItsCertificateOrKey) {
    qvtest::TempDir dir;
    const auto good = qvtest::makeTestCertificate(dir.path(), "127.0.0.1", "good");
    const auto fifo = dir.path() / "planted.pem";
    ASSERT_TRUE(fifo_in_place::make(fifo));
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "the key" : "the certificate");
        const std::string refusal = fifo_in_place::readWithoutWaiting(fifo, [&] {
            try {
                qvservice::TlsRelay front("127.0.0.1", 0, key ? good.certificate.string() : fifo.string(),
                                          key ? fifo.string() : good.privateKey.string(), 9);
            } catch (const std::runtime_error& e) {
                return std::string(e.what());
            }
            return std::string("not refused");
        });
        EXPECT_NE(refusal.find(fifo.string() + ": not a regular file but a FIFO"), std::string::npos) << refusal;
    }
}

// A gateway that accepts the connection but never answers the handshake: every call of the
// dispatcher still returns, because only its worker connects.
TEST(DailyRefresh, SendsTheCodeTableWithoutGrowingTheInitialRequestList) {
    RecordingRegistry registry;
    GatewaySettings settings;
    settings.host = "127.0.0.1";
    settings.port = 9;  // nothing listens: the requests only queue
    settings.credentials = qvtest::testCredentials();
    const auto before = ModuleState::instance().initialRequests();
    DZHYUNRequestImpl dispatcher(settings, registry);
    const auto ids = sendCodeTableRefresh(dispatcher);
    ASSERT_EQ(ids.size(), 5u);
    for (int id : ids) EXPECT_EQ(id % 2, 1) << "one-shot requests";
    EXPECT_EQ(ModuleState::instance().initialRequests(), before);
}

// A reconnection whose handshake the gateway never answers: the end stops the wait for it
// instead of waiting until the handshake fails. The library fails an unanswered handshake by
// itself after 5 s, so an open() that returns only then did not stop; the wait is capped below.
TEST(GatewayLinkEnd, StoppingEndsAnOpenWaitingForItsHandshakeAndEveryLaterOne) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::vector<asio::ip::tcp::socket> held;
    std::atomic<int> accepted{0};
    std::function<void()> acceptNext = [&] {
        acceptor.async_accept([&](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            held.push_back(std::move(socket));
            ++accepted;
            acceptNext();
        });
    };
    acceptNext();
    std::thread server([&] { io.run(); });

    websocket_endpoint endpoint{ws_endpoint_options{}};
    // A connection once open: later handshakes are waited for by the link, not the endpoint.
    qvtest::LocalGateway gateway;
    GatewayLink first(endpoint, gateway.settings(), [](const std::string&) {}, [](std::uint16_t) {});
    ASSERT_TRUE(first.open());

    GatewaySettings silent = gateway.settings();
    silent.port = acceptor.local_endpoint().port();
    GatewayLink link(endpoint, silent, [](const std::string&) {}, [](std::uint16_t) {});
    auto opening = std::async(std::launch::async, [&] { return link.open(); });
    ASSERT_TRUE(eventually([&] { return accepted.load() == 1; }));
    link.stopOpening();
    const bool returned = eventually([&] { return opening.wait_for(0s) == std::future_status::ready; }, 4s);
    EXPECT_TRUE(returned) << "open() waited for the handshake to fail";
    EXPECT_FALSE(opening.get());
    EXPECT_FALSE(link.open());
    EXPECT_EQ(accepted.load(), 1) << "an open() after the stop connects nowhere";

    io.stop();
    server.join();
}

TEST(DispatcherUnreachable, CallsReturnWhileTheWorkerWaitsForTheGateway) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::vector<asio::ip::tcp::socket> held;
    std::atomic<bool> accepting{true};
    std::atomic<int> accepted{0};
    std::thread server([&] {
        while (accepting) {
            asio::error_code ec;
            asio::ip::tcp::socket s(io);
            acceptor.accept(s, ec);
            if (!ec) {
                held.push_back(std::move(s));
                ++accepted;
            }
        }
    });

    RecordingRegistry registry;
    GatewaySettings settings;
    settings.host = "127.0.0.1";
    settings.port = acceptor.local_endpoint().port();
    settings.credentials = qvtest::testCredentials();
    {
        DZHYUNRequestImpl dispatcher(settings, registry);
        sendRequest(dispatcher, query::finance("SH600000"));
        // Connected and never answered: the worker is now inside its connect.
        EXPECT_TRUE(eventually([&] { return accepted.load() >= 1; }));
        auto calls = std::async(std::launch::async, [&] {
            auto status = std::make_shared<StatusRecorder>();
            dispatcher.startConnectionThreads(status);
            const int qid = sendRequest(dispatcher, query::dyna("SH600000", "", false));
            dispatcher.cancel(qid, {});
            return qid;
        });
        ASSERT_EQ(calls.wait_for(kWait), std::future_status::ready);
        EXPECT_GT(calls.get(), 0);
    }
    accepting = false;
    asio::io_context wake;
    asio::ip::tcp::socket poke(wake);
    asio::error_code ec;
    poke.connect(acceptor.local_endpoint(), ec);
    server.join();
}

}  // namespace
