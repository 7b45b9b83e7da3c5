// An overlaid security's model: its bars aligned to the main chart's visible bars by time and its
// prices scaled so that equal moves in percent have equal heights (its threads:
// tests/kline/model/test_overlay_threads.cpp).
#include "kline/model/bar_periods.h"
#include "kline/overlay/shape_overlay_data.h"
#include "kline/view/k_view.h"
#include "support/parts_fixture.h"

namespace {

using namespace kline_test;

using OverlayDataTest = PartsTest;

// An overlay of SH000001 over the chart, subscribed and answered with the run.
struct Overlay {
    Overlay(MainChart& chart, const BarRun& run) : chart(chart) {
        data.setCode("SH000001");
        data.subscribeAll();
        chart.service->answer(data.getSubscriptionId(), run);
        deliverPostedMessages();
    }

    MainChart& chart;
    CShapeOverlay_Data data{&chart.range, &chart.model, chart.service};
};

TEST_F(OverlayDataTest, AlignsToTheMainBarsWithPlaceholdersWhereItHasNone) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> mainTimes;
        std::vector<std::int64_t> overlayTimes;
        std::vector<std::int64_t> aligned;          // 0 = placeholder
        std::vector<std::int64_t> pricesFrom;       // the overlay bar each aligned bar copies
    };
    const std::vector<Case> cases = {
        {"a missing minute", {930, 931, 932}, {930, 932}, {930, 0, 932}, {930, 932, 932}},
        {"the overlay ends early", {1, 2, 3, 4}, {1, 2}, {1, 2, 0, 0}, {1, 2, 2, 2}},
        {"overlay bars between main bars", {2, 4, 6}, {1, 2, 3, 4, 5, 6, 7}, {2, 4, 6}, {2, 4, 6}},
        {"the overlay starts late", {3, 4}, {1, 4}, {0, 4}, {4, 4}},
        {"all overlay bars older", {5, 6, 7}, {1, 2, 3}, {}, {}},
    };
    for (const auto& c : cases) {
        MainChart chart(barsAt("SH600000", c.mainTimes));
        BarRun run;
        // Each overlay bar has its time as its price, so a copy shows where it came from.
        for (const auto t : c.overlayTimes)
            run.push_back(bar("SH000001", t, static_cast<double>(t), static_cast<double>(t)));
        Overlay overlay(chart, run);

        EXPECT_EQ(overlay.data.getVisibleCount(), static_cast<int>(c.aligned.size())) << c.what;
        if (c.aligned.empty()) {
            EXPECT_EQ(overlay.data.getEndIndex(), -1) << c.what;
            double max = 0, min = 0;
            overlay.data.getRange(max, min);
            EXPECT_EQ(max, -DBL_MAX) << c.what;
            continue;
        }
        ASSERT_EQ(overlay.data.getSize(), static_cast<int>(c.aligned.size())) << c.what;
        for (int i = 0; i < overlay.data.getSize(); ++i) {
            _KLINEDATA b{};
            ASSERT_TRUE(overlay.data.getBar(i, b));
            EXPECT_EQ(b.ShiJian, c.aligned[static_cast<std::size_t>(i)]) << c.what << " bar " << i;
            EXPECT_EQ(b.ShouPanJia, static_cast<double>(c.pricesFrom[static_cast<std::size_t>(i)])) << c.what << " bar " << i;
        }
    }
}

// Week bars are stamped at the close of their latest day: when a new day begins, the week under
// way comes again under that day's stamp, to the chart and to the overlay, each in its own time.
TEST_F(OverlayDataTest, AWeekPushedUnderANewDaysStampStaysOneAlignedBar) {
    constexpr std::int64_t day = 24 * 3600;
    const std::int64_t friday = 1715929200;  // 2024-05-17 15:00 Beijing time
    const std::int64_t monday = friday + 3 * day, tuesday = monday + day;
    MainChart chart(barsAt("SH600000", {friday - 7 * day, friday, monday}), 0, kline::kWeekPeriod);
    CShapeOverlay_Data overlay(&chart.range, &chart.model, chart.service);
    overlay.setCode("SH000001");
    overlay.setPeriod(kline::kWeekPeriod);
    overlay.subscribeAll();
    const int overlayId = overlay.getSubscriptionId();
    chart.service->answer(overlayId, barsAt("SH000001", {friday - 7 * day, friday, monday}), kline::kWeekPeriod);
    deliverPostedMessages();

    chart.service->answer(overlayId, barsAt("SH000001", {tuesday}, 12), kline::kWeekPeriod);
    deliverPostedMessages();
    chart.service->answer(chart.model.getSubscriptionId(), barsAt("SH600000", {tuesday}, 11), kline::kWeekPeriod);
    deliverPostedMessages();

    ASSERT_EQ(chart.model.getSize(), 3);
    ASSERT_EQ(overlay.getSize(), 3);
    const std::int64_t expected[] = {friday - 7 * day, friday, tuesday};
    for (int i = 0; i < 3; ++i) {
        _KLINEDATA b{};
        ASSERT_TRUE(overlay.getBar(i, b));
        EXPECT_EQ(b.ShiJian, expected[i]) << "bar " << i << " is aligned, not a placeholder";
    }
    _KLINEDATA newest{};
    ASSERT_TRUE(overlay.getBar(2, newest));
    EXPECT_EQ(newest.ShouPanJia, 12.0);
}

// An overlay added right after the main chart asked for its bars again (another adjustment, as
// Ctrl+N does), before they came: its bars are aligned whichever reply comes first, also when its
// subscription went out again on a new connection before its first reply.
TEST_F(OverlayDataTest, AddedBeforeTheMainBarsItIsAlignedWhicheverReplyIsFirst) {
    const struct {
        const char* what;
        bool overlayFirst;
        bool resent;
    } cases[] = {
        {"the overlay's bars first", true, false},
        {"the main bars first", false, false},
        {"sent again, then the main bars", false, true},
    };
    const std::vector<std::int64_t> times{1, 2, 3, 4, 5, 6};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainChart chart(barsAt("SH600000", times));
        chart.model.setRight(0);
        chart.model.subscribe(chart.model.getDefaultCount());
        const int mainId = chart.model.getSubscriptionId();
        CShapeOverlay_Data overlay(&chart.range, &chart.model, chart.service);
        overlay.setCode("SH000001");
        overlay.setRight(chart.model.getRight());
        ASSERT_TRUE(overlay.subscribeAll());
        const int overlayId = overlay.getSubscriptionId();
        if (c.resent)
            chart.service->receiverOf(overlayId)->resent(overlayId);
        const auto answer = [&](bool overlayBars) {
            if (overlayBars)
                chart.service->answer(overlayId, barsAt("SH000001", times, 20));
            else
                chart.service->answer(mainId, barsAt("SH600000", times));
            deliverPostedMessages();
        };
        answer(c.overlayFirst);
        answer(!c.overlayFirst);
        EXPECT_EQ(timesOf(overlay.getAlignedBars()), times);
        EXPECT_EQ(overlay.getEndIndex(), 5);
    }
}

TEST_F(OverlayDataTest, FollowsTheMainWindowWhenItMoves) {
    MainChart chart(barsAt("SH600000", {1, 2, 3, 4, 5, 6}), 3);
    Overlay overlay(chart, barsAt("SH000001", {1, 2, 3, 4, 5, 6}, 20));
    EXPECT_EQ(timesOf(overlay.data.getAlignedBars()), (std::vector<std::int64_t>{4, 5, 6}));
    if (!chart.model.scroll(true, 2)) {
        // No older bars to be had.
        chart.service->answer(chart.service->last("page").id, {});
        deliverPostedMessages();
    }
    ASSERT_EQ(chart.model.getBeginIndex(), 1);
    EXPECT_EQ(timesOf(overlay.data.getAlignedBars()), (std::vector<std::int64_t>{2, 3, 4}));
}

TEST_F(OverlayDataTest, AddedOverOlderBarsAndLeftBehindWhenTheWindowPassesItsEnd) {
    MainChart chart(barsAt("SH600000", {1, 2, 3, 4, 5, 6}), 3);
    if (!chart.model.scroll(true, 3)) {
        chart.service->answer(chart.service->last("page").id, {});
        deliverPostedMessages();
    }
    ASSERT_FALSE(chart.model.isAtNewest());
    // The overlay's first bars come while the chart shows older bars: they are aligned all the same.
    BarRun run = barsAt("SH000001", {1, 2, 3}, 20);
    run[2].ZuiGaoJia = 30;
    Overlay overlay(chart, run);
    EXPECT_EQ(timesOf(overlay.data.getAlignedBars()), (std::vector<std::int64_t>{1, 2, 3}));
    double max = 0, min = 0;
    chart.range.getRange(max, min);
    EXPECT_DOUBLE_EQ(max, 15) << "the overlay's +50 % on the main close of 10";

    // The window moves past the overlay's last bar: it shows nothing, keeps no range, and says so.
    std::vector<int> changes;
    overlay.data.changeSignal.connect([&](int code) { changes.push_back(code); });
    ASSERT_TRUE(chart.model.scroll(false, 3));
    EXPECT_EQ(overlay.data.getEndIndex(), -1);
    EXPECT_EQ(changes, std::vector<int>{kline::windowChanged});
    overlay.data.getRange(max, min);
    EXPECT_EQ(max, -DBL_MAX);
    chart.range.getRange(max, min);
    EXPECT_DOUBLE_EQ(max, 11) << "the merged range is the main chart's own";
}

TEST_F(OverlayDataTest, EqualMovesInPercentAreDrawnAtEqualHeights) {
    // Main first close 10, overlay first close 20: the overlay's 22 stands where the main 11 does.
    MainChart chart({priced(1, 10, 10.5, 9.5, 10), priced(2, 10, 11.5, 9, 11)});
    BarRun run = {bar("SH000001", 1, 20, 20), bar("SH000001", 2, 20, 22)};
    run[0].ZuiGaoJia = 20.5;
    run[0].ZuiDiJia = 19;
    run[1].ZuiGaoJia = 23;
    run[1].ZuiDiJia = 19.5;
    Overlay overlay(chart, run);

    const juce::Rectangle<int> area(0, 0, 400, 300);
    CK_View<CK_Data> mainView(&chart.model);
    CK_View<CShapeOverlay_Data> overlayView(&overlay.data);
    mainView.setBounds(area);
    overlayView.setBounds(area);
    ASSERT_TRUE(mainView.refresh());
    ASSERT_TRUE(overlayView.refresh());

    const PriceAtBar overlayPrice{22, 1}, mainPrice{11, 1};
    juce::Point<float> overlayPoint, mainPoint;
    overlayView.pricesToPoints(&overlayPrice, &overlayPoint, 1, CK_View<CShapeOverlay_Data>::setY);
    mainView.pricesToPoints(&mainPrice, &mainPoint, 1, CK_View<CK_Data>::setY);
    EXPECT_NEAR(overlayPoint.y, mainPoint.y, 0.01f);

    // The merged range takes the overlay's moves in: its low of 19 (-5 %) reaches main 9.5 - no
    // lower than main's own 9, its high of 23 (+15 %) reaches main 11.5.
    double max = 0, min = 0;
    chart.model.getRange(max, min);
    EXPECT_DOUBLE_EQ(max, 11.5);
    EXPECT_DOUBLE_EQ(min, 9);
    overlay.data.getRange(max, min);
    EXPECT_DOUBLE_EQ(max, 23);
    EXPECT_DOUBLE_EQ(min, 18);
}

TEST_F(OverlayDataTest, FollowsTheMainModelsCountAndSubscribesEveryBar) {
    MainChart chart(barsAt("SH600000", {1, 2, 3}));
    CShapeOverlay_Data overlay(&chart.range, &chart.model, chart.service);
    overlay.setCode("SH000001");
    ASSERT_TRUE(overlay.subscribeAll());
    EXPECT_EQ(overlay.getCount(), chart.model.getCount());
    const auto request = chart.service->last("subscribe");
    EXPECT_EQ(request.code, "SH000001");
    EXPECT_EQ(request.count, CK_Data::allBars);
}

}  // namespace
