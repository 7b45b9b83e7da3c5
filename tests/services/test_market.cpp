// Simulated market behind the stand-in gateway.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "Market.h"

using namespace qvmarket;

namespace {

// One market for the whole program: building it is the expensive part.
const Market& market() {
    // Built by whichever test calls first, then shared by the rest. Handing out a const reference
    // keeps one test from changing what another sees through the public interface. A static local
    // is initialised once even if threads race for it.
    static const Market m(7);
    return m;
}

// chinaTime takes the date as yyyymmdd, the time as hhmm and then seconds, so this is 10:42:17,
// inside a minute rather than on its edge. The expected bar counts further down depend on this
// exact moment.
const Time kMidSession = chinaTime(20240315, 1042, 17);  // a Friday
const Time kAfterClose = chinaTime(20240315, 1600);

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, those of the form
// 10xxxxxx. "华兴300ETF" is 12 bytes, two characters of three bytes each plus six ASCII ones, and
// counts as 8.
size_t utf8Length(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The expected daily limit, worked out independently of the market's own limitUp and limitDown.
// The name is tested before the code, so an ST stock gets 5% even when its number starts with 300
// or 688. substr(2) drops the "SH" or "SZ" in front of the number.
double limitRateOf(const SecurityInfo& info) {
    if (info.name.rfind("ST", 0) == 0) return 0.05;
    const std::string number = info.code.substr(2);
    if (number.rfind("300", 0) == 0 || number.rfind("688", 0) == 0) return 0.20;
    return 0.10;
}

// Rounds to the price step, halves away from zero. With 2 decimals, 9.87 * 1.1 = 10.857 becomes
// 1085.7, then 1086, then 10.86. The limit tests compare this result with ASSERT_EQ, so a change
// in how the market rounds its limits shows up here.
double roundTo(double value, int decimals) {
    const double unit = std::pow(10.0, decimals);
    return std::round(value * unit) / unit;
}

// For a stock the amount is shares times prices within the bar's range; for
// indices and blocks it is their members' amount.
void expectBarConsistent(const KBar& bar, bool stock) {
    // High and low must enclose both open and close. The bar's time is printed because callers run
    // this over hundreds of bars.
    EXPECT_GE(bar.high, std::max(bar.open, bar.close)) << bar.time;
    EXPECT_LE(bar.low, std::min(bar.open, bar.close)) << bar.time;
    EXPECT_GT(bar.volume, 0) << bar.time;
    if (!stock) return;
    // The total paid must lie between all shares at the low and all at the high. The 0.1% slack on
    // either side absorbs rounding in prices and amounts.
    EXPECT_GE(bar.amount, bar.low * static_cast<double>(bar.volume) * 0.999) << bar.time;
    EXPECT_LE(bar.amount, bar.high * static_cast<double>(bar.volume) * 1.001) << bar.time;
}

// Folds consecutive bars into one: open from the first, close from the last, extremes over all,
// volume and amount summed. The bars must be in time order and there must be at least one, since
// front() is undefined on an empty vector. The result keeps the first bar's time, which is not the
// stamp of the longer bar.
KBar aggregate(const std::vector<KBar>& bars) {
    KBar out = bars.front();
    // The copy already holds the first bar's volume and amount, and the loop visits that bar
    // again. Without the reset they would be counted twice.
    out.volume = 0;
    out.amount = 0;
    for (const KBar& b : bars) {
        out.high = std::max(out.high, b.high);
        out.low = std::min(out.low, b.low);
        out.close = b.close;
        out.volume += b.volume;
        out.amount += b.amount;
    }
    return out;
}

// Compares everything except the time, because aggregate() leaves the first bar's stamp on its
// result. Prices may differ by a few units in the last place, volumes not at all.
void expectSameBar(const KBar& a, const KBar& b) {
    EXPECT_DOUBLE_EQ(a.open, b.open);
    EXPECT_DOUBLE_EQ(a.high, b.high);
    EXPECT_DOUBLE_EQ(a.low, b.low);
    EXPECT_DOUBLE_EQ(a.close, b.close);
    EXPECT_EQ(a.volume, b.volume);
    // Amounts summed in a different order differ slightly in floating point, so the tolerance is
    // one millionth of the amount: 500 for an amount of 500 million. The max keeps it from
    // shrinking to nothing for tiny amounts.
    EXPECT_NEAR(a.amount, b.amount, 1e-6 * std::max(1.0, a.amount));
}

}  // namespace

// A second market with the shared one's seed must reproduce it, and one with another seed must
// not. The four codes cover two stocks, an index and a block, so the derived quotes are compared
// as well as the stocks they rest on.
TEST(MarketDeterminism, SameSeedGivesSameMarketAndOtherSeedDiffers) {
    const Market again(7);
    const Market other(8);
    EXPECT_EQ(market().codes("SZ", kTypeStock), again.codes("SZ", kTypeStock));
    for (const char* code : {"SH600000", "SZ000001", "SH000001", "B$991001"}) {
        SCOPED_TRACE(code);
        const auto a = market().quote(code, kMidSession);
        const auto b = again.quote(code, kMidSession);
        // Both quotes are dereferenced next, so a missing one has to end the test here.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->name, b->name);
        EXPECT_EQ(a->last, b->last);
        EXPECT_EQ(a->volume, b->volume);
        EXPECT_EQ(a->amount, b->amount);
        const auto ka = market().klines(code, KPeriod::Min5, Adjust::None, kMidSession, 100);
        const auto kb = again.klines(code, KPeriod::Min5, Adjust::None, kMidSession, 100);
        // The sizes must match before the loop, which indexes both vectors by the first one's
        // length.
        ASSERT_EQ(ka.size(), kb.size());
        for (size_t i = 0; i < ka.size(); ++i) expectSameBar(ka[i], kb[i]);
    }
    EXPECT_NE(market().info("SH600000", kMidSession)->name, other.info("SH600000", kMidSession)->name);
    EXPECT_NE(market().quote("SH600000", kMidSession)->last, other.quote("SH600000", kMidSession)->last);
}

// Walks every code of type stock, which here takes in B shares and funds too; subType tells them
// apart. Each code is matched to a row of the table by market and first three digits, and its
// details are checked against that row.
TEST(MarketUniverse, CodesFollowTheBoardsAndCarryTheirTypes) {
    struct Board {
        const char* market;
        std::vector<const char*> heads;
        int subType;
        int decimals;
        size_t longestName;  // in characters
    };
    const std::vector<Board> boards = {
        {"SH", {"600", "601", "603", "688"}, kSubTypeA, 2, 5},
        {"SZ", {"000", "001", "002", "300"}, kSubTypeA, 2, 5},
        {"SH", {"900"}, kSubTypeB, 3, 5},
        {"SZ", {"200"}, kSubTypeB, 3, 5},
        {"SH", {"510"}, kSubTypeFund, 3, 8},  // exchange-traded funds ("华兴300ETF")
        {"SZ", {"159"}, kSubTypeFund, 3, 8},
    };
    std::map<std::string, int> perHead;
    std::set<std::string> names;
    // Counted over both markets, to check after the loop that the universe is large enough.
    size_t total = 0;
    for (const char* mkt : {"SH", "SZ"}) {
        for (const std::string& code : market().codes(mkt, kTypeStock)) {
            ++total;
            const auto info = market().info(code, kMidSession);
            ASSERT_TRUE(info) << code;
            // The head is cut out at fixed positions, so the length is checked first: "SH600000"
            // gives "600".
            ASSERT_EQ(code.size(), 8u) << code;
            const std::string head = code.substr(2, 3);
            // Stays null when no row has both this market and this head, and the assertion below
            // then names the stray code. The market matters as well as the digits: a "600" number
            // under SZ matches no row.
            const Board* board = nullptr;
            for (const Board& b : boards)
                if (code.compare(0, 2, b.market) == 0 &&
                    std::find_if(b.heads.begin(), b.heads.end(), [&](const char* h) { return head == h; }) != b.heads.end())
                    board = &b;
            ASSERT_NE(board, nullptr) << code;
            ++perHead[head];
            EXPECT_EQ(info->type, kTypeStock);
            EXPECT_EQ(info->subType, board->subType) << code;
            EXPECT_EQ(info->decimals, board->decimals) << code;
            EXPECT_EQ(info->lotSize, 100);
            EXPECT_LE(utf8Length(info->name), board->longestName) << info->name;
            // Works in both directions: a B share must end in 'B' and anything else must not.
            // back() reads one byte, which is enough because bytes of multi-byte UTF-8 characters
            // are never ASCII letters.
            EXPECT_EQ(board->subType == kSubTypeB, info->name.back() == 'B') << info->name;
            // insert() reports false in second when the name is already there. The set lives
            // outside the market loop, so names must be unique across SH and SZ together.
            EXPECT_TRUE(names.insert(info->name).second) << "duplicate name " << info->name;
            EXPECT_GT(info->totalShares, 0);
            EXPECT_GT(info->floatShares, 0);
            EXPECT_LE(info->floatShares, info->totalShares);
            EXPECT_EQ((std::vector<TradingPeriod>{{930, 1130}, {1300, 1500}}).size(), info->periods.size());
        }
    }
    EXPECT_GT(total, 3000u);
    // operator[] creates a zero count for a head that no code had, so an empty board fails the
    // comparison instead of going unnoticed.
    for (const char* head : {"600", "601", "603", "688", "000", "001", "002", "300", "900", "200", "510", "159"})
        EXPECT_GT(perHead[head], 10) << head;
    EXPECT_TRUE(market().has("SH600000"));
    EXPECT_TRUE(market().has("SZ000001"));
    EXPECT_TRUE(market().has("SH900901")) << "a B share to try whatever the seed";
    EXPECT_TRUE(market().has("SH510050")) << "a fund to try whatever the seed";
}

// Follows each index from its code to its info, then to the path of its constituents, then to the
// block at that path. Any broken link in that chain fails under the traced index code.
TEST(MarketUniverse, MainIndicesHaveTheirCodesNamesAndConstituents) {
    struct Index {
        const char* code;
        const char* name;
        const char* path;
        size_t members;  // 0: not fixed
    };
    const std::vector<Index> indices = {
        {"SH000001", "上证指数", "股票/指数成份股/沪市指数/上证综合指数/上证指数", 0},
        {"SZ399001", "深证成指", "股票/指数成份股/深市指数/深证规模指数/深证成指", 500},
        {"SZ399006", "创业板指", "股票/指数成份股/深市指数/深证规模指数/创业板指", 100},
        {"SZ399005", "中小板指", "股票/指数成份股/国证指数/国证规模指数/中小板指", 100},
        {"SH000905", "中证500", "股票/指数成份股/中证指数/中证规模指数/中证500", 500},
        {"SH000300", "沪深300", "股票/指数成份股/中证指数/中证规模指数/沪深300", 300},
        {"SH000016", "上证50", "股票/指数成份股/沪市指数/上证成分指数/上证50", 50},
        {"SZ399106", "深证综指", "股票/指数成份股/深市指数/深证综合指数/深证综指", 0},
        // A name as long as the code table's 32 bytes hold.
        {"SH000990", "中证全指主要消费指数", "股票/指数成份股/中证指数/中证行业指数/中证全指主要消费指数", 120},
    };
    for (const Index& index : indices) {
        SCOPED_TRACE(index.code);
        const auto info = market().info(index.code, kMidSession);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name, index.name);
        EXPECT_EQ(info->type, kTypeIndex);
        EXPECT_EQ(info->subType, 0);
        EXPECT_EQ(market().constituentPath(index.code), index.path);
        const auto block = market().block(index.path);
        ASSERT_TRUE(block);
        // A fixed size is compared exactly; the entries with 0 only have to pass the check below
        // that the block is not empty.
        if (index.members) {
            EXPECT_EQ(block->members.size(), index.members);
        }
        EXPECT_FALSE(block->members.empty());
    }
    const auto sh = market().codes("SH", kTypeIndex);
    EXPECT_NE(std::find(sh.begin(), sh.end(), "SH000001"), sh.end());
    // A stock has no constituents, and the answer for it is an empty path rather than an error.
    EXPECT_EQ(market().constituentPath("SH600000"), "");
}

TEST(MarketCalendar, SkipsWeekendsAndHolidays) {
    struct Day {
        int date;
        bool trading;
    };
    // Saturday and Sunday follow the plain Friday at the head of the list; the weekdays marked
    // false are holidays, which a rule based on the day of the week alone would miss.
    for (const Day& d : std::vector<Day>{{20240315, true}, {20240316, false}, {20240317, false},
                                         {20241001, false}, {20241007, false}, {20241008, true},
                                         {20240212, false}, {20250129, false}, {20260101, false},
                                         {20270208, false}, {20270104, true}})
        EXPECT_EQ(market().isTradingDay(d.date), d.trading) << d.date;
    // Dates come back oldest first and the end date counts if it trades. Going back from 8
    // October, the holiday from the 1st to the 7th is skipped, so the date before it is 30
    // September and the one before that Friday the 27th.
    EXPECT_EQ(market().tradeDates(20241008, 3), (std::vector<int>{20240927, 20240930, 20241008}));
    // An end date without trading falls back to the last trading day before it.
    EXPECT_EQ(market().tradeDates(20241005, 1), (std::vector<int>{20240930}));
    // Checks whatever dates come back against isTradingDay, so the two cannot drift apart over a
    // long stretch.
    for (int date : market().tradeDates(20271231, 1000)) EXPECT_TRUE(market().isTradingDay(date)) << date;
}

TEST(MarketClock, DataStandsAtTheLastCloseOutsideTheSession) {
    struct Case {
        Time now;
        int day;
    };
    // The day turns over between 09:00, which still shows the 14th, and the call auction at 09:25,
    // which shows the 15th. Saturday noon stands at Friday, and a day within the October holiday
    // at 30 September.
    for (const Case& c : std::vector<Case>{{chinaTime(20240315, 900), 20240314},
                                           {chinaTime(20240315, 925), 20240315},
                                           {chinaTime(20240316, 1200), 20240315},
                                           {chinaTime(20241003, 1000), 20240930}})
        EXPECT_EQ(market().tradingDayAt(c.now), c.day) << c.now;
    // Saturday noon must show the same price and volume as Friday after the close.
    const auto early = market().quote("SH600000", chinaTime(20240316, 1200));
    const auto close = market().quote("SH600000", kAfterClose);
    EXPECT_EQ(early->last, close->last);
    EXPECT_EQ(early->volume, close->volume);

    const MarketClock fixed = MarketClock::fixed(kMidSession);
    EXPECT_EQ(fixed.now(), kMidSession);
    // At 3600 times real speed one real second is a market hour, so the two readings stay below
    // 10:30 as long as they come within about a second of the start.
    const MarketClock replay = MarketClock::replay(20240315, 930, 3600);
    EXPECT_GE(replay.now(), chinaTime(20240315, 930));
    EXPECT_LT(replay.now(), chinaTime(20240315, 1030));
    // A held replay at a speed that passes days in a blink stays on its own day, while one that is
    // not held passes into the next.
    const MarketClock held = MarketClock::replay(20240315, 1500, 1e7, true);
    // Created after the held clock, so once this one has passed noon of the next day the held one
    // has run at least as long. That makes the check of the held clock below meaningful. At this
    // speed the 21 hours from 15:00 to noon take about 8 milliseconds.
    const MarketClock running = MarketClock::replay(20240315, 1500, 1e7);
    // Bounds the wait: a clock that does not advance ends in a failed expectation after a minute
    // instead of hanging the program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (running.now() <= chinaTime(20240316, 1200) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(running.now(), chinaTime(20240316, 1200));
    // The held clock stops at the last second of its own day.
    EXPECT_EQ(held.now(), chinaTime(20240315, 2359, 59));
    EXPECT_EQ(chinaHhmm(chinaTime(20240315, 1042)), 1042);
    // One minute past midnight in China is still the previous date in UTC, so this fails if the
    // date is taken without the time zone.
    EXPECT_EQ(chinaDate(chinaTime(20240315, 1)), 20240315);
}

// Compares each day's limits with the value computed from its previous close, then uses the next
// day's previous close to bound this day's close. That needs one info lookup per stock and day and
// no bars; bars are then checked for a sample of stocks.
TEST(MarketPrices, ClosesStayWithinTheDailyLimitsForEveryStock) {
    const std::vector<int> days = market().tradeDates(20250630, 120);
    for (const char* mkt : {"SH", "SZ"}) {
        for (const std::string& code : market().codes(mkt, kTypeStock)) {
            // The dates are oldest first, so front() is the earliest day, and the loop pairs each
            // day with the one after it.
            auto today = market().info(code, chinaTime(days.front(), 1600));
            for (size_t i = 1; i < days.size(); ++i) {
                const auto next = market().info(code, chinaTime(days[i], 1600));
                const double rate = limitRateOf(*today);
                // The day printed is i - 1 because today still holds the day before days[i].
                ASSERT_EQ(today->limitUp, roundTo(today->prevClose * (1 + rate), today->decimals)) << code << " " << days[i - 1];
                ASSERT_EQ(today->limitDown, roundTo(today->prevClose * (1 - rate), today->decimals)) << code << " " << days[i - 1];
                // Tomorrow's previous close is today's close, or lower when rights
                // go ex; the lower limit is checked on the day bars below.
                ASSERT_LE(next->prevClose, today->limitUp) << code << " " << days[i - 1];
                // Carried over so that the next round does not look the same day up again.
                today = next;
            }
        }
    }
    size_t checked = 0;
    for (const std::string& code : market().codes("SZ", kTypeStock)) {
        // Bars cost more than info, so this takes every 25th stock: numbers 0, 25, 50 and so on.
        if (checked++ % 25) continue;
        for (const KBar& bar : market().klines(code, KPeriod::Day, Adjust::None, chinaTime(20250630, 1600), 60)) {
            // A day bar is stamped within its own day, so its time serves to look up the limits
            // that held on that day.
            const auto info = market().info(code, bar.time);
            ASSERT_LE(bar.high, info->limitUp) << code << " " << bar.time;
            ASSERT_GE(bar.low, info->limitDown) << code << " " << bar.time;
        }
    }
}

// A close within the limits says nothing about the moves during the day, so this looks at the high
// and low of each minute, on ten days for every 40th SH code.
TEST(MarketPrices, EveryMinuteOfTheDayStaysWithinTheLimits) {
    size_t n = 0;
    for (const std::string& code : market().codes("SH", kTypeStock)) {
        if (n++ % 40) continue;
        for (int date : market().tradeDates(20240315, 10)) {
            const auto info = market().info(code, chinaTime(date, 1600));
            // A full day has 240 minutes, 120 before the lunch break and 120 after. Asking for
            // exactly that many after the close gives bars of this date alone, which matters
            // because the limits are those of one day.
            for (const KBar& bar : market().klines(code, KPeriod::Min1, Adjust::None, chinaTime(date, 1600), 240)) {
                ASSERT_LE(bar.high, info->limitUp) << code << " " << bar.time;
                ASSERT_GE(bar.low, info->limitDown) << code << " " << bar.time;
            }
        }
    }
}

TEST(MarketPrices, DayBarIsTheAggregateOfItsMinutesAndWeekOfItsDays) {
    // Two stocks, a B share with three decimals, an index and a block, so the rule is checked for
    // traded prices and for derived ones.
    for (const char* code : {"SH600000", "SZ300001", "SH900901", "SZ399001", "B$991001"}) {
        if (!market().has(code)) continue;
        SCOPED_TRACE(code);
        const Time friday = kAfterClose;
        const auto minutes = market().klines(code, KPeriod::Min1, Adjust::None, friday, 240);
        const auto days = market().klines(code, KPeriod::Day, Adjust::None, friday, 5);
        ASSERT_EQ(minutes.size(), 240u);
        ASSERT_EQ(days.size(), 5u);
        // Indices and blocks are not priced per share, so the bounds on amount are applied to
        // stocks only.
        const bool stock = market().info(code, friday)->type == kTypeStock;
        for (const KBar& bar : minutes) expectBarConsistent(bar, stock);
        for (const KBar& bar : days) expectBarConsistent(bar, stock);
        // The sums run over all 240 minutes, so a trade missing from the minutes or counted twice
        // would show up in the volume.
        expectSameBar(aggregate(minutes), days.back());

        const auto quote = market().quote(code, friday);
        // After the close the quote and the day's bar are two views of the same trades and must
        // agree exactly.
        EXPECT_EQ(quote->last, days.back().close);
        EXPECT_EQ(quote->open, days.back().open);
        EXPECT_EQ(quote->volume, days.back().volume);

        // 11-15 March 2024 is one full trading week.
        const auto weeks = market().klines(code, KPeriod::Week, Adjust::None, friday, 2);
        ASSERT_EQ(weeks.size(), 2u);
        expectSameBar(aggregate(days), weeks.back());

        // Coarser intraday bars cover the same minutes.
        const auto hours = market().klines(code, KPeriod::Min60, Adjust::None, friday, 4);
        // The lunch break belongs to no bar: two hours of trading lie before it and two after,
        // which gives four bars with the first ending at 10:30 and the last at 15:00.
        ASSERT_EQ(hours.size(), 4u);
        EXPECT_EQ(formatChinaTime(hours[0].time, "%H%M"), "1030");
        EXPECT_EQ(formatChinaTime(hours[3].time, "%H%M"), "1500");
        expectSameBar(aggregate(hours), days.back());
    }
}

// Past days' bars are kept once made, unadjusted; adjusted, asked for again, they still match the
// adjusted minutes of their day.
TEST(MarketPrices, AdjustedDayBarsAreTheAggregateOfTheirAdjustedMinutes) {
    const Time friday = kAfterClose;
    // Counts the stocks that really exercise the adjustment; the check at the end uses it so that
    // the test cannot pass by skipping everything.
    int adjustedSeen = 0;
    for (const std::string& code : market().codes("SH", kTypeStock)) {
        const auto plain = market().klines(code, KPeriod::Day, Adjust::None, friday, 5);
        const auto back = market().klines(code, KPeriod::Day, Adjust::Backward, friday, 5);
        // A stock whose backward-adjusted close equals the plain one has no factor to test at that
        // point. Skipping it, and any with fewer than five days, leaves stocks where a missing
        // adjustment would be visible.
        if (plain.size() != 5u || back.size() != 5u || plain[0].close == back[0].close) continue;
        SCOPED_TRACE(code);
        for (const Adjust adjust : {Adjust::Forward, Adjust::Backward}) {
            const auto minutes = market().klines(code, KPeriod::Min1, adjust, friday, 240 * 5);
            ASSERT_EQ(minutes.size(), 240u * 5);
            // The second pass asks for the same days again, so an adjustment applied to stored
            // bars, or applied twice, would make it differ from the minutes.
            for (int pass = 0; pass < 2; ++pass) {
                const auto days = market().klines(code, KPeriod::Day, adjust, friday, 5);
                ASSERT_EQ(days.size(), 5u);
                // Day d owns minutes 240 * d up to 240 * (d + 1): for d = 2 that is 480 to 719.
                // This holds because exactly 1200 minutes were asserted above and both series are
                // oldest first.
                for (std::size_t d = 0; d < 5; ++d)
                    expectSameBar(aggregate({minutes.begin() + 240 * d, minutes.begin() + 240 * (d + 1)}), days[d]);
            }
        }
        if (++adjustedSeen == 3) break;
    }
    EXPECT_EQ(adjustedSeen, 3) << "too few stocks whose adjusted prices differ from the plain ones";
}

TEST(MarketPrices, ThePresentIsBuiltFromTheTradesSoFar) {
    // Date 0 means the trading day of the given moment, which the check of day->date confirms.
    const auto day = market().minutes("SH600000", 0, kMidSession);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->date, 20240315);
    // 09:31 to 10:30 is 60 bars, 10:31 to 10:42 another 12, and the one under way makes 73.
    ASSERT_EQ(day->bars.size(), 73u);  // 09:31 .. 10:42 and the 10:43 bar in progress
    EXPECT_EQ(formatChinaTime(day->bars.back().time, "%H%M%S"), "104300");
    const auto quote = market().quote("SH600000", kMidSession);
    EXPECT_EQ(quote->last, day->bars.back().price);
    std::int64_t volume = 0;
    for (const MinuteBar& bar : day->bars) volume += bar.volume;
    // The running total of the day must equal the sum over the bars, including the one in
    // progress.
    EXPECT_EQ(quote->volume, volume);
    // Shares traded on the two sides add up to the whole volume; half a share of slack allows for
    // the sum being a floating-point value.
    EXPECT_NEAR(quote->insideVolume + quote->outsideVolume, static_cast<double>(quote->volume), 0.5);

    // The limit is large enough for the whole morning, as the first tick at 09:25, the call
    // auction, shows.
    const auto ticks = market().ticks("SH600000", kMidSession, 3000);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(formatChinaTime(ticks.front().time, "%H%M%S"), "092500");
    EXPECT_EQ(ticks.back().volume, quote->volume);
    EXPECT_EQ(ticks.back().price, quote->last);
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_LE(ticks[i - 1].time, ticks[i].time);
        // volume is the running total of the day and tradeVolume what this tick added, so each
        // total follows from the one before.
        EXPECT_EQ(ticks[i].volume, ticks[i - 1].volume + ticks[i].tradeVolume);
        // A rise must give 1 and a fall -1. At an unchanged price the expected value is the tick's
        // own direction, so either side is accepted there.
        EXPECT_EQ(ticks[i].direction,
                  ticks[i].price > ticks[i - 1].price ? 1 : ticks[i].price < ticks[i - 1].price ? -1 : ticks[i].direction);
    }
    EXPECT_EQ(market().ticks("SH600000", kMidSession, 10).size(), 10u);

    const auto book = market().book("SH600000", kMidSession);
    // The last price lies between the best bid and the best ask, either of which it may equal.
    EXPECT_LE(book->bidPrice[0], quote->last);
    EXPECT_GE(book->askPrice[0], quote->last);
    // Level 0 is the best price; bids must fall and asks rise strictly, so no two levels share a
    // price.
    for (int k = 1; k < 5; ++k) {
        EXPECT_LT(book->bidPrice[k], book->bidPrice[k - 1]);
        EXPECT_GT(book->askPrice[k], book->askPrice[k - 1]);
    }
}

// A bar still being traded carries the stamp it keeps once done: the end of its minute or bar,
// 15:00 for the day. Only the call auction, before the open, stands alone under its own time.
TEST(MarketPrices, ABarUnderWayCarriesTheStampItKeepsWhenDone) {
    // The table puts moments on both sides of each boundary. A bar covers the time after its start
    // up to and including its end: 10:42:17 and 10:43:00 both give 73 bars ending at 10:43. At
    // 09:30:00 the auction bar is still the one bar; a second later the 09:31 bar has taken its
    // place, so the count stays 1.
    struct Moment {
        int hhmm;
        int second;
        size_t minutes;        // minute bars of the day so far
        const char* lastStamp; // hhmmss of the newest minute bar
    };
    const Moment moments[] = {
        {925, 0, 1, "092500"},   {929, 59, 1, "092500"},  {930, 0, 1, "092500"},
        {930, 1, 1, "093100"},   {1042, 17, 73, "104300"}, {1043, 0, 73, "104300"},
        {1130, 0, 120, "113000"}, {1214, 0, 120, "113000"}, {1300, 30, 121, "130100"},
        {1459, 59, 240, "150000"}, {1530, 0, 240, "150000"},
    };
    const char* code = "SH600000";
    const int date = 20240315;
    const Time close = chinaTime(date, 1500);
    const auto done = market().minutes(code, 0, close);
    ASSERT_TRUE(done);
    // The stamps of the finished day, against which every earlier view of it is compared.
    std::set<Time> doneStamps;
    for (const MinuteBar& bar : done->bars) doneStamps.insert(bar.time);
    for (const Moment& m : moments) {
        const Time now = chinaTime(date, m.hhmm, m.second);
        SCOPED_TRACE(formatChinaTime(now, "%H:%M:%S"));
        const auto day = market().minutes(code, 0, now);
        ASSERT_TRUE(day);
        ASSERT_EQ(day->bars.size(), m.minutes);
        EXPECT_EQ(formatChinaTime(day->bars.back().time, "%H%M%S"), m.lastStamp);
        // Up to and including 09:30:00 the one bar is the auction's, stamped 09:25, which is not
        // among the finished day's stamps.
        if (now > chinaTime(date, 930)) {
            for (const MinuteBar& bar : day->bars) EXPECT_EQ(doneStamps.count(bar.time), 1u) << bar.time;
        }
        for (const KPeriod period : {KPeriod::Min1, KPeriod::Min5, KPeriod::Min60, KPeriod::Day}) {
            const auto bars = market().klines(code, period, Adjust::None, now, 3);
            // 300 one-minute bars reach past the day's 240 into the day before, so a newest bar
            // that still belongs to the previous day, as may happen before the open, can be found
            // as well.
            const auto whole = market().klines(code, period, Adjust::None, close, 300);
            ASSERT_FALSE(bars.empty());
            const bool kept = std::any_of(whole.begin(), whole.end(), [&](const KBar& b) { return b.time == bars.back().time; });
            EXPECT_TRUE(kept) << "period " << static_cast<int>(period) << " stamp " << bars.back().time;
        }
    }
}

// Finds the first stock with an ex-date in the last 500 trading days of the range, checks both
// adjustments on it and stops.
TEST(MarketAdjustment, ChangesHistoryOnOneSideOfTheExDateOnly) {
    const Time end = chinaTime(20251231, 1600);
    bool found = false;
    for (const std::string& code : market().codes("SH", kTypeStock)) {
        const auto plain = market().klines(code, KPeriod::Day, Adjust::None, end, 500);
        // The ex-date: the previous close differs from the last close before it.
        size_t ex = 0;
        // Index 0 doubles as "none found", which works because the search starts at 1. The !ex in
        // the condition ends it at the first ex-date.
        for (size_t i = 1; i < plain.size() && !ex; ++i)
            if (market().info(code, plain[i].time)->prevClose != plain[i - 1].close) ex = i;
        if (!ex) continue;
        found = true;
        SCOPED_TRACE(code);
        const auto forward = market().klines(code, KPeriod::Day, Adjust::Forward, end, 500);
        const auto backward = market().klines(code, KPeriod::Day, Adjust::Backward, end, 500);
        ASSERT_EQ(forward.size(), plain.size());
        // Forward adjustment keeps prices from the last ex-date on and lowers
        // those before it; backward adjustment scales each stretch between
        // ex-dates by one factor, larger after the ex-date than before.
        size_t lastEx = ex;
        for (size_t i = ex + 1; i < plain.size(); ++i)
            if (market().info(code, plain[i].time)->prevClose != plain[i - 1].close) lastEx = i;
        // From the last ex-date on, forward-adjusted prices must equal the plain ones exactly;
        // before it each must be strictly lower.
        for (size_t i = lastEx; i < plain.size(); ++i) EXPECT_EQ(forward[i].close, plain[i].close) << i;
        for (size_t i = 0; i < lastEx; ++i) EXPECT_LT(forward[i].close, plain[i].close) << i;
        // The factor applied to day i, recovered from two rounded prices and therefore only
        // approximate.
        const auto ratio = [&](size_t i) { return backward[i].close / plain[i].close; };
        // Rounding shifts the ratio by an amount that grows as the price falls: at a close of
        // 10.00 the tolerance is 0.002, at 2.00 it is 0.01. The comparison below adds the
        // allowance of both days involved.
        const double tolerance = 0.02 / plain[ex - 1].close;
        EXPECT_NEAR(ratio(0), ratio(ex - 1), tolerance + 0.02 / plain[0].close);
        // The factor must grow by more than rounding could explain.
        EXPECT_GT(ratio(ex), ratio(ex - 1) + tolerance);
        // Adjusted series have no gap at the ex-date beyond the daily limit.
        EXPECT_LT(std::abs(forward[lastEx].close / forward[lastEx - 1].close - 1), 0.1);
        EXPECT_LT(std::abs(backward[ex].close / backward[ex - 1].close - 1), 0.1);
        break;
    }
    EXPECT_TRUE(found);
}

// Checks membership from blocks to members and back: every member of a few blocks must list that
// block among its holders, and every holder of one stock must list the stock.
TEST(MarketBlocks, MembershipAgreesBothWays) {
    const auto industry = market().block("股票/zov自定义/行业板块");
    const auto concept = market().block("股票/zov自定义/热门概念");
    ASSERT_TRUE(industry && concept);
    EXPECT_GT(industry->members.size(), 20u);
    EXPECT_GT(concept->members.size(), 10u);
    const auto bank = market().block("股票/zov自定义/指数板块/行业板块/银行");
    ASSERT_TRUE(bank);
    // rfind with position 0 looks at the start of the string alone, so 0 means "begins with".
    EXPECT_EQ(bank->code.rfind("B$99", 0), 0u);

    const auto regions = market().blockPaths("股票/地区板块");
    ASSERT_GT(regions.size(), 20u);
    for (const std::string& path : regions) {
        const auto b = market().block(path);
        ASSERT_TRUE(b);
        // Region blocks carry no code, so they have to be addressed by path.
        EXPECT_TRUE(b->code.empty());
        EXPECT_EQ(b->path.rfind("股票/地区板块/", 0), 0u);
    }

    std::vector<std::string> paths = {bank->path, regions.front(), market().constituentPath("SH000016")};
    // The members of the concept block are themselves block codes, and each is turned into its
    // path to be checked like the others.
    for (const std::string& code : concept->members) paths.push_back(market().blockByCode(code)->path);
    for (const std::string& path : paths) {
        const auto b = market().block(path);
        ASSERT_TRUE(b) << path;
        for (const std::string& member : b->members) {
            const auto holders = market().blocksOf(member);
            EXPECT_TRUE(std::any_of(holders.begin(), holders.end(), [&](const Block& h) { return h.path == path; }))
                << member << " not in " << path;
        }
    }
    const auto holders = market().blocksOf("SH600000");
    int industries = 0;
    int regionCount = 0;
    for (const Block& h : holders) {
        const auto members = market().block(h.path)->members;
        EXPECT_NE(std::find(members.begin(), members.end(), "SH600000"), members.end()) << h.path;
        // Adds 1 when the comparison holds. The stock may sit in many blocks but must have exactly
        // one industry and one region.
        industries += h.kind == BlockKind::Industry;
        regionCount += h.kind == BlockKind::Region;
    }
    EXPECT_EQ(industries, 1);
    EXPECT_EQ(regionCount, 1);
}

TEST(MarketBlocks, IndexAndBlockCountsCoverTheirMembers) {
    for (const char* code : {"SZ399006", "B$991001"}) {
        SCOPED_TRACE(code);
        const auto q = market().quote(code, kMidSession);
        // A block is found through its code, an index through its constituent path; from there on
        // both are handled as a path.
        const std::string path = code[0] == 'B' ? market().blockByCode(code)->path : market().constituentPath(code);
        const auto members = market().block(path)->members;
        // Every member counts as rising, falling or unchanged, so the three add up to the member
        // count with nobody left out or counted twice.
        EXPECT_EQ(q->rising + q->falling + q->unchanged, members.size());
        const auto stat = market().blockStat(code[0] == 'B' ? path : code, kMidSession);
        ASSERT_TRUE(stat);
        EXPECT_EQ(stat->rising, q->rising);
        // The leader is the member with the largest change, so the first entry of the descending
        // ranking must name the same code as both the statistics and the quote.
        const auto best = market().rank(path, "ZhangFu", true, 0, 1, kMidSession);
        ASSERT_EQ(best.size(), 1u);
        EXPECT_EQ(stat->leader.code, best.front().code);
        EXPECT_EQ(q->leader.code, best.front().code);
    }
}

TEST(MarketRanking, SortsByTheNamedFieldAndSlices) {
    // The targets cover a block of stocks, a block whose members are blocks, index constituents
    // and a whole market.
    struct Case {
        const char* target;
        const char* field;
        bool descending;
    };
    const std::vector<Case> cases = {
        {"股票/zov自定义/指数板块/行业板块/电子", "ZhangFu", true},
        {"股票/zov自定义/行业板块", "ZhangFu", false},
        {"股票/指数成份股/沪市指数/上证成分指数/上证50", "ChengJiaoE", true},
        {"股票/指数成份股/沪市指数/上证成分指数/上证50", "HuanShou", false},
        {"股票/指数成份股/深市指数/深证规模指数/创业板指", "FenZhongZhangFu5", true},
        {"股票/指数成份股/深市指数/深证规模指数/创业板指", "WeiBi", false},
        {"股票/指数成份股/深市指数/深证规模指数/创业板指", "LiangBi", true},
        {"股票/指数成份股/深市指数/深证规模指数/创业板指", "ZhenFu", true},
        {"SZ", "ZuiXinJia", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.field);
        ASSERT_TRUE(Market::isRankField(c.field));
        // A count of -1 asks for everything from the offset on.
        const auto all = market().rank(c.target, c.field, c.descending, 0, -1, kMidSession);
        ASSERT_GT(all.size(), 5u);
        // Maps the field name to the quote member it should sort by. Index 4 of riseSpeed is the
        // five-minute change, as the array starts at one minute. A name without a branch falls
        // through to the last price, so a new case in the table needs a branch here unless it
        // sorts by that.
        const auto value = [&](const Quote& q) {
            const std::string f = c.field;
            if (f == "ZhangFu") return q.changePct;
            if (f == "ChengJiaoE") return q.amount;
            if (f == "HuanShou") return q.turnover;
            if (f == "FenZhongZhangFu5") return q.riseSpeed[4];
            if (f == "WeiBi") return q.orderRatio;
            if (f == "LiangBi") return q.volumeRatio;
            if (f == "ZhenFu") return q.amplitude;
            return q.last;
        };
        for (size_t i = 1; i < all.size(); ++i) {
            // Equal neighbours are accepted, since several members may share a value.
            if (c.descending) EXPECT_GE(value(all[i - 1]), value(all[i]));
            else EXPECT_LE(value(all[i - 1]), value(all[i]));
        }
        // Offset 3 and count 4 must give entries 3 to 6 of the full list. Codes are compared, so
        // members with equal values have to come in the same order in both calls.
        const auto page = market().rank(c.target, c.field, c.descending, 3, 4, kMidSession);
        ASSERT_EQ(page.size(), 4u);
        for (size_t i = 0; i < page.size(); ++i) EXPECT_EQ(page[i].code, all[i + 3].code);
    }
    // An unknown target gives an empty list, not an error.
    EXPECT_TRUE(market().rank("股票/没有这个板块", "ZhangFu", true, 0, 10, kMidSession).empty());
}

// Every trading day one stock ends at its upper limit and one at its lower limit: each reaches
// it in the afternoon and stays there, its book has nothing left on the far side, it heads its
// end of the change ranking, and the next day starts from that limit.
TEST(MarketLimitDays, OneStockEndsAtEachLimitAndSetsTheNextPreviousClose) {
    const std::vector<int> dates = market().tradeDates(20240521, 3);
    // The last date serves only as the following day, so three dates give two days to check, each
    // for both limits.
    for (size_t d = 0; d + 1 < dates.size(); ++d) {
        const Time close = chinaTime(dates[d], 1600);
        for (const bool up : {true, false}) {
            SCOPED_TRACE(std::to_string(dates[d]) + (up ? " up" : " down"));
            // Both markets are ranked together, descending for the upper limit and ascending for
            // the lower. The second entry is fetched to show that the runner-up is not at its own
            // limit.
            const auto head = market().rank("SHSZ", "ZhangFu", up, 0, 2, close);
            ASSERT_EQ(head.size(), 2u);
            const Quote& q = head[0];
            const double limit = up ? q.limitUp : q.limitDown;
            EXPECT_EQ(q.last, limit);
            EXPECT_NE(head[1].last, up ? head[1].limitUp : head[1].limitDown);

            const auto book = market().book(q.code, close);
            ASSERT_TRUE(book.has_value());
            // At the upper limit nobody is left to sell, so the ask side is empty; at the lower
            // limit it is the bid side. The other side's best price stands at the limit.
            for (int k = 0; k < 5; ++k) EXPECT_EQ(up ? book->askVolume[k] : book->bidVolume[k], 0) << k;
            EXPECT_EQ(up ? book->bidPrice[0] : book->askPrice[0], limit);

            const auto day = market().minutes(q.code, dates[d], close);
            ASSERT_TRUE(day.has_value());
            ASSERT_EQ(day->bars.size(), 240u);
            // Index of the first minute that ends at the limit. Bar 0 is 09:31 and bar 120 is
            // 13:01, so the allowed 13:16 to 14:35 are indices 135 to 214.
            size_t reached = 0;
            while (reached < day->bars.size() && day->bars[reached].price != limit) ++reached;
            // Comparing the stamps as text works because "%H%M" has a fixed width.
            EXPECT_GE(formatChinaTime(day->bars[reached].time, "%H%M"), "1316");
            EXPECT_LE(formatChinaTime(day->bars[reached].time, "%H%M"), "1435");
            for (size_t i = reached; i < day->bars.size(); ++i) ASSERT_EQ(day->bars[i].price, limit) << i;
            // Minute bars checked above give one price each; these also have the high and low,
            // which show whether the limit was touched within a minute. Despite the name they
            // cover the whole day.
            const auto morning = market().klines(q.code, KPeriod::Min1, Adjust::None, close, 240);
            // Stops one bar short of the one before the limit is reached: with reached = 135 it
            // checks 0 to 133 and leaves 134 free to touch the limit.
            for (size_t i = 0; i + 1 < reached; ++i)
                ASSERT_TRUE(up ? morning[i].high < limit : morning[i].low > limit) << i;

            const auto next = market().info(q.code, chinaTime(dates[d + 1], 1600));
            ASSERT_TRUE(next.has_value());
            EXPECT_EQ(next->prevClose, limit);
        }
    }
}

TEST(MarketNews, NewestFirstAndNothingFromTheFuture) {
    const auto first = market().news(kMidSession, 1, 8);
    ASSERT_EQ(first.size(), 8u);
    // Written in the same form as the news times. Year first and fixed width make text order the
    // same as time order.
    const std::string now = formatChinaTime(kMidSession, "%Y-%m-%d %H:%M:%S");
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_LE(first[i].time, now);
        EXPECT_FALSE(first[i].title.empty());
        EXPECT_FALSE(first[i].url.empty());
        EXPECT_FALSE(first[i].source.empty());
        // Ids must fit a signed 32-bit integer. The LL keeps the shift itself from overflowing an
        // int.
        EXPECT_LT(first[i].id, 1LL << 31);
        if (i) {
            EXPECT_GE(first[i - 1].time, first[i].time);
        }
    }
    // The second argument is the position of the first item, counted from 1, not a page number: 5
    // gives the item at index 4 of the first list.
    const auto second = market().news(kMidSession, 5, 2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].id, first[4].id);

    // Titles read as printed: a share after its number, never "%%".
    int shares = 0;
    for (const NewsItem& item : market().news(kMidSession, 1, 400)) {
        EXPECT_EQ(item.title.find("%%"), std::string::npos) << item.title;
        const auto percent = item.title.find('%');
        if (percent != std::string::npos) {
            ++shares;
            // The position is tested first so that a title starting with '%' does not read before
            // the string. The cast is needed because bytes of Chinese text may be negative as
            // char, which isdigit does not accept.
            EXPECT_TRUE(percent > 0 && std::isdigit(static_cast<unsigned char>(item.title[percent - 1]))) << item.title;
        }
    }
    // Without this the digit check could pass because no title had a '%' at all.
    EXPECT_GT(shares, 0) << "some titles give a share";

    const auto own = market().stockNews("SH600000", kMidSession, 1, 5);
    ASSERT_EQ(own.size(), 5u);
    const std::string name = market().info("SH600000", kMidSession)->name;
    for (const NewsItem& item : own) {
        EXPECT_EQ(item.stockCode, "SH600000");
        // A stock's own news must begin with its current name, so the name is looked up for the
        // same moment as the news.
        EXPECT_EQ(item.title.rfind(name, 0), 0u) << item.title;
        EXPECT_LE(item.time, now);
    }
}
