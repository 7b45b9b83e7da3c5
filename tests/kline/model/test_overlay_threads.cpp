// An overlaid security's model with replies arriving on the data module's thread: its window,
// range and aligned bars change on the message thread only, an empty reply included, and pushes
// merged while the message thread hands over are never lost nor shown as an empty overlay.
// These tests also run under ThreadSanitizer (tools/tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <thread>

#include "kline/model/calc_max_min_value.h"
#include "kline/overlay/shape_overlay_data.h"
#include "support/kline_test_support.h"

namespace {

using namespace kline_test;

// SH600000 with bars at the times 1 to n, all visible, and an overlay of SH000001 over it.
struct Chart {
    explicit Chart(int n) {
        service->codeTable = {"SH000001", "SH600000", "SZ000002"};
        main.setDefaultCount(n);
        main.setCode("SH600000");
        main.subscribe(n);
        service->answer(service->last("subscribe").id, bars("SH600000", 1, n));
        deliverPostedMessages();
    }
    // The overlay's bars at the times 1 to n.
    void loadOverlay(int n) {
        overlay.setCode("SH000001");
        overlay.subscribeAll();
        service->answer(overlay.getSubscriptionId(), bars("SH000001", 1, n));
        deliverPostedMessages();
    }

    std::shared_ptr<FakeKLineService> service = std::make_shared<FakeKLineService>();
    CCalc_MaxMinValue range;
    CK_Data main{&range, service};
    CShapeOverlay_Data overlay{&range, &main, service};
};

TEST(OverlayThreads, AnEmptyReplyChangesTheOverlayOnTheMessageThreadOnly) {
    Chart chart(3);
    struct Change {
        int code;
        bool onMessageThread;
        int end;
    };
    std::vector<Change> changes;

    // A new overlay whose security has no bars: it shows nothing, told on the message thread.
    CShapeOverlay_Data empty(&chart.range, &chart.main, chart.service);
    empty.setCode("SZ000002");
    empty.changeSignal.connect([&](int code) {
        changes.push_back({code, juce::MessageManager::existsAndIsCurrentThread(), empty.getEndIndex()});
    });
    empty.subscribeAll();
    std::thread([&] { chart.service->answer(empty.getSubscriptionId(), {}); }).join();
    EXPECT_TRUE(changes.empty());
    deliverPostedMessages();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].code, kline::windowChanged);
    EXPECT_TRUE(changes[0].onMessageThread);
    EXPECT_EQ(changes[0].end, -1);

    // An overlay with bars keeps window and range while an empty reply is on its way, and after.
    chart.loadOverlay(3);
    ASSERT_EQ(chart.overlay.getEndIndex(), 2);
    double maxBefore = 0, minBefore = 0;
    chart.overlay.getRange(maxBefore, minBefore);
    chart.overlay.subscribeAll();
    std::thread([&] { chart.service->answer(chart.overlay.getSubscriptionId(), {}); }).join();
    double max = 0, min = 0;
    chart.overlay.getRange(max, min);
    EXPECT_EQ(chart.overlay.getEndIndex(), 2);
    EXPECT_EQ(max, maxBefore);
    deliverPostedMessages();
    EXPECT_EQ(chart.overlay.getEndIndex(), 2);
    EXPECT_EQ(chart.overlay.getSize(), 3);
}

TEST(OverlayThreads, PushesDuringHandOversAreNeverLostAndNeverShowNoBars) {
    // The data module's thread merges pushes of the newest bar while the message thread hands
    // them over: the last push always arrives, and readers never see an empty overlay.
    Chart chart(5);
    chart.loadOverlay(5);
    std::vector<int> sizesSeen;
    chart.overlay.changeSignal.connect([&](int) { sizesSeen.push_back(chart.overlay.getSize()); });

    constexpr int pushes = 400;
    const double lastClose = 5.5 + pushes * 0.01;
    std::atomic<bool> done{false};
    std::thread pusher([&] {
        for (int i = 1; i <= pushes; ++i) {
            BarRun push = bars("SH000001", 5, 1);
            push[0].ShouPanJia = 5.5 + i * 0.01;
            chart.service->answer(chart.overlay.getSubscriptionId(), push);
        }
        done = true;
    });
    const bool settled = runMessagesUntil([&] {
        _KLINEDATA last{};
        return done.load() && chart.overlay.getBar(4, last) && last.ShouPanJia == lastClose;
    });
    pusher.join();
    EXPECT_TRUE(settled) << "the last push was not handed over";
    ASSERT_FALSE(sizesSeen.empty());
    for (const int size : sizesSeen)
        EXPECT_EQ(size, 5);
}

}  // namespace
