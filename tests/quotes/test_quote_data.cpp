// The quote model: its window of subscribed rows, its page size, the replies it takes (code and
// name rows, security rows, quotes, the first reply of a server-sorted subscription) and its
// local orders.
#include <algorithm>

#include <gtest/gtest.h>

#include "quote_doubles.h"
#include "quotes/model/quote_data.h"

namespace {

using namespace quote_doubles;

// Keeps the quote codes twice: grouped by call, to tell one notification of many codes from many
// notifications, and flattened, to check order and repeats.
class DataRecorder : public CQuotationData::Listener {
public:
    void rowsChanged() override { ++rowsChanges; }
    void quotesChanged(const juce::StringArray& codes) override {
        quoteCalls.push_back(codes);
        changedCodes.addArray(codes);
    }

    int rowsChanges = 0;
    // The codes of each call, and of all calls in order.
    std::vector<juce::StringArray> quoteCalls;
    juce::StringArray changedCodes;
};

// Adding 100000 and cutting the first digit keeps the leading zeros: 7 becomes 100007, then 00007,
// and the code is SH600007. This holds for counts up to 100000.
std::vector<ObjInfo> rows(int count) {
    std::vector<ObjInfo> out;
    for (int i = 0; i < count; ++i)
        out.push_back(row("SH6" + std::to_string(100000 + i).substr(1), "n" + std::to_string(i)));  // SH600000 ...
    return out;
}

// The feed is declared before the model because the model refers to it and still cancels its
// requests there when destroyed. The recorder is destroyed before the model, so the destructor
// body detaches it first.
class QuoteModel : public ::testing::Test {
protected:
    QuoteModel() { model.setListener(&recorder); }
    ~QuoteModel() override { model.setListener(nullptr); }

    // The expected subscription text for the rows from first up to, but not including, end. It
    // draws on rows(50), so end may be at most 50; (45, 50) gives five codes, SH600045 to
    // SH600049.
    std::string codesOfRows(int first, int end) {
        std::vector<std::string> codes;
        for (int i = first; i < end; ++i)
            codes.push_back(codeBytesOf(rows(50)[static_cast<size_t>(i)]));
        return CQuotationData::joinCodes(codes, ",");
    }

    RecordingFeed feed;
    CQuotationData model{feed};
    DataRecorder recorder;
};

TEST_F(QuoteModel, TheWindowSubscribesOnePageFromTheFirstVisibleRow) {
    model.setRows(rows(50));
    EXPECT_EQ(recorder.rowsChanges, 1);
    // Before any range is set the window already spans one page of 20 from row 0, but nothing has
    // been subscribed.
    EXPECT_EQ(model.getWindowEnd(), 20);

    model.setVisibleRange(5, 5);
    EXPECT_TRUE(feed.subscriptions().empty()) << "first >= last";

    // The start is raised from -3 to 0, and the end is the start plus the page size, 20, not the
    // 10 passed in.
    model.setVisibleRange(-3, 10);
    ASSERT_EQ(feed.subscriptions().size(), 1u);
    EXPECT_EQ(feed.subscriptions()[0].what, codesOfRows(0, 20));
    EXPECT_EQ(feed.subscriptions()[0].orderField, "");

    // A full page would end at 65; the 50 rows cut it to five codes.
    model.setVisibleRange(45, 50);
    ASSERT_EQ(feed.subscriptions().size(), 2u);
    EXPECT_EQ(feed.subscriptions()[1].what, codesOfRows(45, 50));
    EXPECT_EQ(feed.cancelled(), std::vector<int>{2}) << "the previous page is cancelled";

    // Start 60 lies beyond the 50 rows. The old subscription must not be cancelled before this is
    // known, or the list would be left without quotes.
    model.setVisibleRange(60, 70);
    EXPECT_EQ(feed.subscriptions().size(), 2u) << "a window past the rows subscribes nothing";
    EXPECT_EQ(feed.cancelled().size(), 1u) << "and keeps the old subscription";
}

TEST_F(QuoteModel, PageSizeChangesMoveTheStartAndKeepTheEnd) {
    const struct {
        // The new start is the old end less the new size. From 30 the window ends at 50, so size
        // 25 gives 25 and size 15 gives 35. From 3 it ends at 23, and 23 - 25 is below zero, so
        // the start becomes 0 and the end 25.
        int start, newSize, expectedStart, expectedEnd;
    } cases[] = {
        {30, 25, 25, 50},  // end kept
        {3, 25, 0, 25},    // start 0: end recomputed
        {30, 15, 35, 50},  // a smaller page moves the start down the list
    };
    for (const auto& c : cases) {
        // The model is shared by the cases, so the size left by the previous one is put back
        // before the window is set.
        model.setPageSize(20);
        model.setRows(rows(50));
        model.setVisibleRange(c.start, c.start + 20);
        model.setPageSize(c.newSize);
        EXPECT_EQ(model.getWindowStart(), c.expectedStart) << c.start << " " << c.newSize;
        EXPECT_EQ(model.getWindowEnd(), c.expectedEnd) << c.start << " " << c.newSize;
    }
}

TEST_F(QuoteModel, ASecurityRowReplyKeepsTheStartAndMayEndBelowIt) {
    model.setRows(rows(50));
    model.setVisibleRange(30, 50);
    // The reply shrinks the list from 50 rows to 10 while the window is 30 to 50. The start stays
    // and the end drops to 10, so code that walks the window has to accept an end below its start.
    deliver(model, 7, RequestKind::SecurityRows, rows(10));
    EXPECT_EQ(model.getRowCount(), 10);
    EXPECT_EQ(model.getWindowStart(), 30);
    EXPECT_EQ(model.getWindowEnd(), 10);
    std::vector<ObjInfo> visible;
    model.getVisibleRows(visible);
    EXPECT_TRUE(visible.empty());
}

TEST_F(QuoteModel, CodeNameRepliesSkipRecordsWithoutCodeOrName) {
    // The record layout of a code and name reply: 16 bytes and 32 bytes, 48 in all, which is the
    // size passed for a single record below.
    struct CodeName {
        char code[16];
        char name[32];
    };
    std::vector<CodeName> records(3);
    // Zeroing leaves the unset fields as empty strings and terminates the copied ones.
    std::memset(records.data(), 0, records.size() * sizeof(CodeName));
    std::strcpy(records[0].code, "SH600000");
    std::strcpy(records[0].name, "浦发银行");
    std::strcpy(records[1].code, "SH600004");  // no name
    std::strcpy(records[2].name, "无代码");
    deliver(model, 3, RequestKind::CodeNameList, records);
    ASSERT_EQ(model.getRowCount(), 1);
    EXPECT_EQ(model.indexOfCode("SH600000"), 0);
    EXPECT_EQ(recorder.rowsChanges, 1);

    model.onQuoteData(3, RequestKind::CodeNameList, 0, nullptr, 0);
    // The bytes hold one complete, valid record, so it is the kind alone that makes the model
    // ignore them.
    model.onQuoteData(3, RequestKind::Ticks, 0, reinterpret_cast<const char*>(records.data()), 48);
    EXPECT_EQ(recorder.rowsChanges, 1) << "empty replies and other kinds change nothing";
}

TEST_F(QuoteModel, TheFirstOrderedReplyBuildsRowsAndSnapshotLaterOnesOnlyUpdate) {
    model.setRows(rows(3));
    model.subscribeCodesOrdered({"SH600000", "SH600001", "SH600002"}, "ZhangFu", true);
    ASSERT_EQ(feed.subscriptions().back().orderField, "ZhangFu");
    EXPECT_TRUE(feed.subscriptions().back().descending);
    const int id = feed.subscriptions().back().id;

    // SH600001 is missing and one record has no code, so the three rows become two, in reply
    // order, while the snapshot holds all three records.
    const std::vector<Dyna> first{quote("SH600002", "c", 11), quote("", "no code"), quote("SH600000", "a", 9)};
    deliver(model, id, RequestKind::DynaQuote, first);
    // One change came from setRows and one from this reply.
    EXPECT_EQ(recorder.rowsChanges, 2);
    ASSERT_EQ(model.getRowCount(), 2) << "the record without a code is no row";
    EXPECT_EQ(model.indexOfCode("SH600002"), 0);
    std::vector<Dyna> snapshot;
    model.getOrderedQuotes(snapshot);
    EXPECT_EQ(snapshot.size(), 3u) << "the snapshot keeps every record, in reply order";
    // The first ordered reply is told as a change of rows, not also as a change of quotes.
    EXPECT_TRUE(recorder.changedCodes.isEmpty());

    // The same code twice in one reply: both are named in the notification, without merging, and
    // the cache ends with the second price.
    deliver(model, id, RequestKind::DynaQuote, std::vector<Dyna>{quote("SH600000", "a", 9.5), quote("SH600000", "a", 9.6)});
    EXPECT_EQ(recorder.rowsChanges, 2) << "a later reply of the same id is an update";
    EXPECT_EQ(recorder.changedCodes, juce::StringArray({"SH600000", "SH600000"}));
    Dyna cached;
    ASSERT_TRUE(model.getQuote("SH600000", cached));
    EXPECT_DOUBLE_EQ(cached.ZuiXinJia, 9.6) << "the later record of a code stays";
}

// A reply of a page of quotes is one notification naming every code of it (the view posts one
// message a notification), and the view reads the quotes of those codes back in one go.
TEST_F(QuoteModel, AReplyOfManyQuotesIsToldOnceWithAllItsCodes) {
    model.setRows(rows(50));
    model.setVisibleRange(0, 20);
    const int id = feed.subscriptions().back().id;
    std::vector<Dyna> page;
    juce::StringArray pageCodes;
    for (const auto& one : rows(20)) {
        page.push_back(quote(codeBytesOf(one), "n", 10.5));
        pageCodes.add(codeOf(one));
    }
    page.push_back(quote("", "no code"));

    // This subscription has no order field, so even its first reply is an ordinary update and does
    // not rebuild the rows. Of its 21 records, 20 have a code.
    deliver(model, id, RequestKind::DynaQuote, page);
    deliver(model, id, RequestKind::DynaQuote, std::vector<Dyna>{quote("SH600003", "n", 10.6)});

    ASSERT_EQ(recorder.quoteCalls.size(), 2u) << "one notification a reply, not one a code";
    EXPECT_EQ(recorder.quoteCalls[0], pageCodes) << "in reply order, without the record that has no code";
    EXPECT_EQ(recorder.quoteCalls[1], juce::StringArray("SH600003"));

    // The result follows the order asked for and closes the gap: SZ000001 has no quote, so
    // SH600019 moves up to index 1. Callers must match by code, not by position in their request.
    const auto quotes = model.getQuotes({"SH600003", "SZ000001", "SH600019"});
    ASSERT_EQ(quotes.size(), 2u) << "a code without a cached quote is left out";
    EXPECT_EQ(quotes[0].first, "SH600003");
    EXPECT_DOUBLE_EQ(quotes[0].second.ZuiXinJia, 10.6);
    EXPECT_EQ(quotes[1].first, "SH600019");
    EXPECT_DOUBLE_EQ(quotes[1].second.ZuiXinJia, 10.5);
}

// A watch list come back to shows its stored rows and sorts them at once: the view asks for the
// window of the rows it was given after the sort was subscribed. The sorted order still comes
// (the window's subscription once took the ordered one's place, and the rows stayed unsorted).
TEST_F(QuoteModel, AWindowAskedForBeforeTheFirstOrderedReplyLeavesTheOrderToCome) {
    model.setRows(rows(3));
    model.subscribeCodesOrdered({"SH600000", "SH600001", "SH600002"}, "ZhangFu", false);
    const int ordered = feed.subscriptions().back().id;
    model.setVisibleRange(0, 3);
    // Held in one variable because the two iterators passed to count must come from the same
    // container.
    const auto cancelled = feed.cancelled();
    EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), ordered), 0) << "the ordered subscription stays";

    // The reply's order differs from that of the rows set at the start, so SH600001 at index 2
    // shows that the rows were really rearranged.
    deliver(model, ordered, RequestKind::DynaQuote,
            std::vector<Dyna>{quote("SH600002", "c", 1), quote("SH600000", "a", 2), quote("SH600001", "b", 3)});
    EXPECT_EQ(model.indexOfCode("SH600002"), 0) << "the rows in the reply's order";
    EXPECT_EQ(model.indexOfCode("SH600001"), 2);
}

TEST_F(QuoteModel, AnOrderedReplyBeforeTheSubscriptionReturnsIsStillTheFirst) {
    model.setRows(rows(3));
    // A joined request answers at once, on the response thread, while subscribe still runs.
    std::thread replier;
    // The hook runs inside subscribe, before the model has been given the id as a return value.
    // The inner lambda copies the id because the parameter may be gone by the time the thread
    // reads it.
    feed.duringSubscribe = [&](int id) {
        replier = std::thread([this, id] {
            deliver(model, id, RequestKind::DynaQuote, std::vector<Dyna>{quote("SH600001", "b", 12), quote("SH600000", "a", 10)});
        });
    };
    model.subscribeCodesOrdered({"SH600000", "SH600001"}, "ZuiXinJia", true);
    // Joined before the checks so that the reply has been taken in full; destroying a thread that
    // is still joinable would also end the program.
    replier.join();
    EXPECT_EQ(recorder.rowsChanges, 2) << "taken as the ordered snapshot";
    EXPECT_EQ(model.indexOfCode("SH600001"), 0);
    EXPECT_TRUE(recorder.changedCodes.isEmpty()) << "never as an update";
}

TEST_F(QuoteModel, RowLookUpsAreChecked) {
    model.setRows(rows(2));
    // Only the first of the two rows gets a quote, so row 1 can serve below as a valid row whose
    // quote look-up still fails.
    deliver(model, 1, RequestKind::DynaQuote, std::vector<Dyna>{quote("SH600000", "a")});
    Dyna out;
    ObjInfo info;
    EXPECT_TRUE(model.getQuoteOfRow(0, out));
    // One below the first row, one past the last, and far beyond.
    for (int bad : {-1, 2, 100}) {
        EXPECT_FALSE(model.getQuoteOfRow(bad, out)) << bad;
        EXPECT_FALSE(model.getRow(bad, info)) << bad;
    }
    EXPECT_FALSE(model.getQuoteOfRow(1, out)) << "no quote of that code yet";
}

TEST_F(QuoteModel, LocalOrders) {
    std::vector<ObjInfo> list{row("SH600000", "b"), row("SZ000001", "a"), row("SH000300", "c")};
    auto codes = [](const std::vector<ObjInfo>& rs) {
        juce::StringArray out;
        for (const auto& r : rs)
            out.add(codeOf(r));
        return out.joinIntoString(" ");
    };
    auto sorted = list;
    // Ordered by digits: 000001, 000300, 600000. Comparing whole codes would put both SH codes
    // before the SZ one.
    CQuotationData::sortRowsLocally(sorted, juce::String::fromUTF8("代码"), true);
    EXPECT_EQ(codes(sorted), "SZ000001 SH000300 SH600000") << "the market prefix is ignored";
    CQuotationData::sortRowsLocally(sorted, juce::String::fromUTF8("代码"), false);
    EXPECT_EQ(codes(sorted), "SH600000 SH000300 SZ000001");
    sorted = list;
    // This title reverses the present order whatever the direction flag says: true turns the list
    // round and false turns it back.
    CQuotationData::sortRowsLocally(sorted, juce::String::fromUTF8("序号"), true);
    EXPECT_EQ(codes(sorted), "SH000300 SZ000001 SH600000");
    CQuotationData::sortRowsLocally(sorted, juce::String::fromUTF8("序号"), false);
    EXPECT_EQ(codes(sorted), codes(list)) << "twice restores the order";
    CQuotationData::sortRowsLocally(sorted, juce::String::fromUTF8("名称"), true);
    EXPECT_EQ(codes(sorted), "SZ000001 SH600000 SH000300") << "Latin names by their letters";
    // Starts from the order by name just made, and has to leave it untouched.
    CQuotationData::sortRowsLocally(sorted, juce::String::fromUTF8("最新"), true);
    EXPECT_EQ(codes(sorted), "SZ000001 SH600000 SH000300") << "other titles keep the order";
}

TEST_F(QuoteModel, BlockRequestsAndTheirEnd) {
    // An empty path sends no request.
    model.subscribeBlock("", "", false);
    EXPECT_TRUE(feed.blockRequests().empty());
    model.subscribeBlock(model.blockPathOfTab(1), "ZhangFu", true);
    ASSERT_EQ(feed.blockRequests().size(), 1u);
    EXPECT_EQ(feed.blockRequests()[0].what, "股票/zov自定义/行业板块");
    // Tab 0 joins two block paths in one string, the first of them being the path of tab 1; a tab
    // past the known ones gives an empty path, which requests nothing.
    EXPECT_EQ(model.blockPathOfTab(0), juce::String::fromUTF8("股票/zov自定义/行业板块 or block=股票/zov自定义/热门概念"));
    EXPECT_EQ(model.blockPathOfTab(3), "");
    model.subscribeBlock(model.blockPathOfTab(2), "", false);
    EXPECT_EQ(feed.cancelled(), std::vector<int>{1}) << "a new block request cancels the old";
    std::size_t cancelledBefore = 0;
    {
        // A second model on the same feed, in its own scope so that its destructor runs before the
        // last check.
        CQuotationData other(feed);
        other.setRows(rows(3));
        other.setVisibleRange(0, 3);
        other.requestBlockRows("x", "", false);
        // Counted while the model still lives, so the difference of two comes from its destructor
        // alone: the window's subscription and the block rows request, which are held separately.
        cancelledBefore = feed.cancelled().size();
    }
    EXPECT_EQ(feed.cancelled().size() - cancelledBefore, 2u) << "the destructor cancels the subscription and the second block request";
}

}  // namespace
