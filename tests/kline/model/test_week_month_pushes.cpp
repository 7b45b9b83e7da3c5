// Week and month bars are stamped at the close of their latest trading day so far: the bar under
// way comes again under a later stamp when a new trading day begins, and must stay one bar.
#include <gtest/gtest.h>

#include <ctime>

#include "kline/model/bar_periods.h"
#include "kline/model/history_data_mgr.h"
#include "kline/model/k_data.h"
#include "support/kline_test_support.h"

namespace {

using kline_test::deliverPostedMessages;
using kline_test::FakeKLineService;
using kline_test::timesOf;

// Seconds since 1970 of a Beijing wall-clock time.
std::int64_t beijing(int year, int month, int day, int hour = 15, int minute = 0) {
    // Starting from a zeroed struct, years count from 1900 and months from 0, so May 2024 goes in
    // as 124 and 4.
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    // timegm reads the fields as UTC whatever the machine's time zone, and taking off eight hours
    // turns the Beijing clock into the real instant: midnight of 20 May 2024 becomes 16:00 UTC on
    // 19 May. With mktime the result would depend on where the tests run.
    return static_cast<std::int64_t>(timegm(&fields)) - 8 * 3600;
}

// The code is the one that SetUp puts in the code table and gives to the model, so the bars belong
// to the security under test.
_KLINEDATA barAt(std::int64_t time, double open, double close) {
    return kline_test::bar("SH600000", time, open, close);
}

// Checks the grouping rule by itself, with no model or service. The push tests further down rely
// on the same rule to decide between joining a bar and adding one.
TEST(CalendarBars, WeeksRunMondayToSundayAndMonthsByTheCalendarInBeijingTime) {
    struct Case {
        const char* what;
        int period;
        std::int64_t a, b;
        bool same;
    };
    // Several rows rule out shortcuts: 31 May and 2 June 2024 share a week but not a month, 31
    // December 2024 and 3 January 2025 share a week but not a year, and 22 May 2023 and 20 May
    // 2024 are both Mondays.
    const Case cases[] = {
        {"Monday and Tuesday of one week", kline::kWeekPeriod, beijing(2024, 5, 20), beijing(2024, 5, 21), true},
        {"Monday and the Sunday after it", kline::kWeekPeriod, beijing(2024, 5, 20, 0, 0), beijing(2024, 5, 26, 23, 59), true},
        {"Friday and the next Monday", kline::kWeekPeriod, beijing(2024, 5, 17), beijing(2024, 5, 20), false},
        // In UTC both are Sunday 2024-05-19.
        {"Sunday night and Monday's first minute", kline::kWeekPeriod, beijing(2024, 5, 19, 23, 59), beijing(2024, 5, 20, 0, 0), false},
        {"a week across a month's end", kline::kWeekPeriod, beijing(2024, 5, 31), beijing(2024, 6, 2), true},
        {"a week across a year's end", kline::kWeekPeriod, beijing(2024, 12, 31), beijing(2025, 1, 3), true},
        {"the same weekday a year apart", kline::kWeekPeriod, beijing(2023, 5, 22), beijing(2024, 5, 20), false},
        {"two days of one month", kline::kMonthPeriod, beijing(2024, 5, 6), beijing(2024, 5, 31), true},
        {"the last and the first trading day of two months", kline::kMonthPeriod, beijing(2024, 5, 31), beijing(2024, 6, 3), false},
        // In UTC this is still May 31.
        {"June's first minute", kline::kMonthPeriod, beijing(2024, 5, 31, 23, 59), beijing(2024, 6, 1, 0, 0), false},
        {"the same month of two years", kline::kMonthPeriod, beijing(2023, 5, 10), beijing(2024, 5, 10), false},
        {"two stamps of one day are two day bars", kline::kDayPeriod, beijing(2024, 5, 20, 14, 0), beijing(2024, 5, 20), false},
        {"two minutes of one day", 0, beijing(2024, 5, 20, 9, 31), beijing(2024, 5, 20, 9, 32), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kline::inSameCalendarBar(c.period, c.a, c.b), c.same) << c.what;
        // The table lists the earlier time first in every row, so the swapped call is what shows
        // that the answer does not depend on the order of the arguments.
        EXPECT_EQ(kline::inSameCalendarBar(c.period, c.b, c.a), c.same) << c.what << " (swapped)";
    }
}

// Three bars of the period stored, the newest one under way; then one push.
struct PushCase {
    const char* what;
    int period;
    // Oldest first. The last entry is the bar that the push may join.
    std::vector<std::int64_t> stored;
    std::int64_t pushed;
    // The times after the push: as many as were stored when the push joins the newest bar, one
    // more when it begins a new bar.
    std::vector<std::int64_t> expected;
};

// The weeks of 6, 13 and 20 May 2024, the last one stamped its Monday; the months March to May.
const std::vector<std::int64_t> kWeeks = {beijing(2024, 5, 10), beijing(2024, 5, 17), beijing(2024, 5, 20)};
// The newest month is stamped 30 May, a day before the month ends, which leaves 31 May free for a
// push that must still join it.
const std::vector<std::int64_t> kMonths = {beijing(2024, 3, 29), beijing(2024, 4, 30), beijing(2024, 5, 30)};
const std::vector<std::int64_t> kDays = {beijing(2024, 5, 16), beijing(2024, 5, 17), beijing(2024, 5, 20)};

// This table copies kWeeks, kMonths and kDays while it is being initialised. Variables at
// namespace scope are initialised in their order within the file, so those three must stay above
// it.
const std::vector<PushCase> kPushCases = {
    {"the week under way under the next day's stamp", kline::kWeekPeriod, kWeeks, beijing(2024, 5, 21),
     {beijing(2024, 5, 10), beijing(2024, 5, 17), beijing(2024, 5, 21)}},
    {"the week under way under its own stamp", kline::kWeekPeriod, kWeeks, beijing(2024, 5, 20), kWeeks},
    {"the next week", kline::kWeekPeriod, kWeeks, beijing(2024, 5, 27),
     {beijing(2024, 5, 10), beijing(2024, 5, 17), beijing(2024, 5, 20), beijing(2024, 5, 27)}},
    {"the month under way under its last day's stamp", kline::kMonthPeriod, kMonths, beijing(2024, 5, 31),
     {beijing(2024, 3, 29), beijing(2024, 4, 30), beijing(2024, 5, 31)}},
    {"the next month's first day", kline::kMonthPeriod, kMonths, beijing(2024, 6, 3),
     {beijing(2024, 3, 29), beijing(2024, 4, 30), beijing(2024, 5, 30), beijing(2024, 6, 3)}},
    {"a day under a new stamp", kline::kDayPeriod, kDays, beijing(2024, 5, 21),
     {beijing(2024, 5, 16), beijing(2024, 5, 17), beijing(2024, 5, 20), beijing(2024, 5, 21)}},
    {"a day under a second stamp of the same day", kline::kDayPeriod, kDays, beijing(2024, 5, 20, 15, 1),
     {beijing(2024, 5, 16), beijing(2024, 5, 17), beijing(2024, 5, 20), beijing(2024, 5, 20, 15, 1)}},
};

// The stored bars close at 10, 11, 12 (opening a unit lower); the push opens at 12 and closes at 13.5.
BarRun storedBars(const std::vector<std::int64_t>& times) {
    // Prices depend on a bar's position and not on its time, so the week, month and day cases can
    // share the same expected values.
    BarRun run;
    for (std::size_t i = 0; i < times.size(); ++i)
        run.push_back(barAt(times[i], 9.0 + static_cast<double>(i), 10.0 + static_cast<double>(i)));
    return run;
}

class WeekMonthPushTest : public ::testing::Test {
protected:
    void SetUp() override {
        service->codeTable = {"SH600000"};
        model = std::make_unique<CK_Data>(nullptr, service);
        model->setDefaultCount(100);
        model->setCode("SH600000");
    }

    std::shared_ptr<FakeKLineService> service = std::make_shared<FakeKLineService>();
    std::unique_ptr<CK_Data> model;
};

// One model serves all the cases in turn. Each case sets its period, subscribes, answers with the
// stored bars and then the push, and checks the bars, the window and the formulas' set.
TEST_F(WeekMonthPushTest, APushJoinsTheBarOfItsWeekOrMonthUnderANewStamp) {
    for (const auto& c : kPushCases) {
        SCOPED_TRACE(c.what);
        model->setPeriod(c.period);
        model->subscribe(100);
        // Read after this case's subscribe call, because every round subscribes again and the
        // answers must carry the newest request's id.
        const int id = service->last("subscribe").id;
        service->answer(id, storedBars(c.stored), c.period);
        // Both answers are given before messages are delivered, so the push follows the stored run
        // without the test looking at the model in between.
        service->answer(id, {barAt(c.pushed, 12.0, 13.5)}, c.period);
        deliverPostedMessages();

        const BarSequence& bars = model->getBars();
        // A fatal check, because the lines below read the last two bars by position.
        ASSERT_EQ(timesOf(bars), c.expected);
        EXPECT_EQ(bars.back().ShouPanJia, 13.5) << "the pushed values stand";
        // A joined push keeps 11, the close of the bar before the one it replaced. An added bar
        // takes 12, the close of the bar that was newest until then.
        EXPECT_EQ(bars.back().ZuoShouPanJia, bars[bars.size() - 2].ShouPanJia);
        EXPECT_EQ(model->getEndIndex(), static_cast<int>(bars.size()) - 1) << "the window shows the newest bar";
        const auto set = model->getBarSet();
        EXPECT_EQ(set->size(), static_cast<int>(bars.size())) << "the formulas see the same bars";
        // Leaves no bars behind for the next case, which may use another period. The reference
        // taken above must not be used after this.
        model->clear();
    }
}

// Unlike the single pushes above, this follows one week from its Monday stamp through Tuesday to
// Friday. Each push carries a later stamp and a higher close, 13.1 up to 13.4.
TEST_F(WeekMonthPushTest, AWeekPushedEveryDayStaysOneBar) {
    model->setPeriod(kline::kWeekPeriod);
    model->subscribe(100);
    const int id = service->last("subscribe").id;
    service->answer(id, storedBars(kWeeks), kline::kWeekPeriod);
    deliverPostedMessages();
    for (int day = 21; day <= 24; ++day) {
        service->answer(id, {barAt(beijing(2024, 5, day), 11.0, 11.0 + day / 10.0)}, kline::kWeekPeriod);
        // Delivered inside the loop so that the changed index checked next belongs to this day's
        // push alone.
        deliverPostedMessages();
        EXPECT_EQ(model->getFirstChangedIndex(), 2) << "only the newest bar changed on day " << day;
    }
    ASSERT_EQ(model->getSize(), 3);
    EXPECT_EQ(model->getBars().back().ShiJian, beijing(2024, 5, 24));
    EXPECT_EQ(model->getBars().back().ShouPanJia, 13.4);
    // Still the close of the week stamped 17 May. Had a push been taken for a bar of its own, this
    // would be the previous day's 13.3.
    EXPECT_EQ(model->getBars().back().ZuoShouPanJia, 11.0);
}

// The series cache of the formulas' other periods joins the same way.
TEST(WeekMonthHistory, TheCacheJoinsTheBarOfItsWeekOrMonthUnderANewStamp) {
    // The same table goes straight through mergeRun, without a service or messages, so the cache
    // and the model are held to identical results.
    for (const auto& c : kPushCases) {
        SCOPED_TRACE(c.what);
        const BarRun stored = storedBars(c.stored);
        BarSequence series(stored.begin(), stored.end());
        ASSERT_TRUE(CK_HistoryDataMgr::mergeRun(series, {barAt(c.pushed, 12.0, 13.5)}, c.period));
        ASSERT_EQ(timesOf(series), c.expected);
        EXPECT_EQ(series.back().ShouPanJia, 13.5);
        EXPECT_EQ(series.back().ZuoShouPanJia, series[series.size() - 2].ShouPanJia);
    }
}

TEST(WeekMonthHistory, TheOnlyBarOfASeriesIsReplacedToo) {
    BarSequence series{barAt(beijing(2024, 5, 20), 9.0, 10.0)};
    ASSERT_TRUE(CK_HistoryDataMgr::mergeRun(series, {barAt(beijing(2024, 5, 22), 9.0, 12.0)}, kline::kWeekPeriod));
    ASSERT_EQ(timesOf(series), std::vector<std::int64_t>{beijing(2024, 5, 22)});
    // No earlier bar exists here to take a close from. The replaced bar closed at 10, so 9 also
    // shows that its close was not taken for the previous one.
    EXPECT_EQ(series.front().ZuoShouPanJia, 9.0) << "the first bar of a series has its open";
}

}  // namespace
