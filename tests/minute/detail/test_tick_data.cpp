// The tick data model: merging pushes and history pages into one store, the window that follows
// the newest trades or stays where the user paged, and the history requests.
#include "detail_test_support.h"

#include "minute/ticks/tick_data.h"

using namespace detail_test;

namespace {

class TickModel : public ::testing::Test {
protected:
    TickModel() {
        source.addSecurity("SH600000", u8"浦发银行");
        source.addSecurity("SZ000001", u8"平安银行");
        model.setListener(&notes);
    }

    // Shows SH600000 with the rows and lets the first push of n trades arrive.
    void start(int rows, int n, std::int64_t from = kMorningOpen) {
        model.setRowCount(rows);
        model.setCode("SH600000");
        push(ticks("SH600000", from, n));
    }
    void push(const std::vector<TickItem>& batch) {
        reply(source.last("ticks"), 9, batch);
        deliverPostedMessages();
    }
    std::vector<std::int64_t> window() {
        std::deque<TickItem> rows;
        model.copyWindow(rows);
        std::vector<std::int64_t> times;
        for (const auto& t : rows)
            times.push_back(t.ShiJian - kMorningOpen);
        return times;
    }
    static std::vector<std::int64_t> range(std::int64_t from, std::int64_t to) {
        std::vector<std::int64_t> out;
        for (auto k = from; k <= to; ++k)
            out.push_back(k);
        return out;
    }

    StubSource source;
    TickNotes notes;
    CTick_Data model{source};
};

TEST_F(TickModel, TheFirstPushFollowsAndTooFewTradesAskForOlderOnes) {
    start(20, 5);
    EXPECT_EQ(source.last("ticks").count, 20);
    EXPECT_EQ(model.getFirst(), 0);
    EXPECT_EQ(model.getLast(), 4);

    model.setRowCount(20);
    const auto history = source.last("history");
    EXPECT_EQ(history.code, "SH600000");
    EXPECT_EQ(history.count, 13);
    EXPECT_EQ(history.endTime, kMorningOpen);
    EXPECT_EQ(model.getFirst(), 0);
    EXPECT_EQ(model.getLast(), 17);

    // The older trades go in front; the window then shows the store's first 18.
    reply(history, RequestKind::Ticks, ticks("SH600000", kMorningOpen - 13, 13));
    EXPECT_EQ(model.size(), 18);
    EXPECT_EQ(window(), range(-13, 4));
}

TEST_F(TickModel, AHistoryBatchEndingAtTheFirstStoredTradeDuplicatesNothing) {
    start(10, 5, kMorningOpen);
    model.pageUp();
    const auto history = source.last("history");
    // The reply runs up to and including the oldest stored trade.
    reply(history, RequestKind::Ticks, ticks("SH600000", kMorningOpen - 6, 7));
    EXPECT_EQ(model.size(), 11);
    std::deque<TickItem> rows;
    model.copyWindow(rows);
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k].ShiJian, kMorningOpen - 6 + static_cast<std::int64_t>(k));
}

TEST_F(TickModel, APushRepeatingTheNewestTradeOverwritesItAndAppends) {
    start(10, 5);
    auto again = ticks("SH600000", kMorningOpen + 4, 3);
    again[0].DanCiChengJiaoLiang = 900;
    push(again);
    EXPECT_EQ(model.size(), 7);
    std::deque<TickItem> rows;
    model.copyWindow(rows);
    EXPECT_EQ(rows.back().ShiJian, kMorningOpen + 6);
    EXPECT_EQ(rows[rows.size() - 3].DanCiChengJiaoLiang, 900);
}

// A history page of more than 2000 trades comes in batches, oldest first: the second batch lies
// between the first one and the trades stored before, touching neither end.
TEST_F(TickModel, ABatchInsideTheStoredSpanIsMergedByTime) {
    start(3000, 100, kMorningOpen);
    model.setRowCount(3000);
    const auto history = source.last("history");
    ASSERT_EQ(history.count, 3000 - 100 - 2);
    const int count = history.count;
    reply(history, RequestKind::Ticks, ticks("SH600000", kMorningOpen - count, 2000));
    reply(history, RequestKind::Ticks, ticks("SH600000", kMorningOpen - count + 2000, count - 2000));
    EXPECT_EQ(model.size(), count + 100);
    std::deque<TickItem> rows;
    model.copyWindow(rows);
    ASSERT_EQ(rows.size(), 2998u);
    for (std::size_t k = 1; k < rows.size(); ++k)
        ASSERT_EQ(rows[k].ShiJian, rows[k - 1].ShiJian + 1) << k;
}

// A batch over part of the stored span, meeting no stored trade at either end, takes the place of
// the trades stored over its span.
TEST_F(TickModel, ABatchOverlappingTheStoreWithoutMeetingItTakesItsSpan) {
    model.setRowCount(20);
    model.setCode("SH600000");
    std::vector<TickItem> even;
    for (int k = 0; k <= 6; k += 2)
        even.push_back(tick("SH600000", kMorningOpen + k, 10.0));
    push(even);
    std::vector<TickItem> odd;
    for (int k = 1; k <= 5; k += 2)
        odd.push_back(tick("SH600000", kMorningOpen + k, 10.1));
    push(odd);
    EXPECT_EQ(window(), (std::vector<std::int64_t>{0, 1, 3, 5, 6}));
}

TEST_F(TickModel, APagedWindowStaysWhilePushesComeAndFollowsAgainAtTheEnd) {
    start(10, 30);
    EXPECT_EQ(window(), range(22, 29));  // following: two rows free
    model.pageUp();
    EXPECT_EQ(window(), range(12, 21));
    push(ticks("SH600000", kMorningOpen + 30, 5));
    EXPECT_EQ(window(), range(12, 21));
    model.pageDown();
    EXPECT_EQ(window(), range(22, 31));
    model.pageDown();
    EXPECT_EQ(window(), range(27, 34));  // the end again, two rows free
    push(ticks("SH600000", kMorningOpen + 35, 2));
    EXPECT_EQ(window(), range(29, 36));
    const int before = notes.count;
    model.pageDown();
    EXPECT_EQ(notes.count, before) << "already following at the end";
}

TEST_F(TickModel, AnEmptyHistoryReplyEndsPagingBack) {
    start(10, 12);
    model.pageUp();
    const auto history = source.last("history");
    EXPECT_EQ(history.count, 10 - 4);  // the window started at 4
    const int before = notes.count;
    replyBytes(history, RequestKind::Ticks, nullptr, 0);
    EXPECT_EQ(notes.count, before + 1);
    EXPECT_TRUE(model.isHistoryExhausted());
    model.pageUp();
    EXPECT_EQ(source.requestsOf("history").size(), 1u);
    EXPECT_EQ(window(), range(0, 9));
}

// The data module ends a reply of exactly 2000 trades with an empty delivery: that is no sign
// that older trades are missing.
TEST_F(TickModel, TheEmptyEndOfAFullHistoryReplyIsNoEndOfHistory) {
    start(10, 12);
    model.pageUp();
    const auto history = source.last("history");
    reply(history, RequestKind::Ticks, ticks("SH600000", kMorningOpen - 2000, 2000));
    replyBytes(history, RequestKind::Ticks, nullptr, 0);
    EXPECT_FALSE(model.isHistoryExhausted());
    EXPECT_EQ(model.size(), 2012);
}

TEST_F(TickModel, RepliesForAnotherSecurityOrAnEarlierRequestAreDropped) {
    start(10, 12);
    model.pageUp();
    const auto oldHistory = source.last("history");
    const auto oldTicks = source.last("ticks");
    model.setCode("SZ000001");
    EXPECT_TRUE(source.isCancelled(oldTicks.id));
    push(ticks("SZ000001", kMorningOpen, 3));
    EXPECT_EQ(model.size(), 3);

    reply(oldTicks, RequestKind::Ticks, ticks("SH600000", kMorningOpen + 100, 3));
    replyBytes(oldHistory, RequestKind::Ticks, nullptr, 0);
    deliverPostedMessages();
    EXPECT_EQ(model.size(), 3);
    EXPECT_FALSE(model.isHistoryExhausted());
    push(ticks("SH600000", kMorningOpen + 200, 3));
    EXPECT_EQ(model.size(), 3);
}

// The previous close the trades are coloured by is the quote's, whichever comes first: the quote
// or the trades of the day, and a quote of the next trading day (with its own previous close) that
// comes after that day's first trades. The code table holds the close of two days ago (7.36).
// Every new previous close is told to the view, which colours its rows again; another code's quote
// changes nothing.
TEST_F(TickModel, TheQuotesPreviousCloseIsToldWhicheverComesFirst) {
    source.addSecurity("SH600000", u8"浦发银行", false, 2, 100, 7.36);
    const auto quote = [](const char* code, double prevClose) {
        Dyna d{};
        copyText(d.Obj, code);
        d.ZuoShou = prevClose;
        d.ZuiXinJia = 7.4;
        return d;
    };
    struct Step {
        bool trades;  // else a quote
        Dyna record;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        double prevClose;
    } cases[] = {
        {"the quote, then the trades", {{false, quote("SH600000", 7.35)}, {true, {}}}, 7.35},
        {"the trades, then the quote", {{true, {}}, {false, quote("SH600000", 7.35)}}, 7.35},
        {"the next day's quote after its trades",
         {{false, quote("SH600000", 7.35)}, {true, {}}, {true, {}}, {false, quote("SH600000", 7.42)}},
         7.42},
        {"the trades, then another code's quote", {{true, {}}, {false, quote("SZ000001", 7.35)}}, 7.36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.setRowCount(10);
        model.setCode("SH600000");
        std::int64_t at = kMorningOpen;
        for (const auto& step : c.steps) {
            const int told = notes.count;
            if (step.trades) {
                push(ticks("SH600000", at, 3));
                at += 3;
                continue;
            }
            replyOne(source.last("quote"), RequestKind::DynaQuote, step.record);
            deliverPostedMessages();
            const bool own = std::strncmp(step.record.Obj, "SH600000", sizeof(step.record.Obj)) == 0;
            EXPECT_EQ(notes.count > told, own) << "the view is told of its own quote's previous close only";
        }
        EXPECT_EQ(model.getPrevClose(), c.prevClose);
    }
}

// The subscription runs on while the market opens its next trading day: that day's first trades
// start the list afresh, followed from the end whether the window followed or was paged back, and
// a late page of the day before, asked for before the day changed, adds nothing to it.
TEST_F(TickModel, TheNextTradingDaysFirstTradesStartTheListAfresh) {
    constexpr std::int64_t nextDay = 86400;
    for (const bool paged : {false, true}) {
        SCOPED_TRACE(paged ? "paged back" : "following");
        start(5, 12);
        if (paged)
            model.pageUp();
        const auto oldPage = source.last("history");
        push(ticks("SH600000", kMorningOpen + nextDay, 3));
        EXPECT_EQ(model.size(), 3);
        EXPECT_EQ(window(), range(nextDay, nextDay + 2));
        EXPECT_FALSE(model.isHistoryExhausted());
        if (paged) {
            reply(oldPage, RequestKind::Ticks, ticks("SH600000", kMorningOpen - 5, 5));
            deliverPostedMessages();
            EXPECT_EQ(model.size(), 3) << "the day before's page";
        }
        push(ticks("SH600000", kMorningOpen + nextDay + 3, 2));
        EXPECT_EQ(window(), range(nextDay + 2, nextDay + 4)) << "following the new day, two rows free";
    }
}

TEST_F(TickModel, ACodeTheTableLacksStoresNothing) {
    model.setRowCount(10);
    model.setCode("SH600001");
    EXPECT_EQ(model.getCode(), "");
    push(ticks("SH600001", kMorningOpen, 3));
    push(ticks("SH600004", kMorningOpen, 3));
    EXPECT_EQ(model.size(), 0);
}

TEST_F(TickModel, AModelGoneCancelsAndIsNeverReached) {
    auto gone = std::make_unique<CTick_Data>(source);
    gone->setListener(&notes);
    gone->setRowCount(10);
    gone->setCode("SH600000");
    const auto sub = source.last("ticks");
    gone.reset();
    EXPECT_TRUE(source.isCancelled(sub.id));
    EXPECT_TRUE(sub.receiver.expired());
    const int before = notes.count;
    reply(sub, RequestKind::Ticks, ticks("SH600000", kMorningOpen, 3));
    deliverPostedMessages();
    EXPECT_EQ(notes.count, before);
}

}  // namespace
