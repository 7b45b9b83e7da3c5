// What the K-line model tests share: a JUCE message loop for the whole program, a stand-in for
// the data module that records the requests and lets a test answer them (on the test's thread
// or another), and bars made to order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "fake_data_module.h"
#include "kline/model/k_data.h"
#include "support/message_loop.h"

namespace kline_test {

// The message loop of JUCE for every test of a program.
class MessageLoopSession : public ::testing::Environment {
public:
    void SetUp() override { session = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { session.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};

// Runs the message loop until everything posted before the call has been delivered.
inline void deliverPostedMessages() {
    ASSERT_TRUE(run_until::deliverPosted(kArrivalLimitMs)) << "the message loop did not get to the end of the queue";
}

// One bar: open at the time's value, close half a unit above, high and low one unit around.
inline _KLINEDATA bar(const std::string& code, std::int64_t time, double open, double close) {
    _KLINEDATA b{};
    std::memcpy(b.Obj, code.data(), std::min(code.size(), sizeof b.Obj - 1));
    b.ShiJian = time;
    b.KaiPanJia = open;
    b.ShouPanJia = close;
    b.ZuiGaoJia = std::max(open, close) + 1;
    b.ZuiDiJia = std::min(open, close) - 1;
    b.ChengJiaoLiang = 100 * time;
    b.ChengJiaoE = 1000.0 * static_cast<double>(time);
    return b;
}

// Bars at the times first, first + 1, ... (count of them); the open is the time, the close the
// time plus a half.
inline BarRun bars(const std::string& code, std::int64_t first, int count) {
    BarRun run;
    for (int i = 0; i < count; ++i) {
        const auto t = first + i;
        run.push_back(bar(code, t, static_cast<double>(t), static_cast<double>(t) + 0.5));
    }
    return run;
}

inline std::vector<std::int64_t> timesOf(const BarSequence& sequence) {
    std::vector<std::int64_t> times;
    for (const auto& b : sequence)
        times.push_back(b.ShiJian);
    return times;
}

// Stands in for the data module: answers lookups from its own code table the way the data
// module does (the first code not below the one asked) and records the requests on the shared
// stand-in, which hands out the module's ids and lets a test answer any request.
class FakeKLineService : public KLineService {
public:
    struct Request {
        std::string what;  // "subscribe" or "page"
        int id = 0;
        std::string code;
        int period = 0;
        int right = 0;
        int count = 0;
        std::int64_t endTime = 0;
        Receiver receiver;
    };

    std::vector<std::string> codeTable;  // sorted
    int decimals = 2;
    // The kind of every security looked up (none reads as an index).
    decltype(ObjInfo::Type) securityType{};
    // The previous close every security looked up has (0: none given).
    double prevClose = 0;
    // Called with each new subscription's id before subscribe returns.
    std::function<void(int)> onSubscribe;

    int lookUpSecurity(ObjInfo& out, const std::string& code) override {
        out = ObjInfo{};
        const auto found = std::lower_bound(codeTable.begin(), codeTable.end(), code);
        if (found == codeTable.end() || found->compare(0, 2, code, 0, 2) != 0)
            return 0;
        std::strncpy(out.Code, found->c_str(), sizeof out.Code - 1);
        out.Decimal = decimals;
        out.Type = securityType;
        out.ZuoShou = prevClose;
        return 1;
    }

    int subscribe(const std::string& code, int period, int right, const Receiver& receiver, int count) override {
        const int id = module.subscribe({"subscribe", 0, code, period, right, count, 0, {}}, receiver);
        if (onSubscribe)
            onSubscribe(id);
        return id;
    }

    int requestPage(const std::string& code, int period, int right, int count, std::int64_t endTime,
                    const Receiver& receiver) override {
        return module.ask({"page", 0, code, period, right, count, endTime, {}}, receiver);
    }

    void unsubscribe(int requestId, const Receiver& receiver) override { module.unsubscribe(requestId, receiver); }

    // Answers the request with bars (on the calling thread), as the data module does: kind 8,
    // the period as parameter.
    void answer(int requestId, const BarRun& run, int period = kline::kDayPeriod) {
        module.deliver(requestId, RequestKind::KlineBars, run, period);
    }

    std::vector<Request> requestsOf(const std::string& what) const {
        return module.requestsWhere([&](const Request& r) { return r.what == what; });
    }
    Request last(const std::string& what) const {
        const auto found = requestsOf(what);
        return found.empty() ? Request{} : found.back();
    }
    std::vector<int> unsubscribed() const { return module.unsubscribed(); }
    std::vector<int> liveSubscriptions() const { return module.liveSubscriptions(); }
    std::shared_ptr<Quote_recv_callback> receiverOf(int requestId) const { return module.receiverOf(requestId); }
    // Where the requests stand now; the subscriptions from a mark on that the module would send.
    std::size_t mark() const { return module.mark(); }
    std::vector<Request> subscriptionsSentSince(std::size_t from) const {
        return module.subscriptionsSentSince(from, [](const Request& a, const Request& b) {
            return a.code == b.code && a.period == b.period && a.right == b.right && a.count == b.count;
        });
    }

private:
    FakeDataModule<Request> module;
};

}  // namespace kline_test
