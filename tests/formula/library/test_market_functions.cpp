// Market data beyond the run's bars: bar alignment, the index functions, tick, breadth and
// the data this client does not keep, FINDINDEXBYTIME. Times are China time (the test
// program runs in Asia/Shanghai); day 0 is Monday 2024-03-04 15:00.
#include "library/library_call.h"

#include "library/bar_alignment.h"

#include <gtest/gtest.h>

#include <ctime>

namespace library_test {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
// This is 07:00 UTC and a whole multiple of 300 seconds, so it lies exactly on a five-minute
// boundary. The slot and week rows below depend on both facts.
constexpr std::int64_t kMonday = 1709535600;  // 2024-03-04 15:00 China time

// Value initialisation zeroes the fields not set here, so a test that needs other prices or
// volumes has to fill them in itself.
_KLINEDATA barAt(std::int64_t time, double close = 0) {
    _KLINEDATA b{};
    b.ShiJian = time;
    b.ShouPanJia = close;
    return b;
}

// Daily bars at 15:00 of the given days after Monday.
BarSequence days(std::initializer_list<int> offsets) {
    // Offsets may be negative for days before Monday. Bars are pushed in the order given and
    // nothing here sorts them, so callers list the offsets in ascending order.
    BarSequence bars;
    for (const int d : offsets) bars.push_back(barAt(kMonday + d * kDay));
    return bars;
}

// expected is the exact result for t1 against t2: -1 when t1's period is earlier, 0 when both
// share a period, 1 when it is later.
struct CompareRow {
    const char* name;
    std::int64_t t1;
    std::int64_t t2;
    int period;
    int expected;
};

// Minute slots start on the minute, while five-minute slots end on the boundary: kMonday - 299
// shares a slot with kMonday, but kMonday + 1 is already in the next. Days are cut at local
// midnight, so those rows need the China time zone: 14 hours back is 01:00 on Monday, 9 hours on
// is 00:00 on Tuesday. Weeks are cut in UTC: 31 hours back is Sunday 00:00 UTC. The last row's
// times differ by 5 near 1e17, where doubles are 16 apart, so the comparison must stay in
// integers.
TEST(MarketBarAlignment, ComparesTimesByPeriod) {
    const std::vector<CompareRow> rows = {
        {"equal", kMonday, kMonday, 9, 0},
        {"first day of 1970 sorts first", 100, 50, 6, -1},
        {"first day of 1970 sorts first, second", 200000, 86400, 6, 1},
        {"minute: same", kMonday, kMonday + 59, 0, 0},
        {"minute: next", kMonday, kMonday + 60, 0, -1},
        {"five minutes: slot ends on the boundary", kMonday - 299, kMonday, 1, 0},
        {"five minutes: a second later is the next slot", kMonday, kMonday + 1, 4, -1},
        {"five minutes: later", kMonday + 301, kMonday, 2, 1},
        {"day: same local day", kMonday - 14 * kHour, kMonday + 8 * kHour, 6, 0},
        {"day: past local midnight", kMonday + 9 * kHour, kMonday, 6, 1},
        {"week: Monday and Friday", kMonday, kMonday + 4 * kDay, 7, 0},
        {"week: next Monday", kMonday, kMonday + 7 * kDay, 7, -1},
        {"week: starts on Sunday 00:00 UTC", kMonday - 31 * kHour, kMonday, 7, 0},
        {"week: the Sunday before 08:00 China time", kMonday - 31 * kHour - 1, kMonday, 7, -1},
        {"month: same", kMonday, kMonday + 20 * kDay, 8, 0},
        {"month: April", kMonday + 28 * kDay, kMonday, 8, 1},
        {"year: same", kMonday, kMonday + 200 * kDay, 10, 0},
        {"year: next", kMonday, kMonday + 365 * kDay, 10, -1},
        {"other period: only equal times", kMonday, kMonday + 1, 5, -1},
        {"other period 9", kMonday + 1, kMonday, 9, 1},
        {"no calendar for the time: plain order", 100000000000000000, 100000000000000005, 10, -1},
    };
    for (const CompareRow& r : rows) {
        EXPECT_EQ(formula::comparePeriodTimes(r.t1, r.t2, r.period), r.expected) << r.name;
    }
}

// expected has one entry per run bar, the index of the bar in other that it takes. It is empty
// when either list is empty.
struct AlignRow {
    const char* name;
    BarSequence run;
    BarSequence other;
    int period;
    std::vector<int> expected;
};

// The week row shows how the walk goes. Day 0 matches day 4 and both lists advance, so day 1 is
// compared with day 11, a later week, and takes index 1 although day 4 is in its own week. Day 7
// then matches day 11, and day 8, past the end, keeps the last index, 1.
TEST(MarketBarAlignment, MatchesEveryRunBar) {
    const std::vector<AlignRow> rows = {
        {"same days", days({0, 1, 2}), days({0, 1, 2}), 6, {0, 1, 2}},
        {"a missing day takes the next bar", days({0, 1, 2, 3, 4}), days({0, 2, 4}), 6, {0, 1, 1, 2, 2}},
        {"earlier other bars are skipped", days({2, 3}), days({-3, 0, 1, 2, 3}), 6, {3, 4}},
        {"run bars past the other's end take its last bar", days({0, 1, 2, 3}), days({0, 1}), 6, {0, 1, 1, 1}},
        {"other bars all later", days({0, 1}), days({5, 6}), 6, {0, 0}},
        {"other bars all earlier", days({5, 6}), days({0, 1}), 6, {1, 1}},
        {"same day at other hours", days({0, 1}), {barAt(kMonday - 5 * kHour), barAt(kMonday + kDay - 5 * kHour)}, 6,
         {0, 1}},
        {"a match moves both lists on", days({0, 1, 7, 8}), days({4, 11}), 7, {0, 1, 1, 1}},
        {"no other bars", days({0, 1}), {}, 6, {}},
        {"no run bars", {}, days({0, 1}), 6, {}},
    };
    for (const AlignRow& r : rows) {
        const formula::BarSetPtr run = formula::BarSet::fromRecords(r.run);
        const formula::BarSetPtr other = formula::BarSet::fromRecords(r.other);
        EXPECT_EQ(formula::alignBars(run->times(), other->times(), r.period), r.expected) << r.name;
    }
}

// Index bars on Monday, Wednesday and Friday; every field distinct.
BarSequence indexBars() {
    BarSequence bars;
    // The offset ends up in the last digit of each field, so an expected value names its bar: 3052
    // is Wednesday's close. Tuesday and Thursday are left out to make the run bars fall between
    // index bars.
    for (const int d : {0, 2, 4}) {
        _KLINEDATA b = barAt(kMonday + d * kDay);
        b.KaiPanJia = 3000 + d;
        b.ZuiGaoJia = 3100 + d;
        b.ZuiDiJia = 2900 + d;
        b.ShouPanJia = 3050 + d;
        b.ChengJiaoLiang = 100000 + d;
        b.ChengJiaoE = 200000 + d;
        b.ShangZhangJiaShu = 400 + d;
        b.XiaDieJiaShu = 500 + d;
        bars.push_back(b);
    }
    return bars;
}

// The default run has bars from Monday to Friday. Tuesday has no index bar and takes Wednesday's,
// Thursday takes Friday's, which is why the second and third values agree, as do the fourth and
// fifth.
TEST(MarketFunctions, IndexFieldsOnTheRunBars) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"INDEXO", "3000,3002,3002,3004,3004"},   {"INDEXH", "3100,3102,3102,3104,3104"},
        {"INDEXL", "2900,2902,2902,2904,2904"},   {"INDEXC", "3050,3052,3052,3054,3054"},
        {"INDEXV", "100000,100002,100002,100004,100004"}, {"INDEXA", "200000,200002,200002,200004,200004"},
        {"INDEXADV", "400,402,402,404,404"},      {"INDEXDEC", "500,502,502,504,504"},
    };
    for (const auto& [function, values] : rows) {
        SCOPED_TRACE(function);
        // A new host for each function keeps its request list empty at the start, so the size
        // check below counts this call's requests alone.
        BarsHost host("SH000001", indexBars());
        LibraryCall call(function, {});
        call.setIndexCode("SH000001");
        call.setListener(&host);
        ASSERT_TRUE(call.run());
        expectResult(call, series(values, 0));
        ASSERT_EQ(host.requests.size(), 1u);
        EXPECT_EQ(host.requests[0].period, formula::kDayPeriod);
        EXPECT_EQ(host.requests[0].option, 0);
    }
}

// Three ways to lack index data: no listener, a code other than the one the host was built with,
// and no index code. In each the call still succeeds, and the result simply holds no valid value.
TEST(MarketFunctions, IndexWithoutDataHasNoValue) {
    BarsHost host("SH000001", indexBars());
    LibraryCall noHost("INDEXC", {});
    noHost.setIndexCode("SH000001");
    ASSERT_TRUE(noHost.run());
    expectResult(noHost, noValidValue());

    LibraryCall otherIndex("INDEXC", {});
    otherIndex.setIndexCode("SZ399001");
    otherIndex.setListener(&host);
    ASSERT_TRUE(otherIndex.run());
    expectResult(otherIndex, noValidValue());

    LibraryCall noIndexCode("INDEXC", {});
    noIndexCode.setListener(&host);
    ASSERT_TRUE(noIndexCode.run());
    expectResult(noIndexCode, noValidValue());
}

// The counts come from the run's own bars, so neither an index code nor a listener is set, and the
// result has three values for three bars.
TEST(MarketFunctions, BreadthOfTheRunBars) {
    BarSequence bars = indexBars();
    LibraryCall advance("ADVANCE", {}, bars);
    ASSERT_TRUE(advance.run());
    expectResult(advance, series("400,402,404", 0));
    LibraryCall decline("DECLINE", {}, bars);
    ASSERT_TRUE(decline.run());
    expectResult(decline, series("500,502,504", 0));
}

// Two ticks on five bars fill bars 3 and 4, the older tick first, and leave the earlier bars
// without a value. N picks a price within the tick: 0 gives the same as 1, and 9 gives the third
// price, 21.5, not the fourth, 31.5.
TEST(MarketFunctions, TickValuesLieOnTheLastBars) {
    const std::vector<std::pair<double, const char*>> rows = {
        {1, "-,-,-,1.5,2.5"}, {0, "-,-,-,1.5,2.5"}, {2, "-,-,-,11.5,12.5"}, {9, "-,-,-,21.5,22.5"}};
    for (const auto& [n, values] : rows) {
        SCOPED_TRACE(n);
        LibraryCall call("BIDPRICE", {K(n)});
        call.addTick({1.5f, 11.5f, 21.5f, 31.5f});
        call.addTick({2.5f, 12.5f, 22.5f, 32.5f});
        ASSERT_TRUE(call.run());
        expectResult(call, series(values, 3));
    }
}

// Data that is not kept shows up in three forms that must not be mixed: a single 0, a series of
// zeros valid from bar 0, or no valid value. DYNAINFO and FINANCE give the 0 for a constant
// argument but no valid value for a series. FINDINDEXBYTIME returns the first bar at or after the
// time, so one second past Tuesday's 15:00 bar gives 3. Its 0 stands both for a time after the
// last bar and for text it can't read as a time.
const std::vector<Case> kMarketCases = {
    {"BIDPRICE without ticks", "BIDPRICE", {K(1)}, noValidValue()},
    {"BIDVOL without ticks", "BIDVOL", {K(1)}, noValidValue()},
    {"ASKPRICE without ticks", "ASKPRICE", {K(1)}, noValidValue()},
    {"ASKVOL without ticks", "ASKVOL", {K(1)}, noValidValue()},
    {"DYNAINFO(N)", "DYNAINFO", {K(3)}, value("0")},
    {"DYNAINFO of a series", "DYNAINFO", {S("1,2,3,4,5")}, noValidValue()},
    {"FINANCE(N)", "FINANCE", {K(1)}, value("0")},
    {"FINANCE of a series", "FINANCE", {S("1,2,3,4,5")}, noValidValue()},
    {"DYNAINFO2", "DYNAINFO2", {K(3), T("SH600000")}, value("0")},
    {"FINANCE2", "FINANCE2", {K(3), T("SH600000")}, value("0")},
    {"EXTDATA", "EXTDATA", {K(1)}, noValidValue()},
    {"ESTDATA", "ESTDATA", {K(1)}, noValidValue()},
    {"SELFDATA", "SELFDATA", {T("x")}, noValidValue()},
    {"BUYVOL", "BUYVOL", {}, noValidValue()},
    {"SELLVOL", "SELLVOL", {}, noValidValue()},
    {"ISBUYORDER", "ISBUYORDER", {}, noValidValue()},
    {"FBSTDAT", "FBSTDAT", {T("x"), K(1)}, noValidValue()},
    {"DS", "DS", {K(1), T("x")}, noValidValue()},
    {"SPLIT", "SPLIT", {K(1)}, series("0,0,0,0,0", 0)},
    {"SPLITBARS", "SPLITBARS", {K(1)}, series("0,0,0,0,0", 0)},
    {"DIVIDEND", "DIVIDEND", {K(1)}, series("0,0,0,0,0", 0)},
    {"DIVIDBARS", "DIVIDBARS", {K(1)}, series("0,0,0,0,0", 0)},
    {"SPLITDATA", "SPLITDATA", {K(1)}, series("0,0,0,0,0", 0)},
    {"CAPITAL without facts", "CAPITAL", {}, value("0")},
    // The daily bars are on 2024-03-04 .. 03-08 at 15:00; positions count from 1.
    {"FINDINDEXBYTIME on a bar", "FINDINDEXBYTIME", {T("20240305 150000")}, value("2")},
    {"FINDINDEXBYTIME date only", "FINDINDEXBYTIME", {T("20240305")}, value("2")},
    {"FINDINDEXBYTIME after a bar", "FINDINDEXBYTIME", {T("20240305 150001")}, value("3")},
    {"FINDINDEXBYTIME with line breaks", "FINDINDEXBYTIME", {T("2024\r\n0306 1500")}, value("3")},
    {"FINDINDEXBYTIME before every bar", "FINDINDEXBYTIME", {T("20200101 000000")}, value("1")},
    {"FINDINDEXBYTIME after every bar", "FINDINDEXBYTIME", {T("20240309")}, value("0")},
    {"FINDINDEXBYTIME no time", "FINDINDEXBYTIME", {T("2024-03-05")}, value("0")},
};

TEST(MarketFunctions, Table) { runCases(kMarketCases); }

// Counterpart of the CAPITAL row in the table, where no share capital is set and the result is 0.
TEST(MarketFunctions, CapitalIsTheShareCapital) {
    LibraryCall call("CAPITAL", {});
    call.setShareCapital(2.5e9);
    ASSERT_TRUE(call.run());
    expectResult(call, value("2.5e9"));
}

TEST(MarketFunctions, FindIndexByTimeOfTodayWithoutDate) {
    const std::int64_t now = std::time(nullptr);
    // Text without a date means today, here today's midnight. That lies less than two days before
    // now, so it falls between the two bars whatever the hour, and the second bar is the first one
    // at or after it. The wide margin also keeps the test steady if midnight passes while it runs.
    LibraryCall call("FINDINDEXBYTIME", {T("000000")}, {barAt(now - 2 * kDay), barAt(now + 2 * kDay)});
    ASSERT_TRUE(call.run());
    expectResult(call, value("2"));
}

}  // namespace
}  // namespace library_test
