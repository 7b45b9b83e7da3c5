// The window of the K-line model: scrolling, the zoom levels, zooming into a selection and
// back, widening, and the waits for older bars that some of them need.
#include <gtest/gtest.h>

#include "kline/model/k_data.h"
#include "support/kline_test_support.h"

namespace {

using kline_test::bars;
using kline_test::deliverPostedMessages;
using kline_test::FakeKLineService;

constexpr std::int64_t kOldestWindowBar = 1000;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        service->codeTable = {"SH600000"};
        model.setDefaultCount(100);
        model.setCode("SH600000");
        connection = model.changeSignal.connect([this](int code) { codes.push_back(code); });
    }

    // Subscribes 100 bars and answers with `count` bars; the window shows the newest 100.
    void load(int count) {
        model.subscribe(100);
        service->answer(service->last("subscribe").id, bars("SH600000", kOldestWindowBar, count));
        deliverPostedMessages();
    }
    // The window 500-599 of 1000 bars.
    void loadMiddleWindow() {
        load(1000);
        ASSERT_TRUE(model.scroll(true, 400));
        ASSERT_EQ(window(), (std::vector<int>{500, 599, 100}));
    }
    // Ends the history with an empty page.
    void endHistory() {
        model.requestHistory(kOldestWindowBar, 1);
        service->answer(service->last("page").id, {});
        deliverPostedMessages();
        ASSERT_TRUE(model.hasNoMoreHistory());
    }
    std::vector<int> window() const { return {model.getBeginIndex(), model.getEndIndex(), model.getCount()}; }

    std::shared_ptr<FakeKLineService> service = std::make_shared<FakeKLineService>();
    CK_Data model{nullptr, service};
    std::vector<int> codes;
    boost::signals2::scoped_connection connection;
};

TEST_F(WindowTest, TheDefaultCountIsAZoomLevel) {
    const std::vector<int> expected = {10,   20,   30,   50,   80,    100,   130,   210,   340,  550,
                                       890, 1440, 2330, 3770, 6100, 9870, 15970, 25840, 41810};
    EXPECT_EQ(model.getZoomLevels().getLevels(), expected);
    model.setDefaultCount(100);
    EXPECT_EQ(model.getZoomLevels().getLevels(), expected);
}

TEST_F(WindowTest, ZoomingInNarrowsTheMiddleWindowFromBothSides) {
    loadMiddleWindow();
    EXPECT_TRUE(model.zoomIn());
    EXPECT_EQ(window(), (std::vector<int>{510, 589, 80}));
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 1);
}

TEST_F(WindowTest, ZoomingInKeepsTheNewestBarOrTheCrosshairBar) {
    load(1000);
    EXPECT_TRUE(model.zoomIn());
    EXPECT_EQ(window(), (std::vector<int>{920, 999, 80}));

    model.zoomOut();
    ASSERT_TRUE(model.scroll(true, 400));
    ASSERT_EQ(window(), (std::vector<int>{500, 599, 100}));
    model.setCrosshairOffset(97);  // two bars left of the window's end
    EXPECT_TRUE(model.zoomIn());
    EXPECT_EQ(window(), (std::vector<int>{520, 599, 80}));
    EXPECT_EQ(model.getBeginIndex() + model.getCrosshairOffset(), 597);
}

TEST_F(WindowTest, ZoomingOutCentresTheWiderWindowAndMovesTheCrosshair) {
    loadMiddleWindow();
    model.setCrosshairOffset(10);
    EXPECT_TRUE(model.zoomOut());
    EXPECT_EQ(window(), (std::vector<int>{485, 614, 130}));
    EXPECT_EQ(model.getBeginIndex() + model.getCrosshairOffset(), 510);
}

TEST_F(WindowTest, ZoomingIntoASelectionAndOutAgainRestoresTheWindowExactly) {
    loadMiddleWindow();
    model.zoomToRange(10, 12);
    EXPECT_EQ(window(), (std::vector<int>{510, 519, 10}));
    EXPECT_TRUE(model.zoomOut());
    EXPECT_EQ(window(), (std::vector<int>{500, 599, 100}));

    // A selection that would pass the window's end moves back into it; reversed ends are the same.
    model.zoomToRange(98, 95);
    EXPECT_EQ(window(), (std::vector<int>{590, 599, 10}));
    // A zoom-in instead drops the saved window.
    model.zoomOut();
    model.zoomToRange(0, 49);
    EXPECT_TRUE(model.zoomIn());
    EXPECT_FALSE(model.getZoomLevels().hasSavedWindows());
    EXPECT_EQ(model.getCount(), 30);
}

TEST_F(WindowTest, ZoomingOutWaitsForOlderBarsWhenTooFewAreStored) {
    load(460);
    codes.clear();
    model.setCrosshairOffset(50);
    EXPECT_TRUE(model.zoomOut());
    const auto page = service->last("page");
    EXPECT_EQ(page.endTime, kOldestWindowBar);
    EXPECT_EQ(page.count, 30);
    EXPECT_EQ(window(), (std::vector<int>{360, 459, 100}));
    EXPECT_TRUE(codes.empty());

    service->answer(page.id, bars("SH600000", kOldestWindowBar - 30, 31));
    deliverPostedMessages();
    EXPECT_EQ(window(), (std::vector<int>{360, 489, 130}));
    EXPECT_EQ(model.getBarTime(model.getBeginIndex() + model.getCrosshairOffset()), kOldestWindowBar + 410);
    EXPECT_EQ(model.getZoomLevels().getLevel(), 6);
    EXPECT_EQ(codes, std::vector<int>{3});
}

TEST_F(WindowTest, WithoutMoreHistoryZoomingOutWidensAtOnce) {
    load(460);
    endHistory();
    codes.clear();
    EXPECT_TRUE(model.zoomOut());
    EXPECT_EQ(window(), (std::vector<int>{330, 459, 130}));
    EXPECT_EQ(codes, std::vector<int>{1});
}

TEST_F(WindowTest, ScrollingStopsAtBothEnds) {
    load(460);
    endHistory();
    EXPECT_TRUE(model.scroll(true, 400));
    EXPECT_EQ(window(), (std::vector<int>{0, 59, 100}));
    EXPECT_TRUE(model.scroll(false, 1000));
    EXPECT_EQ(window(), (std::vector<int>{360, 459, 100}));
    EXPECT_TRUE(model.scroll(false, 5));
    EXPECT_EQ(window(), (std::vector<int>{360, 459, 100}));
}

TEST_F(WindowTest, AnEmptyPageEndsTheHistoryAndTheScrollUsesWhatIsLoaded) {
    load(460);
    EXPECT_FALSE(model.scroll(true, 100));
    service->answer(service->last("page").id, {});
    deliverPostedMessages();
    EXPECT_TRUE(model.hasNoMoreHistory());
    EXPECT_EQ(window(), (std::vector<int>{260, 359, 100}));
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 4);
}

// A placed page is forgotten: its record no longer stands for the window of its request, so a
// late second reply of it moves nothing, and the next scroll near the oldest bar asks again.
TEST_F(WindowTest, APlacedPageIsForgottenAndALateReplyOfItMovesNothing) {
    load(460);
    ASSERT_FALSE(model.scroll(true, 100));
    const auto page = service->last("page");
    const auto older = bars("SH600000", kOldestWindowBar - 200, 200);
    service->answer(page.id, older);
    deliverPostedMessages();
    ASSERT_EQ(window(), (std::vector<int>{460, 559, 100}));
    EXPECT_EQ(model.getPendingHistory().action, 0);

    ASSERT_TRUE(model.scroll(false, 50));
    service->answer(page.id, older);
    deliverPostedMessages();
    EXPECT_EQ(window(), (std::vector<int>{510, 609, 100})) << "the late reply took the window back";

    EXPECT_FALSE(model.scroll(true, 200));
    ASSERT_EQ(service->requestsOf("page").size(), 2u);
    EXPECT_EQ(service->last("page").endTime, kOldestWindowBar - 200);
    EXPECT_EQ(model.getPendingHistory().action, kline::scrolledAfterPage);
}

TEST_F(WindowTest, WideningOnTheLeftWaitsOnlyNearTheOldestBars) {
    load(1000);
    ASSERT_TRUE(model.scroll(true, 538));
    ASSERT_EQ(model.getBeginIndex(), 362);
    model.extendRange(1, 0);
    EXPECT_EQ(window(), (std::vector<int>{361, 461, 101}));
    EXPECT_TRUE(service->requestsOf("page").empty());

    // At 361 the widening waits for a page, then widens by the page's bars.
    model.extendRange(1, 1);
    EXPECT_EQ(window(), (std::vector<int>{361, 461, 101}));
    const auto page = service->last("page");
    ASSERT_EQ(page.endTime, kOldestWindowBar);
    service->answer(page.id, bars("SH600000", kOldestWindowBar - 50, 51));
    deliverPostedMessages();
    EXPECT_EQ(window(), (std::vector<int>{410, 512, 103}));
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 5);
}

TEST_F(WindowTest, TheZoomLevelNeverLeavesTheList) {
    load(1000);
    auto& levels = model.getZoomLevels();
    // Smaller than the smallest level after a widening: a zoom-in shows the smallest level.
    while (model.zoomIn()) {
    }
    ASSERT_EQ(model.getCount(), 10);
    endHistory();
    model.extendRange(5, 0);
    ASSERT_EQ(model.getCount(), 15);
    EXPECT_TRUE(model.zoomIn());
    EXPECT_EQ(model.getCount(), 10);
    EXPECT_EQ(levels.getLevel(), 0);
    EXPECT_FALSE(model.zoomIn());

    // More than the largest level: the level is the last one, a zoom-out is refused.
    levels.setLevelFor(50000);
    EXPECT_EQ(levels.getLevel(), static_cast<int>(levels.getLevels().size()) - 1);
    EXPECT_EQ(levels.nextLevelCount(), 41810);
    model.subscribe(50000);
    EXPECT_EQ(levels.getLevel(), static_cast<int>(levels.getLevels().size()) - 1);
}

}  // namespace
