// The quote holders of the panels: which subscriptions they keep for which security, which replies
// they take, and that nothing reaches them once they are gone.
#include "detail_test_support.h"

#include "minute/detail/stock_info_data.h"

using namespace detail_test;

namespace {

// One counter serves both holders of the fixture, so it tells that a change was announced but not
// by which of them.
class Changes : public CStockInfoDataBase::Listener {
public:
    void onDataChanged() override { ++count; }
    std::atomic<int> count{0};
};

class QuoteHolders : public ::testing::Test {
protected:
    QuoteHolders() {
        source.addSecurity("SH600000", u8"浦发银行");
        source.addSecurity("SH000001", u8"上证指数", true);
        source.addSecurity("SZ000001", u8"平安银行");
        holder.setListener(&changes);
        five.setListener(&changes);
    }

    // The record names SH600000 whatever security the request was for; only the price varies.
    Dyna quote(double price) const {
        Dyna d{};
        copyText(d.Obj, "SH600000");
        d.ZuiXinJia = price;
        return d;
    }

    // The order of these members matters: the holders use source and point to changes, so they are
    // declared last and destroyed first, while both still exist for the cancelling in their
    // destructors.
    StubSource source;
    Changes changes;
    CStockInfoData holder{source};
    CStockInfoFiveData five{source};
};

TEST_F(QuoteHolders, AStockGetsItsQuoteAndAnIndexItsBlockStatisticsToo) {
    holder.setCode("SH600000");
    EXPECT_EQ(source.last("quote").code, "SH600000");
    EXPECT_TRUE(source.requestsOf("blockstat").empty());
    EXPECT_EQ(holder.getCode(), "SH600000");

    holder.setCode("SH000001");
    EXPECT_EQ(source.last("quote").code, "SH000001");
    EXPECT_EQ(source.last("blockstat").code, "SH000001");
    // The stub keeps cancelled requests in its list, so index 0 is still the first subscription.
    EXPECT_TRUE(source.isCancelled(source.requestsOf("quote")[0].id));
}

TEST_F(QuoteHolders, SwitchingFromAnIndexToAStockCancelsTheBlockStatistics) {
    holder.setCode("SH000001");
    const int stats = source.last("blockstat").id;
    holder.setCode("SZ000001");
    EXPECT_TRUE(source.isCancelled(stats));
    // The one request left in the list is the cancelled one of the index: the switch to a stock
    // added none.
    EXPECT_EQ(source.requestsOf("blockstat").size(), 1u);
}

TEST_F(QuoteHolders, TheSameCodeAgainSubscribesAgainAndStartsFromZero) {
    holder.setCode("SH600000");
    replyOne(source.last("quote"), 5, quote(10.5));
    // Setting the same code is no shortcut: the old subscription is cancelled, a new one is made
    // and the 10.5 just received is forgotten. A panel's refresh relies on this.
    holder.setCode("SH600000");
    EXPECT_EQ(source.requestsOf("quote").size(), 2u);
    EXPECT_TRUE(source.isCancelled(source.requestsOf("quote")[0].id));
    Dyna seen{};
    holder.copyDyna(&seen);
    EXPECT_EQ(seen.ZuiXinJia, 0);
}

// Whether a quote or book has come tells the panels a value from an empty record (the gateway
// down).
TEST_F(QuoteHolders, AQuoteOrBookHasComeOnlyOnceOneArrivedForTheCodeShown) {
    Dyna seen{};
    holder.setCode("SH600000");
    EXPECT_FALSE(holder.copyDyna(&seen));
    // Five bytes are far from a whole record, so the holder must go on reporting that no quote has
    // come.
    replyBytes(source.last("quote"), RequestKind::DynaQuote, "short", 5);
    EXPECT_FALSE(holder.copyDyna(&seen)) << "a reply of no whole record is no quote";
    replyOne(source.last("quote"), RequestKind::DynaQuote, quote(10.5));
    EXPECT_TRUE(holder.copyDyna(&seen));
    EXPECT_EQ(seen.ZuiXinJia, 10.5);
    holder.setCode("SZ000001");
    EXPECT_FALSE(holder.copyDyna(&seen)) << "the quote of the security before";

    FiveOrder book{};
    five.setCode("SH600000");
    EXPECT_FALSE(five.copyFiveOrder(&book));
    // An all-zero book still counts as one that has come: the answer follows the arrival of a
    // record, not its contents.
    replyOne(source.last("book"), RequestKind::FiveLevel, FiveOrder{});
    EXPECT_TRUE(five.copyFiveOrder(&book));
    five.setCode("SZ000001");
    EXPECT_FALSE(five.copyFiveOrder(&book)) << "the book of the security before";
}

TEST_F(QuoteHolders, AnEmptyCodeChangesNothing) {
    holder.setCode("SH600000");
    const int id = source.last("quote").id;
    holder.setCode("");
    EXPECT_EQ(source.requestsOf("quote").size(), 1u);
    EXPECT_FALSE(source.isCancelled(id));
    EXPECT_EQ(holder.getCode(), "SH600000");
}

// The data module would give the next code of the market for a code it lacks.
TEST_F(QuoteHolders, ACodeTheTableLacksIsNotReplacedByTheNextOne) {
    // The code and the info stay blank, yet the quote is requested under the code as given.
    // Without a table entry nothing marks it as an index, so no block statistics are asked for.
    holder.setCode("SH600001");
    EXPECT_EQ(holder.getCode(), "");
    EXPECT_EQ(holder.getInfo().CNName[0], '\0');
    EXPECT_EQ(source.last("quote").code, "SH600001");
    EXPECT_TRUE(source.requestsOf("blockstat").empty());
}

TEST_F(QuoteHolders, OnlyRepliesOfExactlyOneRecordAreTaken) {
    holder.setCode("SH600000");
    five.setCode("SH600000");
    const auto q = source.last("quote");
    const auto b = source.last("book");
    struct Case {
        const Request& request;
        unsigned short kind;
        int bytes;
        bool taken;
    };
    // Larger than the longest length claimed below, 832 bytes, so that no case reads past the
    // buffer.
    std::vector<char> big(1024, 1);
    // The length must match the kind exactly: 832 bytes are two quotes of 416 and are refused, as
    // is half a book of 128. Kind 6 fails in spite of a quote's length. Kind 17 is taken through
    // the quote request's receiver, so the kind decides and not the request it answers.
    const Case cases[] = {
        {q, 5, 416, true},  {q, 5, 415, false}, {q, 5, 832, false}, {q, 5, 0, false},
        {q, 17, 112, true}, {q, 17, 120, false}, {q, 6, 416, false},
        {b, 10, 256, true}, {b, 10, 257, false}, {b, 10, 128, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.bytes));
        // The count runs on through the cases, so each one checks its own difference.
        const int before = changes.count;
        replyBytes(c.request, c.kind, c.bytes == 0 ? nullptr : big.data(), c.bytes);
        EXPECT_EQ(changes.count - before, c.taken ? 1 : 0);
    }
    // Only whole records landed: the last quote taken is all ones.
    Dyna seen{};
    holder.copyDyna(&seen);
    EXPECT_EQ(seen.Obj[0], 1);
}

TEST_F(QuoteHolders, AHolderGoingCancelsItsSubscriptionsAndIsNeverReachedAgain) {
    auto gone = std::make_unique<CStockInfoData>(source);
    gone->setListener(&changes);
    gone->setCode("SH000001");
    // Copied before the holder goes, since the ids and the receiver are needed afterwards.
    const auto q = source.last("quote");
    const auto stats = source.last("blockstat");
    gone.reset();
    EXPECT_TRUE(source.isCancelled(q.id));
    EXPECT_TRUE(source.isCancelled(stats.id));
    // The request refers to its receiver weakly; that it has expired shows that no strong
    // reference outlived the holder.
    EXPECT_TRUE(q.receiver.expired());
    const Dyna d = quote(11);
    replyOne(q, RequestKind::DynaQuote, d);
    // No reply came before the holder went, so a count of 0 means the late one was dropped.
    EXPECT_EQ(changes.count, 0);
}

// The adapter alone, as the data module holds it during a delivery: once detached it forwards
// nothing, while its owner's strong reference may already be gone.
TEST_F(QuoteHolders, ADetachedAdapterForwardsNothing) {
    struct Recorder : DetailTickQuote::Listener {
        void onQuote(short, const void*, int) override { ++calls; }
        int calls = 0;
    } recorder;
    // Declared after recorder, so the adapter goes first and its raw pointer does not outlive what
    // it points to.
    auto adapter = std::make_shared<DetailTickQuote>(&recorder);
    const Dyna d = quote(10);
    adapter->recv(2, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(&d), sizeof(d));
    // The same bytes under the kind Ticks are not passed on, which is why the count below is 1 and
    // not 2.
    adapter->recv(2, RequestKind::Ticks, 0, reinterpret_cast<const char*>(&d), sizeof(d));
    EXPECT_EQ(recorder.calls, 1);
    adapter->detach();
    // Repeats the message that got through before detach, so only the detaching can account for
    // the unchanged count.
    adapter->recv(2, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(&d), sizeof(d));
    EXPECT_EQ(recorder.calls, 1);
}

}  // namespace
