// The minute model against a data module that answers on a thread of its own, as the real one
// does. Built once more with ThreadSanitizer (tools/tsan.sh).
#include "model_test_support.h"

#include "minute/data/min_data.h"
#include "minute/price_base.h"

#include <atomic>
#include <thread>

using namespace minute_test;

namespace {

// Change notifications are tallied in a plain int, so the count holds only if the model notifies
// on the thread that runs the test. A notification made straight from the module thread would be a
// data race on changes, which the ThreadSanitizer build reports.
class Counter : public Min_Data::Listener {
public:
    void onDataChanged() override { ++changes; }
    int changes = 0;
};

TEST(MinDataThreads, ALateReplyForThePreviousSecurityIsIgnored) {
    StubSource source;
    source.addSecurity("SH600000", "A");
    source.addSecurity("SZ000001", "B");
    Counter counter;
    Min_Data model(source);
    model.setListener(&counter);

    model.changeSecurity("SH600000");
    // The request has to be copied before the next changeSecurity, because last("min") returns the
    // newest minute request and would then give the one for SZ000001.
    const Request old = source.last("min");
    model.changeSecurity("SZ000001");
    const Request current = source.last("min");

    std::thread module([&] {
        reply(current, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SZ000001", kTradingDay, 10.0)});
        reply(current, RequestKind::MinuteBars, minuteBars("SZ000001", kTradingDay, 930, {10.0, 10.1}));
        // The stale replies come last on purpose. If the model took them, they would overwrite the
        // good data, giving a previous close of 30.0 and three bars instead of 10.0 and two.
        reply(old, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SH600000", kTradingDay, 30.0)});
        reply(old, RequestKind::MinuteBars, minuteBars("SH600000", kTradingDay, 930, {30.0, 30.5, 31.0}));
    });
    // Joining first means all four replies have been handed over before the message loop delivers
    // them.
    module.join();
    deliverPostedMessages();

    ASSERT_EQ(model.getShownDayCount(), 1);
    EXPECT_EQ(model.getShownDays().begin()->second.size(), 2u);
    EXPECT_EQ(model.getPrevClose(), 10.0);
    EXPECT_GT(counter.changes, 0);
}

// Replies of an earlier subscription keep arriving while the security changes back and forth:
// none of them is taken, whatever the code they carry.
TEST(MinDataThreads, SwitchingSecuritiesWhileRepliesArrive) {
    StubSource source;
    source.addSecurity("SH600000", "A");
    source.addSecurity("SZ000001", "B");
    Min_Data model(source);
    model.changeSecurity("SH600000");
    // This is the subscription of the very first changeSecurity. Each later switch back to
    // SH600000 makes a subscription of its own, so these replies carry the right code but belong
    // to an ended request.
    const Request first = source.last("min");
    std::atomic<bool> stop{false};
    std::thread module([&] {
        const auto bars = minuteBars("SH600000", kTradingDay, 930, {30.0, 30.5});
        const auto info = std::vector<MinStaticInfo>{staticRecord("SH600000", kTradingDay, 30.0)};
        while (!stop) {
            reply(first, RequestKind::MinuteStatic, info);
            reply(first, RequestKind::MinuteBars, bars);
        }
    });
    for (int round = 0; round < 200; ++round) {
        // Round 199 is odd, so the loop ends on SH600000, the same code as the stale replies. A
        // model that matched replies by code alone would fail the checks below.
        model.changeSecurity(round % 2 == 0 ? "SZ000001" : "SH600000");
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    stop = true;
    module.join();
    deliverPostedMessages();
    EXPECT_STREQ(model.getInfo().Code, "SH600000");
    EXPECT_EQ(model.getShownDayCount(), 0);
    EXPECT_EQ(model.getPrevClose(), minute::kMissing);
}

// The module keeps answering while models come and go; a model destroyed during a delivery is
// never reached, and the deliveries a model receives show up in it.
TEST(MinDataThreads, AModelDestroyedWhileRepliesAreDeliveredIsNeverReached) {
    StubSource source;
    source.addSecurity("SH600000", "A");
    std::mutex lock;
    std::vector<Request> targets;
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};

    std::thread module([&] {
        const auto bars = minuteBars("SH600000", kTradingDay, 930, {10.0, 10.1, 10.2});
        const auto info = std::vector<MinStaticInfo>{staticRecord("SH600000", kTradingDay, 10.0)};
        while (!stop) {
            std::vector<Request> now;
            {
                const std::lock_guard<std::mutex> guard(lock);
                // The list is copied under the lock and answered outside it, so the test thread
                // can add a request while replies are being made. Requests of destroyed models
                // stay in the list and go on being answered.
                now = targets;
            }
            for (const auto& request : now) {
                reply(request, RequestKind::MinuteStatic, info);
                reply(request, RequestKind::MinuteBars, bars);
                ++delivered;
            }
            std::this_thread::yield();
        }
    });

    for (int round = 0; round < 50; ++round) {
        // Declared before the model, so the listener outlives it.
        Counter counter;
        auto model = std::make_unique<Min_Data>(source);
        model->setListener(&counter);
        model->changeSecurity("SH600000");
        {
            const std::lock_guard<std::mutex> guard(lock);
            targets.push_back(source.last("min"));
        }
        // Three further rounds of replies may all have gone to older models' requests, so the wait
        // also asks for this model to show its day.
        const int before = delivered;
        ASSERT_TRUE(run_until::runUntil([&] { return delivered > before + 2 && model->getShownDayCount() == 1; }));
        EXPECT_GT(counter.changes, 0);
        model.reset();
    }
    stop = true;
    module.join();
    deliverPostedMessages();
}

}  // namespace
