// The K-line model: subscriptions, replies merged on the data module's side and handed over to
// the message thread, previous closes, history pages, which reply counts for which request,
// and the model's own bar operations.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <thread>

#include "kline/model/k_data.h"
#include "support/kline_test_support.h"

namespace {

using kline_test::bars;
using kline_test::deliverPostedMessages;
using kline_test::FakeKLineService;
using kline_test::timesOf;

// Prices are made from the times: the bar at time t opens at t, closes at t + 0.5 and has its high
// at t + 1.5 and its low at t - 1. Starting at 1000 leaves room for pages of older bars with times
// above 0.
constexpr std::int64_t kFirst = 1000;  // time of the oldest bar the tests answer with

// Gives each test a model of SH600000 with a view of 100 bars, on a fake service that records
// requests and answers only when told to. Replies go in through the service and take effect in the
// model once the posted messages are delivered, so tests read the model after that step. The
// change codes the model signals are collected in order.
class KDataTest : public ::testing::Test {
protected:
    // One test also calls this by hand to get a fresh model. The service and the codes collected
    // so far then stay, so ids and requests go on from the earlier ones. The listener is connected
    // last, which keeps signals of the setup itself out of the list.
    void SetUp() override {
        service->codeTable = {"SH600000", "SH600004", "SZ000001"};
        model = std::make_unique<CK_Data>(nullptr, service);
        model->setDefaultCount(100);
        model->setCode("SH600000");
        connection = model->changeSignal.connect([this](int code) { codes.push_back(code); });
    }

    // Subscribes n bars and answers with `count` bars from kFirst on; the subscription's id.
    int subscribeWith(int n, int count) {
        model->subscribe(n);
        // The id exists only once the model has subscribed, and it changes with every
        // subscription, so it is read from the newest request.
        const int id = service->last("subscribe").id;
        service->answer(id, bars("SH600000", kFirst, count));
        deliverPostedMessages();
        return id;
    }

    // Declared before the model and so destroyed after it, which lets the model still cancel its
    // subscription as it ends.
    std::shared_ptr<FakeKLineService> service = std::make_shared<FakeKLineService>();
    std::unique_ptr<CK_Data> model;
    std::vector<int> codes;
    // Declared last and so destroyed first: the listener is gone before the list it writes to and
    // before the model that signals.
    boost::signals2::scoped_connection connection;
};

// Bars a damaged reply made (a price that cannot be, a negative volume) are left out, so that no
// range, box or marker of the chart reads them; the sound bars of the same reply stay.
TEST_F(KDataTest, BarsADamagedReplyMadeAreLeftOut) {
    model->subscribe(100);
    auto run = bars("SH600000", kFirst, 6);
    run[1].ZuiDiJia = -1e16;
    run[2].ShouPanJia = std::nan("");
    run[3].ZuiGaoJia = 36028797018963968.0;  // 2^55, the largest packed mantissa
    run[4].ChengJiaoLiang = -100;
    service->answer(service->last("subscribe").id, run);
    deliverPostedMessages();
    // Bars 1 to 4 are each damaged in one field, which is enough to drop the whole bar. Bars 0 and
    // 5 remain and set the range: the high of the last is 1005 + 1.5 and the low of the first 1000
    // - 1.
    ASSERT_EQ(model->getSize(), 2);
    EXPECT_EQ(model->getBarTime(0), kFirst);
    EXPECT_EQ(model->getBarTime(1), kFirst + 5);
    double max = 0, min = 0;
    model->getRange(max, min);
    EXPECT_EQ(max, kFirst + 6.5);
    EXPECT_EQ(min, kFirst - 1);
}

// On an index's chart a bar beyond a hundredfold of the previous close its code table gives,
// either way, cannot be the index's (an index is never adjusted as a share's history is) and is
// left out as a damaged one is, the next bar's previous close then the last bar kept; a share's
// chart keeps the same bars.
TEST_F(KDataTest, AnIndexsChartLeavesOutBarsThatCannotBeItsOwn) {
    struct Case {
        const char* what;
        // 0 stands for an index and 1 for a share, as the two cases below use them.
        decltype(ObjInfo::Type) type;
        std::vector<std::int64_t> kept;
        std::vector<double> previousCloses;
    };
    const Case cases[] = {
        {"an index", 0, {kFirst, kFirst + 3, kFirst + 4, kFirst + 5}, {kFirst, kFirst + 0.5, kFirst + 3.5, 11.5}},
        {"a share", 1, {kFirst, kFirst + 1, kFirst + 2, kFirst + 3, kFirst + 4, kFirst + 5},
         {kFirst, kFirst + 0.5, 7.36, 2e5 + 0.5, kFirst + 3.5, 11.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service->securityType = c.type;
        // With a previous close of 1000 an index's bars may lie between 10 and 100000. The bar at
        // 7.35 and the one at 2e5 fall outside, while the one whose low is exactly 10 is kept.
        // Type and close are set before setCode, so that they are in place when the model looks
        // the security up.
        service->prevClose = 1000;
        model->setCode(c.type == 0 ? "SH600004" : "SZ000001");
        model->subscribe(100);
        auto run = bars(model->getCode().toStdString(), kFirst, 6);
        // A share's prices, one beyond a hundredfold, and one whose low (10) stands at the
        // index's lowest bound.
        run[1] = kline_test::bar(run[1].Obj, kFirst + 1, 7.35, 7.36);
        run[2] = kline_test::bar(run[2].Obj, kFirst + 2, 2e5, 2e5 + 0.5);
        run[4] = kline_test::bar(run[4].Obj, kFirst + 4, 11.0, 11.5);
        service->answer(service->last("subscribe").id, run);
        deliverPostedMessages();
        std::vector<std::int64_t> kept;
        std::vector<double> previousCloses;
        for (int i = 0; i < model->getSize(); ++i) {
            kept.push_back(model->getBarTime(i));
            // For the index, the bar at kFirst + 3 follows the one at kFirst directly, so its
            // previous close is kFirst + 0.5 and not the 2e5 + 0.5 of a bar that was left out.
            previousCloses.push_back(model->getValue(i, "ZuoShouPanJia"));
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(previousCloses, c.previousCloses);
    }
}

TEST_F(KDataTest, FirstReplyShowsTheNewestBarsWithHistoryLeftOfThem) {
    subscribeWith(100, 460);
    const auto request = service->last("subscribe");
    EXPECT_EQ(request.code, "SH600000");
    EXPECT_EQ(request.period, 6);
    EXPECT_EQ(request.right, 1);
    // A view of 100 bars asks for 360 more, so that there is something to scroll into. The window
    // then covers the last 100 of the 460: 360 to 459.
    EXPECT_EQ(request.count, 460);
    EXPECT_EQ(model->getSize(), 460);
    EXPECT_EQ(model->getBeginIndex(), 360);
    EXPECT_EQ(model->getEndIndex(), 459);
    EXPECT_EQ(model->getCount(), 100);
    EXPECT_FALSE(model->hasNoMoreHistory());
    EXPECT_EQ(codes, std::vector<int>{2});
    double max = 0, min = 0;
    model->getRange(max, min);
    // The range covers the window only. Prices rise with time, so the newest bar has the highest
    // high and bar 360 the lowest low; the older bars to the left would give a lower minimum.
    EXPECT_EQ(max, kFirst + 459 + 1.5);
    EXPECT_EQ(min, kFirst + 360 - 1.0);
}

TEST_F(KDataTest, AFirstReplyShorterThanTheCountShowsAllBarsAndEndsHistory) {
    subscribeWith(100, 50);
    EXPECT_EQ(model->getBeginIndex(), 0);
    EXPECT_EQ(model->getEndIndex(), 49);
    // Fewer bars than the view wants means that the series has no older ones, so scrolling left
    // must not send a page request.
    EXPECT_TRUE(model->hasNoMoreHistory());
    model->scroll(true, 10);
    EXPECT_TRUE(service->requestsOf("page").empty());
}

TEST_F(KDataTest, PushesReplaceTheLastBarOrFollowIt) {
    const int id = subscribeWith(100, 460);
    BarRun replaced = bars("SH600000", kFirst + 459, 1);
    replaced[0].ShouPanJia = 7.25;
    service->answer(id, replaced);
    deliverPostedMessages();
    EXPECT_EQ(model->getSize(), 460);
    EXPECT_EQ(model->getBars().back().ShouPanJia, 7.25);
    // Where the bars begin to differ from before, which lets values derived from them be kept for
    // the bars to the left.
    EXPECT_EQ(model->getFirstChangedIndex(), 459);

    service->answer(id, bars("SH600000", kFirst + 460, 1));
    deliverPostedMessages();
    EXPECT_EQ(model->getSize(), 461);
    // Taken from the pushed close of 7.25 and not from the 1459.5 that the first reply had for
    // that bar.
    EXPECT_EQ(model->getBars().back().ZuoShouPanJia, 7.25);
    EXPECT_EQ(model->getEndIndex(), 460);
    // The window ended at the newest bar, so it follows the new one and keeps its width: 360 to
    // 459 becomes 361 to 460.
    EXPECT_EQ(model->getBeginIndex(), 361);
    EXPECT_EQ(codes, (std::vector<int>{2, 2, 2}));
}

TEST_F(KDataTest, APushWhileScrolledAwayChangesTheBarsButNotTheWindow) {
    const int id = subscribeWith(100, 1000);
    ASSERT_TRUE(model->scroll(true, 200));
    // Forgets the signals of loading and scrolling, so that the check below sees only what the
    // push causes.
    codes.clear();
    service->answer(id, bars("SH600000", kFirst + 1000, 1));
    deliverPostedMessages();
    EXPECT_EQ(model->getSize(), 1001);
    // The window went from 900 to 999 down to 700 to 799 by the scroll. The new bar has index
    // 1000, out of view, so the window stays and no change is signalled.
    EXPECT_EQ(model->getBeginIndex(), 700);
    EXPECT_EQ(model->getEndIndex(), 799);
    EXPECT_TRUE(codes.empty());
}

TEST_F(KDataTest, ScrollingLeftWaitsForAPageAndMovesWhenItHasCome) {
    subscribeWith(100, 460);
    // False because the move has not happened yet: the model asks for a page that ends at its
    // oldest bar and keeps the window until the page is in.
    EXPECT_FALSE(model->scroll(true, 100));
    const auto page = service->last("page");
    EXPECT_EQ(page.endTime, kFirst);
    EXPECT_EQ(page.count, 100);
    EXPECT_EQ(model->getBeginIndex(), 360);
    // The page's last bar is the oldest stored one.
    service->answer(page.id, bars("SH600000", kFirst - 99, 100));
    deliverPostedMessages();
    // The page shares one bar with those held, so 100 bars add 99 to the 460.
    EXPECT_EQ(model->getSize(), 559);
    // Bar 99 was the oldest before the page and had no bar to take a previous close from; now that
    // one stands in front of it, the value has to be set anew.
    EXPECT_EQ(model->getBars()[99].ZuoShouPanJia, model->getBars()[98].ShouPanJia);
    // The 99 new bars shift every index up and the waiting scroll then moves left by 100: 360 + 99
    // - 100 = 359.
    EXPECT_EQ(model->getBeginIndex(), 359);
    EXPECT_EQ(model->getEndIndex(), 458);
    EXPECT_EQ(model->getBarTime(model->getBeginIndex()), kFirst + 260);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 4);
}

TEST_F(KDataTest, AnIdenticalPageRequestGoesOutOnce) {
    subscribeWith(100, 460);
    // A request counts as the same when both end time and count match, so 201 bars up to the same
    // time go out again. An end time of 0 is refused, which leaves two pages sent.
    EXPECT_TRUE(model->requestHistory(kFirst, 200));
    EXPECT_FALSE(model->requestHistory(kFirst, 200));
    EXPECT_TRUE(model->requestHistory(kFirst, 201));
    EXPECT_FALSE(model->requestHistory(0, 5));
    EXPECT_EQ(service->requestsOf("page").size(), 2u);
}

TEST_F(KDataTest, RepliesCountOnlyForTheRequestThatAsked) {
    struct Case {
        const char* name;
        // Changes one part of what identifies the series. Each such change must make the requests
        // made before it void.
        std::function<void(CK_Data&)> change;
    };
    const Case cases[] = {
        {"another security", [](CK_Data& m) { m.setCode("SH600004"); }},
        {"another period", [](CK_Data& m) { m.setPeriod(5); }},
        {"another adjustment", [](CK_Data& m) { m.setRight(2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so that no bars or pending page of the case before are
        // left.
        SetUp();
        const int oldSubscription = subscribeWith(100, 460);
        // Leaves a page request open, so that both kinds of late reply can be tried after the
        // change.
        model->scroll(true, 100);
        const int oldPage = service->last("page").id;

        c.change(*model);
        // The setters do not subscribe by themselves; the owner does, and only the replies to this
        // request may count from here on.
        model->subscribe(100);
        const int newSubscription = service->last("subscribe").id;
        const auto code = model->getCode().toStdString();
        const int period = model->getPeriod();
        // Late replies of the old requests, in the new code and period so only the id tells.
        service->answer(oldSubscription, bars(code, 5000, 10), period);
        service->answer(oldPage, bars(code, 4000, 10), period);
        service->answer(oldPage, {}, period);
        deliverPostedMessages();
        // Had either late run been taken, its 10 bars would show here. The empty page must be
        // ignored too, as an empty reply to a current page request ends the paging.
        EXPECT_EQ(model->getSize(), 0);
        EXPECT_FALSE(model->hasNoMoreHistory()) << "a late empty reply ended the new series' paging";

        service->answer(newSubscription, bars(code, kFirst, 460), period);
        deliverPostedMessages();
        EXPECT_EQ(model->getSize(), 460);
        EXPECT_FALSE(model->hasNoMoreHistory());
    }
}

TEST_F(KDataTest, APageReplacedByANewerOneNoLongerCounts) {
    subscribeWith(100, 460);
    model->zoomOut();  // asks for 30 older bars
    const int zoomPage = service->last("page").id;
    // Only one page is awaited at a time, so this request takes the place of the one the zoom
    // made.
    model->scroll(true, 100);
    const int scrollPage = service->last("page").id;
    ASSERT_NE(zoomPage, scrollPage);
    service->answer(zoomPage, bars("SH600000", kFirst - 30, 31));
    deliverPostedMessages();
    // The zoom's page fits the bars held and would have made them 490, but its id is no longer the
    // awaited one.
    EXPECT_EQ(model->getSize(), 460);
    service->answer(scrollPage, bars("SH600000", kFirst - 99, 100));
    deliverPostedMessages();
    EXPECT_EQ(model->getSize(), 559);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 4);
}

TEST_F(KDataTest, RepliesOfAnotherCodeOrPeriodAreDropped) {
    const int id = subscribeWith(100, 460);
    // Each of the two runs would append a bar and make 461. The first has the right id but another
    // code, the second the right code but another period, so the id alone is not enough.
    service->answer(id, bars("SH600004", kFirst + 460, 1));
    service->answer(id, bars("SH600000", kFirst + 460, 1), 5);
    deliverPostedMessages();
    EXPECT_EQ(model->getSize(), 460);
}

TEST_F(KDataTest, AReplyThatComesBackAtOnceIsKept) {
    std::thread answering;
    // Runs while the model is still inside its call to subscribe, so the reply may arrive on the
    // other thread before the model has stored the id. Such a reply must be kept until the id is
    // known.
    service->onSubscribe = [&](int id) {
        answering = std::thread([this, id] { service->answer(id, bars("SH600000", kFirst, 460)); });
    };
    model->subscribe(100);
    // Makes sure that the answer has been handed in before the messages are delivered; the thread
    // object must also be joined before it is destroyed.
    answering.join();
    deliverPostedMessages();
    EXPECT_EQ(model->getSize(), 460);
}

TEST_F(KDataTest, SubscribingAgainCancelsTheLiveSubscriptionFirst) {
    model->subscribe(100);
    const int first = service->last("subscribe").id;
    model->setPeriod(model->getPeriod());  // the same period: nothing changes
    model->subscribe(100);
    model->setRight(model->getRight());
    model->subscribe(100);
    // Three calls to subscribe, with setters between them that change nothing, may leave only the
    // newest subscription alive; otherwise pushes would come in more than once.
    ASSERT_EQ(service->liveSubscriptions().size(), 1u);
    EXPECT_EQ(service->liveSubscriptions().front(), service->last("subscribe").id);
    ASSERT_FALSE(service->unsubscribed().empty());
    EXPECT_EQ(service->unsubscribed().front(), first);
}

TEST_F(KDataTest, RefusesAPeriodOutsideTheTable) {
    subscribeWith(100, 460);
    // The last value, 65542, has 6 in its low 16 bits, so it would look like a valid period if it
    // were narrowed before the check.
    for (const int period : {-1, 9, 6 + 65536}) {
        model->setPeriod(period);
        EXPECT_EQ(model->getPeriod(), 6);
        EXPECT_EQ(model->getSize(), 460);
    }
    // A refused period must also leave the running subscription alone, or the chart would stop
    // getting pushes.
    EXPECT_TRUE(service->unsubscribed().empty());
}

TEST_F(KDataTest, AChangedAdjustmentClearsAndWaitsForTheOwnerToSubscribe) {
    subscribeWith(100, 460);
    model->setRight(0);
    EXPECT_EQ(model->getRight(), 0);
    EXPECT_EQ(model->getSize(), 0);
    // The wanted bars are those of a view of 100 once more (160), so the clearing keeps the count
    // while it drops bars and subscription.
    EXPECT_EQ(model->getViewInfo().wantedBars, 160);
    EXPECT_EQ(service->liveSubscriptions().size(), 0u);
    model->subscribe(100);
    EXPECT_EQ(service->last("subscribe").right, 0);
}

TEST_F(KDataTest, GivesTheNamedFieldsOfABar) {
    BarRun run = bars("SH600000", kFirst, 2);
    run[1].ChengJiaoE = 12345.5;
    run[1].ChengJiaoLiang = 700;
    model->subscribe(100);
    service->answer(service->last("subscribe").id, run);
    deliverPostedMessages();
    struct Case {
        const char* field;
        int index;
        double expected;
    };
    // The names are those getValue knows, which are not always the bar's own: the amount stored in
    // ChengJiaoE is read as ChengJiaoJinE, and the field's own name gives -DBL_MAX. So does an
    // index before the first or after the last bar.
    const Case cases[] = {
        {"ShiJian", 1, kFirst + 1.0},      {"KaiPanJia", 1, kFirst + 1.0},    {"ZuiGaoJia", 1, kFirst + 2.5},
        {"ZuiDiJia", 1, kFirst + 0.0},     {"ShouPanJia", 1, kFirst + 1.5},   {"ZuoShouPanJia", 1, kFirst + 0.5},
        {"ChengJiaoJinE", 1, 12345.5},     {"ChengJiaoLiang", 1, 700.0},      {"ChengJiaoE", 1, -DBL_MAX},
        {"ShouPanJia", 2, -DBL_MAX},       {"ShouPanJia", -1, -DBL_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->getValue(c.index, c.field), c.expected) << c.field << " " << c.index;
}

TEST_F(KDataTest, WidensAFlatRangeAndSkipsMissingPrices) {
    BarRun flat = bars("SH600000", kFirst, 5);
    for (auto& b : flat) {
        b.ZuiGaoJia = 10.0;
        b.ZuiDiJia = 10.0;
    }
    flat[0].ZuiGaoJia = -DBL_MAX;  // a missing price is no price
    double max = 0, min = 0;
    model->calcRange(BarSequence(flat.begin(), flat.end()), 0, 4, max, min);
    // With all prices at 10 the range would have no height, so it is widened by a fifth each way.
    // The odd digits come from the float factors 1.2f and 0.8f being multiplied as doubles.
    EXPECT_DOUBLE_EQ(max, 12.000000476837158);
    EXPECT_DOUBLE_EQ(min, 8.000000119209290);
    int maxIndex = 0, minIndex = 0;
    model->getExtremeIndexes(maxIndex, minIndex);
    // Both are 1 although bar 0 has a valid low of 10: a bar that lacks one price counts for
    // neither extreme. Among the equal bars that remain, the first is taken.
    EXPECT_EQ(maxIndex, 1);
    EXPECT_EQ(minIndex, 1);
}

// Pushes in a row, each checked against a reading of the window's bars afresh: the kept extremes
// must give way when their bar changed, left the view or was outdone, and stay first of equals.
TEST_F(KDataTest, PushedBarsLeaveTheRangeAFreshReadingGives) {
    const int id = subscribeWith(100, 460);  // bars 360..459 shown, rising: the newest is highest
    struct Push {
        const char* what;
        std::int64_t time;
        double high;
        double low;
    };
    // The order matters, as each push builds on the ones before. The first lowers bar 459 to a
    // high of 1300, so bar 458 takes over with 1459.5. Later, bars 459 and 461 both reach 1900 and
    // the earlier one counts, until its fall passes the maximum on to bar 461.
    const Push pushes[] = {
        {"the highest, newest bar falls back", kFirst + 459, kFirst + 300.0, kFirst + 299.0},
        {"the newest bar rises to the top again", kFirst + 459, kFirst + 900.0, kFirst + 450.0},
        {"a new bar moves the lowest out of view", kFirst + 460, kFirst + 470.0, kFirst + 461.0},
        {"a new bar as high as the highest", kFirst + 461, kFirst + 900.0, kFirst + 462.0},
        {"the highest bar, not the newest, falls", kFirst + 459, kFirst + 460.0, kFirst + 450.0},
        {"an older bar drops under the lowest", kFirst + 400, kFirst + 401.0, 0.5},
        {"the newest bar without a high", kFirst + 461, -DBL_MAX, kFirst + 462.0},
        {"a new bar as low as the lowest", kFirst + 462, kFirst + 470.0, 0.5},
    };
    // A model of its own for the fresh reading: calcRange also stores the extremes it finds, and
    // on the model under test that would overwrite the kept ones that are to be checked.
    CK_Data reader(nullptr, std::make_shared<FakeKLineService>());
    for (const auto& push : pushes) {
        BarRun run = bars("SH600000", push.time, 1);
        run[0].ZuiGaoJia = push.high;
        run[0].ZuiDiJia = push.low;
        service->answer(id, run);
        deliverPostedMessages();
        const BarSequence copy = model->getBars();
        double max = 0, min = 0, freshMax = 0, freshMin = 0;
        model->getRange(max, min);
        reader.calcRange(copy, model->getBeginIndex(), model->getEndIndex(), freshMax, freshMin);
        int maxIndex = 0, minIndex = 0, freshMaxIndex = 0, freshMinIndex = 0;
        model->getExtremeIndexes(maxIndex, minIndex);
        reader.getExtremeIndexes(freshMaxIndex, freshMinIndex);
        EXPECT_EQ(max, freshMax) << push.what;
        EXPECT_EQ(min, freshMin) << push.what;
        EXPECT_EQ(maxIndex, freshMaxIndex) << push.what;
        EXPECT_EQ(minIndex, freshMinIndex) << push.what;
    }
}

TEST_F(KDataTest, TellsTheDirectionOfABar) {
    BarRun run;
    run.push_back(kline_test::bar("SH600000", 1, 10.0, 10.5));  // close above open
    run.push_back(kline_test::bar("SH600000", 2, 10.5, 10.0));  // open above close
    run.push_back(kline_test::bar("SH600000", 3, 10.0, 10.0));  // previous close 10.0, not above
    run.push_back(kline_test::bar("SH600000", 4, 9.8, 9.8));    // previous close 10.0 above
    model->subscribe(100);
    service->answer(service->last("subscribe").id, run);
    deliverPostedMessages();
    EXPECT_EQ(model->barDirection(0), 1);
    EXPECT_EQ(model->barDirection(1), -1);
    // Open and close are equal here, so the previous close decides: the bar counts as falling only
    // if that close is higher, and an equal one still counts as rising.
    EXPECT_EQ(model->barDirection(2), 1);
    EXPECT_EQ(model->barDirection(3), -1);
    // An index past the last bar gives 0, which is neither direction.
    EXPECT_EQ(model->barDirection(4), 0);
}

TEST_F(KDataTest, FindsTimesAndCopiesRanges) {
    subscribeWith(100, 10);
    EXPECT_EQ(model->timeAtOffset(kFirst + 5, 2), kFirst + 7);
    // An offset beyond either end stops at the first or last bar: 5 - 9 gives bar 0, and 5 + 20
    // gives bar 9. A time that no bar has comes back unchanged.
    EXPECT_EQ(model->timeAtOffset(kFirst + 5, -9), kFirst);
    EXPECT_EQ(model->timeAtOffset(kFirst + 5, 20), kFirst + 9);
    EXPECT_EQ(model->timeAtOffset(77, 1), 77);
    BarSequence out;
    model->copyRange(out, 3, 5);
    EXPECT_EQ(timesOf(out), (std::vector<std::int64_t>{kFirst + 3, kFirst + 4, kFirst + 5}));
    // Both ends are inclusive and the last bar is 9, so 10 is out of range. The call is refused
    // and not cut short: the output keeps its three bars, where a cut range would have given five.
    model->copyRange(out, 5, 10);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(model->copyBars(out), 10);
}

TEST_F(KDataTest, ClearingForgetsBarsHistoryStateAndSavedWindows) {
    subscribeWith(100, 1000);
    model->zoomToRange(0, 20);
    // With 1000 bars held, a scroll by 1000 reaches past the oldest from any window. Together with
    // the zoom before it, this gives clear more to forget than the bars.
    model->scroll(true, 1000);
    model->clear();
    EXPECT_EQ(model->getSize(), 0);
    EXPECT_EQ(model->getVisibleCount(), 0);
    EXPECT_FALSE(model->getZoomLevels().hasSavedWindows());
    EXPECT_EQ(model->getPendingHistory().action, 0);
    EXPECT_FALSE(model->hasNoMoreHistory());
    double max = 0, min = 0;
    model->getRange(max, min);
    // Both ends at -DBL_MAX mean that there is no range, the same state a model starts in.
    EXPECT_EQ(max, -DBL_MAX);
    EXPECT_EQ(min, -DBL_MAX);
}

}  // namespace
