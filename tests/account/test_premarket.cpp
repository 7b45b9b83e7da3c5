// The pre-market loading against a stand-in of the data module and a clock the test sets.
#include "account_test_support.h"

#include "account/premarket/premarket_data.h"

namespace {

using namespace account_test;

// Drives the pre-market loader by hand and checks what it reports and what it lets go of. A pass
// begins with start(), which sends eight basic requests; the tests answer them through
// data.reply(), five with the first argument 0 and three with 1, and the listener copies each
// progress record for later comparison. Follow-up work happens in timerCallback(), which the tests
// call themselves: releasing the basics, asking for the members and noticing requests that are too
// old. Time moves only when a test adds seconds to data.now, so a timeout needs both a later clock
// and another tick.
class ProgressRecorder : public PreMarket_Data::Listener {
public:
    void onProgress(const ProgressInfo* info) override { records.push_back(*info); }
    void onFailed() override { ++failures; }
    int finishedRecords() const {
        return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.isFinished != 0; }));
    }
    std::vector<ProgressInfo> records;
    int failures = 0;
};

class PreMarketTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        loader = std::make_unique<PreMarket_Data>(data.requests(), data.clock());
        loader->setListener(&progress);
    }
    void TearDown() override {
        // The loader goes before the base fixture is torn down, and while the data module and the
        // listener it was given still exist.
        loader.reset();
        AccountTest::TearDown();
    }

    LoadingDataModule data;
    ProgressRecorder progress;
    std::unique_ptr<PreMarket_Data> loader;
};

TEST_F(PreMarketTest, TheEighthBasicReplyFinishesThePassAndTheMembersAreAskedFor) {
    loader->start();
    ASSERT_EQ(progress.records.size(), 1u);
    EXPECT_EQ(progress.records[0].isFirst, 1);
    EXPECT_EQ(progress.records[0].requestCount, 8);
    EXPECT_EQ(progress.records[0].isFinished, 0);
    for (int i = 0; i < 5; ++i)
        data.reply(0);
    data.failedReply(1);  // a failed reply counts like any other
    data.reply(1);
    // Five replies, the failed one and one more make seven, so the pass must still be open here.
    EXPECT_EQ(progress.finishedRecords(), 0);
    data.reply(1);
    // One record from start() and one for each of the eight replies make nine.
    ASSERT_EQ(progress.records.size(), 9u);
    EXPECT_EQ(progress.records.back().isFinished, 1);
    EXPECT_EQ(progress.records.back().isFirst, 0);
    EXPECT_STREQ(progress.records.back().text, "完成");
    EXPECT_EQ(progress.records.back().param, 3);
    EXPECT_EQ(progress.finishedRecords(), 1);

    // The finishing reply only reports; the release of the basics and the two member requests are
    // looked for after the next tick.
    loader->timerCallback();
    EXPECT_EQ(data.basicsReleased, 1);
    EXPECT_EQ(data.memberPaths(), (std::vector<std::string>{"行业/银行", "概念/芯片"}));
    // A member reply changes no count; its record says the basics are done.
    data.reply(2, 17);
    EXPECT_EQ(progress.records.back().isFinished, 1);
    loader->timerCallback();
    EXPECT_EQ(data.unsubscribed(), std::vector<int>{17});
    EXPECT_TRUE(loader->isLoading()) << "one member request is still open";
    data.reply(2, 19);
    loader->timerCallback();
    EXPECT_FALSE(loader->isLoading());
    EXPECT_EQ(progress.failures, 0);
}

TEST_F(PreMarketTest, RepliesBeforeTheCountsAreKnownAndForUnknownIdsStillCount) {
    // The data module answers while the requests are being sent.
    auto requests = data.requests();
    // All five replies arrive inside this call, before it has returned its 3, so the loader has to
    // count them without knowing the total yet.
    requests.blockLists = [this](const LoadingDataModule::Receiver&) {
        for (int i = 0; i < 5; ++i)
            data.reply(0, 777);
        return 3;
    };
    loader = std::make_unique<PreMarket_Data>(requests, data.clock());
    loader->setListener(&progress);
    loader->start();
    for (int i = 0; i < 3; ++i)
        data.reply(1, 999);
    // Five early replies and three later ones reach eight, although none carried an id the loader
    // had been given.
    EXPECT_EQ(progress.finishedRecords(), 1);
}

TEST_F(PreMarketTest, ABasicRequestUnansweredFor20SecondsFailsThePassOnce) {
    loader->start();
    for (int i = 0; i < 5; ++i)
        data.reply(0);
    data.reply(1);
    data.reply(1);
    // Seven of eight requests are answered. At exactly 20 seconds the open one is still in time;
    // at 21 the pass fails.
    data.now += 20;
    loader->timerCallback();
    EXPECT_EQ(progress.failures, 0) << "20 seconds are allowed";
    data.now += 1;
    loader->timerCallback();
    EXPECT_EQ(progress.failures, 1);
    EXPECT_FALSE(loader->isLoading());
    EXPECT_EQ(data.basicsReleased, 1);
    ASSERT_FALSE(data.passes.empty());
    EXPECT_TRUE(data.passes.back().expired()) << "the failed pass's receiver is gone";
    // Another tick after the failure must not report it again, since the pass is already over.
    loader->timerCallback();
    EXPECT_EQ(progress.failures, 1);
    EXPECT_TRUE(data.memberPaths().empty());
}

TEST_F(PreMarketTest, AMemberRequestIsSupervisedToo) {
    loader->start();
    for (int i = 0; i < 8; ++i)
        data.reply(i < 5 ? 0 : 1);
    // The members are asked for at second 15 and have their own 20 seconds from then. Second 35 is
    // therefore still allowed, and second 36 is the first that fails.
    data.now += 15;
    loader->timerCallback();
    ASSERT_EQ(data.memberPaths().size(), 2u);
    data.reply(2, 17);
    data.now += 20;
    loader->timerCallback();
    EXPECT_EQ(progress.failures, 0);
    data.now += 1;
    loader->timerCallback();
    EXPECT_EQ(progress.failures, 1) << "member 19 went unanswered for 21 seconds";
    EXPECT_EQ(data.unsubscribed(), (std::vector<int>{17, 19}));
}

TEST_F(PreMarketTest, EachMemberRequestEndsOnceWhetherAnsweredOrLetGoWithItsPass) {
    loader->start();
    for (int i = 0; i < 8; ++i)
        data.reply(i < 5 ? 0 : 1);
    loader->timerCallback();
    ASSERT_EQ(data.memberPaths().size(), 2u);
    data.reply(2, 17);
    loader->timerCallback();
    EXPECT_EQ(data.unsubscribed(), std::vector<int>{17});
    loader->start();
    EXPECT_EQ(data.unsubscribed(), (std::vector<int>{17, 19})) << "the open member request ends with its pass";
    // The loader is destroyed with its second pass still open, which must not unsubscribe 17 or 19
    // again.
    loader.reset();
    EXPECT_EQ(data.unsubscribed(), (std::vector<int>{17, 19})) << "no request ends twice";
}

TEST_F(PreMarketTest, WithoutAListenerATimedOutRequestIsOnlyLetGo) {
    loader->setListener(nullptr);
    loader->start();
    data.now += 21;
    loader->timerCallback();
    EXPECT_EQ(progress.failures, 0);
    EXPECT_TRUE(progress.records.empty());
    EXPECT_EQ(data.basicsReleased, 1);
    EXPECT_FALSE(loader->isLoading());
}

TEST_F(PreMarketTest, ALateReplyOfAnEarlierPassCountsForNothing) {
    loader->start();
    for (int i = 0; i < 5; ++i)
        data.reply(0);
    // Starting again drops the five replies already counted. Were they kept, the next three would
    // make eight and finish the pass too early.
    loader->start();
    ASSERT_EQ(data.passes.size(), 2u);
    EXPECT_TRUE(data.passes[0].expired());
    EXPECT_EQ(data.basicsReleased, 1) << "the first pass was let go";
    // Taken after the second start, so the opening record of that pass is already included and
    // just its eight replies are added.
    const auto before = progress.records.size();
    for (int i = 0; i < 3; ++i)
        data.reply(1);
    EXPECT_EQ(progress.finishedRecords(), 0) << "the code tables of the first pass do not count";
    for (int i = 0; i < 5; ++i)
        data.reply(0);
    EXPECT_EQ(progress.finishedRecords(), 1);
    EXPECT_EQ(progress.records.size(), before + 8);
}

TEST_F(PreMarketTest, TheAdapterPassesOnUntilItsPageLetsGo) {
    struct Page : LoginData::Listener {
        void onProgress(const ProgressInfo*) override { ++records; }
        void onFailed() override { ++failures; }
        int records = 0, failures = 0;
    } page;
    {
        LoginData adapter(*loader);
        adapter.setListener(&page);
        adapter.start();
        EXPECT_EQ(page.records, 1);
        adapter.setListener(nullptr);
        data.reply(0);
        EXPECT_EQ(page.records, 1);
        adapter.setListener(&page);
        data.now += 21;
        loader->timerCallback();
        EXPECT_EQ(page.failures, 1);
        // This start brings the page's second record; the reply after the adapter's end must leave
        // the count at two.
        adapter.start();
    }
    // The adapter is gone: nobody listens.
    data.reply(0);
    EXPECT_EQ(page.records, 2);
}

}  // namespace
