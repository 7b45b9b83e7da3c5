// The K-line model with replies arriving on another thread while the message thread works:
// every run is merged and handed over, and a model destroyed while replies are being delivered
// is never reached by them. These tests also run under ThreadSanitizer (tools/tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kline/model/k_data.h"
#include "support/kline_test_support.h"

namespace {

using kline_test::bars;
using kline_test::FakeKLineService;
using kline_test::runMessagesUntil;

constexpr std::int64_t kOldestThreadBar = 100000;

TEST(KDataThreads, RunsFromTheDataThreadAllReachTheMessageThreadsBars) {
    auto service = std::make_shared<FakeKLineService>();
    service->codeTable = {"SH600000"};
    CK_Data model(nullptr, service);
    model.setDefaultCount(100);
    model.setCode("SH600000");
    model.subscribe(100);
    const int subscription = service->last("subscribe").id;

    // While the data thread pushes, the message thread scrolls left once, which asks for a page.
    std::atomic<bool> pushed{false};
    std::thread data([&] {
        service->answer(subscription, bars("SH600000", kOldestThreadBar, 460));
        for (int i = 0; i < 300; ++i) {
            // Each bar is pushed twice: first in progress, then finished.
            BarRun inProgress = bars("SH600000", kOldestThreadBar + 460 + i, 1);
            inProgress[0].ShouPanJia -= 0.25;
            service->answer(subscription, inProgress);
            service->answer(subscription, bars("SH600000", kOldestThreadBar + 460 + i, 1));
        }
        pushed = true;
    });
    ASSERT_TRUE(runMessagesUntil([&] { return model.getSize() >= 460; }));
    model.scroll(true, 400);
    ASSERT_TRUE(runMessagesUntil([&] { return !service->requestsOf("page").empty(); }));
    const auto page = service->last("page");
    std::thread pager([&] { service->answer(page.id, bars("SH600000", page.endTime - 999, 1000)); });

    ASSERT_TRUE(runMessagesUntil([&] { return pushed && model.getSize() == 760 + 999; }));
    data.join();
    pager.join();
    kline_test::deliverPostedMessages();

    const auto& all = model.getBars();
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i].ShiJian, kOldestThreadBar - 999 + static_cast<std::int64_t>(i)) << i;
        ASSERT_EQ(all[i].ShouPanJia, static_cast<double>(all[i].ShiJian) + 0.5) << i;
        if (i > 0) {
            ASSERT_EQ(all[i].ZuoShouPanJia, all[i - 1].ShouPanJia) << i;
        }
    }
    EXPECT_EQ(model.getEndIndex() - model.getBeginIndex() + 1, 100);
}

TEST(KDataThreads, AReplyBeingDeliveredNeverReachesADestroyedModel) {
    for (int round = 0; round < 20; ++round) {
        auto service = std::make_shared<FakeKLineService>();
        service->codeTable = {"SH600000"};
        auto model = std::make_unique<CK_Data>(nullptr, service);
        model->setCode("SH600000");
        model->subscribe(100);
        // The data module holds the receiver while it delivers, so it outlives the model.
        const auto receiver = service->receiverOf(service->last("subscribe").id);
        ASSERT_NE(receiver, nullptr);
        const int id = service->last("subscribe").id;
        const BarRun run = bars("SH600000", kOldestThreadBar, 50);

        std::atomic<bool> started{false};
        std::atomic<bool> stop{false};
        std::thread data([&] {
            while (!stop) {
                receiver->recv(id, RequestKind::KlineBars, 6, reinterpret_cast<const char*>(run.data()),
                               static_cast<int>(run.size() * sizeof(_KLINEDATA)));
                receiver->recv(id, RequestKind::KlineBars, 6, nullptr, 0);
                started = true;
            }
        });
        while (!started)
            std::this_thread::yield();
        model.reset();
        stop = true;
        data.join();
        // Messages posted before the model went are dropped by the message loop.
        kline_test::deliverPostedMessages();
    }
}

}  // namespace
