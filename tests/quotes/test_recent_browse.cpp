// The recently viewed securities: the list's limits and order, every listener told, what is
// stored at the end; the recently viewed page following the list, linking and opening.
#include <map>

#include <gtest/gtest.h>

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "quote_fixture.h"
#include "quotes/recent/recent_browse_component.h"
#include "test_support/content_doubles.h"

namespace {

using namespace quote_doubles;

// The codes are joined with single spaces in list order, so one string comparison checks content,
// order and count together; an empty list gives an empty string.
juce::String codesOf(const std::vector<ObjInfo>& records) {
    juce::StringArray codes;
    for (const auto& record : records)
        codes.add(codeOf(record));
    return codes.joinIntoString(" ");
}

juce::String listed(const RecentBrowseList& list) {
    std::vector<ObjInfo> records;
    list.copyRecords(records);
    return codesOf(records);
}

class CountingListener : public RecentBrowseList::Listener {
public:
    void onRecentBrowseChanged() override { ++told; }
    int told = 0;
};

// Adding 100000 and dropping the leading 1 pads the number to five digits: 7 becomes 100007, then
// 00007, giving SH600007. The codes stay distinct for i from 0 to 99999.
std::string codeNumber(int i) { return "SH6" + std::to_string(100000 + i).substr(1); }

}  // namespace

TEST(RecentBrowse, NewestFirstWithoutRepeatsAtMostAHundred) {
    struct Case {
        const char* what;
        int stored;                        // codeNumber(0 .. stored - 1), newest first
        std::vector<std::string> viewed;   // in viewing order
        const char* firstCodes;            // the first three listed afterwards
        int size;
        int told;
    };
    // In the first case the third view finds SH600000 already listed: it neither moves to the
    // front nor tells the listener, which leaves two calls and SZ000001 still on top. The last
    // case shows the same for a code that came from the cache, with no call at all.
    const Case cases[] = {
        {"a repeated view is ignored", 0, {"SH600000", "SZ000001", "SH600000"}, "SZ000001 SH600000", 2, 2},
        {"an empty code is ignored", 0, {"", "SH600000"}, "SH600000", 1, 1},
        {"the hundredth makes room", 100, {"SZ300750"}, "SZ300750 SH600000 SH600001", 100, 1},
        {"a stored code viewed again", 3, {"SH600001"}, "SH600000 SH600001 SH600002", 3, 0},
    };
    for (const auto& c : cases) {
        MemoryRecentCache cache;
        // The cache is filled before the list is built on it, so these records count as stored
        // ones and not as views; the listener is added later still.
        for (int i = 0; i < c.stored; ++i)
            cache.stored.push_back(row(codeNumber(i), "n"));
        CRecentBrowseDataMgr list(cache);
        CountingListener listener;
        list.addListener(&listener);
        for (const auto& code : c.viewed)
            list.addRecord(row(code, "n"));
        std::vector<ObjInfo> records;
        list.copyRecords(records);
        EXPECT_EQ(static_cast<int>(records.size()), c.size) << c.what;
        // Cut to three for the comparison with firstCodes. The minimum keeps a shorter list at its
        // own size, as resize(3) would pad a list of two with a blank record.
        records.resize(juce::jmin<size_t>(records.size(), 3));
        EXPECT_EQ(codesOf(records), c.firstCodes) << c.what;
        EXPECT_EQ(listener.told, c.told) << c.what;
        if (c.stored == 100) {
            // Copied again because the vector was just cut to three. The stored codes run from
            // number 0, the newest, to 99, the oldest; the new view pushes out 99, so 98
            // (SH600098) ends the list.
            list.copyRecords(records);
            EXPECT_EQ(codeOf(records.back()), juce::String(codeNumber(98))) << "the oldest one goes";
        }
    }
}

TEST(RecentBrowse, AnotherUserLoggingInBringsItsOwnListAfterTheFirstIsWritten) {
    // A cache with a list per user, bound on each read like the data module's.
    class PerUserCache : public RecentBrowseCache {
    public:
        // A read binds the cache to the current user, and writes go to the bound one. Between a
        // change of user and the next read, a write therefore still reaches the former user's
        // list. A user without a list gets an empty one here, not a missing value.
        std::optional<std::vector<ObjInfo>> read(int) override {
            bound = current;
            return lists[bound];
        }
        void write(const std::vector<ObjInfo>& records) override { lists[bound] = records; }
        std::map<std::string, std::vector<ObjInfo>> lists;
        std::string current = "13800138000", bound;
    } cache;
    cache.lists["13800138000"] = {row("SZ000001", "n")};
    CRecentBrowseDataMgr list(cache);
    CountingListener page;
    list.addListener(&page);
    list.addRecord(row("SH600000", "n"));

    cache.current = "";  // the guest
    // The reload has to write the old list before it reads the new one: once the read has rebound
    // the cache, the account's records would land in the guest's list.
    list.reload();
    EXPECT_EQ(listed(list), "") << "the guest starts with nothing of the account's";
    // One call for the record added above and one for the reload.
    EXPECT_EQ(page.told, 2) << "the page shows the new list";
    EXPECT_EQ(codesOf(cache.lists["13800138000"]), "SH600000 SZ000001");
    list.addRecord(row("SH600519", "n"));

    cache.current = "13800138000";
    // The same exchange the other way round: the guest's single record is written under the guest,
    // and the account's list comes back with the view made before the switch.
    list.reload();
    EXPECT_EQ(listed(list), "SH600000 SZ000001");
    EXPECT_EQ(codesOf(cache.lists[""]), "SH600519");
}

TEST(RecentBrowse, EveryListenerHearsUntilItLeaves) {
    MemoryRecentCache cache;
    CRecentBrowseDataMgr list(cache);
    CountingListener page, panel;
    list.addListener(&page);
    list.addListener(&panel);
    list.addRecord(row("SH600000", "a"));
    EXPECT_EQ(page.told, 1);
    EXPECT_EQ(panel.told, 1) << "the page and the lite panel both hear";

    list.removeListener(&page);
    list.addRecord(row("SH600001", "b"));
    EXPECT_EQ(page.told, 1);
    EXPECT_EQ(panel.told, 2) << "one leaving does not silence the other";

    list.clearListeners();
    list.addRecord(row("SH600002", "c"));
    EXPECT_EQ(panel.told, 2);
}

// In the third case the view is accepted although the read failed, yet nothing is written: a list
// of one new record would otherwise replace stored records that were never loaded.
TEST(RecentBrowse, WrittenAtTheEndUnlessEmptyOrUnread) {
    const struct {
        const char* what;
        bool failRead;
        bool view;
        int writes;
    } cases[] = {
        {"viewed securities are stored", false, true, 1},
        {"an empty list leaves the stored one", false, false, 0},
        {"a list that could not be read is not written over", true, true, 0},
    };
    for (const auto& c : cases) {
        MemoryRecentCache cache;
        cache.failReads = c.failRead;
        {
            // The inner scope ends the list's life before the writes are counted, as the storing
            // happens when the list is destroyed. The cache stands outside the scope so that it
            // can be examined afterwards.
            CRecentBrowseDataMgr list(cache);
            if (c.view)
                list.addRecord(row("SH600000", "浦发银行"));
        }
        EXPECT_EQ(cache.writes, c.writes) << c.what;
        if (c.writes > 0) {
            ASSERT_EQ(cache.stored.size(), 1u);
            EXPECT_EQ(nameOf(cache.stored[0]), utf8("浦发银行"));
        }
    }

    MemoryRecentCache restart;
    restart.stored = {row("SZ000001", "b"), row("SH600000", "a")};
    CRecentBrowseDataMgr list(restart);
    EXPECT_EQ(listed(list), "SZ000001 SH600000") << "back in the saved order";
}

// Puts a page on top of a list that already holds three securities, so the tests cover both the
// first filling and later changes.
class RecentPage : public WatchListFixture {
protected:
    void SetUp() override {
        WatchListFixture::SetUp();
        // Added oldest first: each new record goes to the top, so the page starts with SH600000
        // and ends with SH600002.
        for (const char* code : {"SH600002", "SH600001", "SH600000"})
            recent->addRecord(know(code, std::string("N") + code));
        page = std::make_unique<CRecentBrowseComponent>("RecentBrowseList", feed);
        page->setBounds(0, 0, 1200, 300);
        page->setVisible(true);
        deliverPostedMessages();
    }
    void TearDown() override {
        // The page follows the fixture's list, so it is destroyed before the base class takes its
        // own state down.
        page.reset();
        WatchListFixture::TearDown();
    }
    // Reads the codes back through the page's own row lookup, in the same space-separated form as
    // codesOf, so that the rows on screen can be compared with the list's order.
    juce::String shownCodes() {
        juce::StringArray codes;
        for (int row = 0; row < page->getTable().getNumRows(); ++row) {
            juce::String code;
            page->codeAtRow(row, code);
            codes.add(code);
        }
        return codes.joinIntoString(" ");
    }

    RecordingFeed feed;
    std::unique_ptr<CRecentBrowseComponent> page;
    RecordingComponent main{"MAINCOMPONENT"};
};

TEST_F(RecentPage, ShowsTheListNewestFirstAndFollowsIt) {
    EXPECT_EQ(page->getColumnTitles().size(), 23u) << "column set 3";
    EXPECT_EQ(shownCodes(), "SH600000 SH600001 SH600002");
    recent->addRecord(know("SZ000001", "N000001"));
    deliverPostedMessages();
    EXPECT_EQ(shownCodes(), "SZ000001 SH600000 SH600001 SH600002");

    const auto subscriptions = feed.subscriptions().size();
    // The count above covers what the page asks of the feed, the mark what the feed sends out from
    // here on. Reopening must raise the first and leave the second empty.
    const auto reconnected = feed.mark();
    page->connectionReopened();
    deliverPostedMessages();
    EXPECT_GT(feed.subscriptions().size(), subscriptions) << "the rows in view are asked for again";
    ASSERT_FALSE(feed.subscriptions().empty());
    EXPECT_EQ(feed.subscriptions().back().what, "SZ000001,SH600000,SH600001,SH600002");
    EXPECT_TRUE(feed.subscriptionsSentSince(reconnected).empty()) << "while the module still holds them: nothing goes out";
}

TEST_F(RecentPage, ALinkedSecuritySelectsItsRowAndOpensWithTypeLinkageTwo) {
    // Drops whatever the setup caused to be sent, so that the messages checked below come from the
    // linkage.
    main.received.clear();
    page->handleMessage(CallsMessage(component_messages::codeText("RecentBrowseList", "SH600001")));
    deliverPostedMessages();
    EXPECT_EQ(page->getCode(), "SH600001");
    ASSERT_FALSE(main.received.empty());
    EXPECT_EQ(main.summary().back(), "200::SH600001") << "the selection is passed on";

    // SZ399001 is not among the three rows. Comparing the count as well as the code shows that the
    // earlier selection is not announced a second time.
    const auto before = main.received.size();
    page->handleMessage(CallsMessage(component_messages::codeText("RecentBrowseList", "SZ399001")));
    deliverPostedMessages();
    EXPECT_EQ(page->getCode(), "SH600001") << "a code not listed changes nothing";
    EXPECT_EQ(main.received.size(), before);

    // Opening is called directly with an empty first argument, and the message that results
    // carries an empty SourceLinkage.
    page->openCode({}, "SH600001");
    deliverPostedMessages();
    ASSERT_FALSE(main.received.empty());
    EXPECT_EQ(main.received.back()["Page"].toString(), "min.json");
    EXPECT_EQ(static_cast<int>(main.received.back()["TypeLinkage"]), 2);
    EXPECT_EQ(main.received.back()["SourceLinkage"].toString(), "");
}
