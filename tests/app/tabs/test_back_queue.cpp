/*
 * Drives a history of visited pages through push and back, and checks what is kept, what is
 * skipped and what remains at the end. push makes a page the current one and moves the page before
 * it into the history; back takes entries from the newest end and offers them to a listener until
 * it accepts one. The listener here records each offer and refuses the pages named as closed, so a
 * test can see the pages tried as well as the one returned.
 */
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "frame/tabs/back_queue.h"

namespace {

BackEntry entry(const std::string& page, const std::string& code = "SH600000") {
    BackEntry result;
    result.page = page;
    result.code = code;
    return result;
}

std::string pageName(int i) { return "page" + std::to_string(i) + ".json"; }

// Re-opens what it is asked for, except the pages it was told are closed.
class Reopener : public CBackQueue::Listener {
public:
    // Records the request before answering, so refused pages appear in reopened too. false makes
    // the queue go on to the next older entry.
    bool onBack(CBackQueue*, const std::string& page, const std::string& code, const juce::String&, int,
                const juce::String&, const juce::var&) override {
        reopened.push_back(page + ":" + code);
        return closed.count(page) == 0;
    }

    std::set<std::string> closed;
    std::vector<std::string> reopened;
};

class BackQueueTest : public ::testing::Test {
protected:
    void SetUp() override { queue.setListener(&reopener); }

    CBackQueue queue;
    Reopener reopener;
};

TEST_F(BackQueueTest, KeepsTwentyPagesBeforeTheCurrentAndGoesBackNewestFirst) {
    for (int i = 1; i <= 25; ++i)
        queue.push(entry(pageName(i)));

    // 25 pushes leave page25 current and 24 before it; the limit of 20 drops page1 to page4.
    ASSERT_EQ(queue.getHistory().size(), 20u);
    EXPECT_EQ(queue.getHistory().front().page, pageName(5));
    EXPECT_EQ(queue.getHistory().back().page, pageName(24));
    EXPECT_EQ(queue.current().page, pageName(25));

    for (int i = 24; i >= 5; --i)
        EXPECT_EQ(queue.back(), pageName(i));
    EXPECT_EQ(queue.back(), "") << "the pages before the twentieth are gone";
    EXPECT_TRUE(queue.isEmpty());
}

TEST_F(BackQueueTest, PushingTheCurrentPageOrAnEmptyPageChangesNothing) {
    queue.push(entry("min.json", "SH600000"));
    // Same page, other code: the page name alone decides, so this push is ignored.
    queue.push(entry("min.json", "SZ000001"));
    queue.push(entry("", "SZ000002"));

    EXPECT_TRUE(queue.getHistory().empty());
    EXPECT_EQ(queue.current().code, "SH600000") << "the current entry keeps its code and linkages";
}

TEST_F(BackQueueTest, BackSkipsClosedPagesAndThePageShownNowWithoutOpeningIt) {
    for (const char* page : {"home.json", "news.json", "min.json", "kline.json", "min.json"})
        queue.push(entry(page));
    reopener.closed = {"kline.json"};

    // History: home, news, min, kline; current: min.
    EXPECT_EQ(queue.back(), "news.json");
    EXPECT_EQ(reopener.reopened, (std::vector<std::string>{"kline.json:SH600000", "news.json:SH600000"}))
        << "the closed K-line page is tried, the current intraday page is never opened again";
    EXPECT_EQ(queue.current().page, "news.json");
    EXPECT_EQ(queue.back(), "home.json");
}

TEST_F(BackQueueTest, AnEmptyHistoryClearsTheCurrentPageToTheHomePage) {
    queue.push(entry("kline.json", "SZ000001"));
    EXPECT_FALSE(queue.isEmpty());

    // Nothing was left to go back to, so this call clears the current page as well.
    EXPECT_EQ(queue.back(), "");
    EXPECT_TRUE(queue.isEmpty());
    const auto current = queue.current();
    EXPECT_EQ(current.page, "home.json");
    EXPECT_EQ(current.code, "SH000001");
    EXPECT_TRUE(current.blockPath.isEmpty());
    EXPECT_EQ(current.typeLinkage, 0);
}

TEST_F(BackQueueTest, WithoutAListenerBackDropsTheEntryItTook) {
    queue.push(entry("news.json"));
    queue.push(entry("min.json"));
    queue.setListener(nullptr);

    // news.json leaves the history though nobody could open it, and min.json stays current.
    EXPECT_EQ(queue.back(), "");
    EXPECT_TRUE(queue.getHistory().empty());
    EXPECT_EQ(queue.current().page, "min.json");
}

}  // namespace
