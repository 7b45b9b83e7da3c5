// Filing of minute replies by day and the copy of the shown days.
#include "model_test_support.h"

#include "minute/data/day_store.h"

using namespace minute_test;
using minute::DayMap;
using minute::DayStore;

namespace {

// Gives each bar's offset from 09:30 of kTradingDay, so whichever day the bars belong to, the
// offsets count from that one; for another day's bars only their number is compared below.
std::vector<std::pair<std::int64_t, double>> timesAndPrices(const std::vector<_KLINEDATA>& bars) {
    std::vector<std::pair<std::int64_t, double>> result;
    for (const auto& bar : bars) result.emplace_back(bar.ShiJian - minute::toEpochSeconds(kTradingDay, 930), bar.ChengJiaoJia);
    return result;
}

// A push repeats the minutes from its first on: the day's bars from that minute on are replaced,
// also when the first pushed minute lies between two stored ones.
TEST(DayStore, APushReplacesTheStoredMinutesFromItsFirstOn) {
    struct Case {
        const char* what;
        std::int64_t firstSecond;  // after 09:30
        std::vector<double> prices;
        std::vector<std::pair<std::int64_t, double>> expected;
    };
    // minuteBars stamps its first price one minute after the start clock, so prices 1 to 5 stand
    // at 60 to 300 seconds. In the case between two minutes, a push from 210 keeps 60, 120 and
    // 180, drops 240 and 300, and adds its own 210 and 270. A push from 30 precedes all five, so
    // only its own bar remains.
    const Case cases[] = {
        {"at the last minute", 300, {9}, {{60, 1}, {120, 2}, {180, 3}, {240, 4}, {300, 9}}},
        {"two minutes back", 240, {8, 9}, {{60, 1}, {120, 2}, {180, 3}, {240, 8}, {300, 9}}},
        {"after the last", 360, {6}, {{60, 1}, {120, 2}, {180, 3}, {240, 4}, {300, 5}, {360, 6}}},
        {"between two minutes", 210, {7, 8}, {{60, 1}, {120, 2}, {180, 3}, {210, 7}, {270, 8}}},
        {"before every minute", 30, {0}, {{30, 0}}},
    };
    for (const auto& c : cases) {
        DayStore store;
        const auto stored = minuteBars("SH600000", kTradingDay, 930, {1, 2, 3, 4, 5});
        store.store(stored.data(), stored.size());
        auto push = minuteBars("SH600000", kTradingDay, 930, c.prices);
        // minuteBars starts from a whole clock minute, so the push is stamped again here to begin
        // at firstSecond, which may be half a minute such as 210, and to run on in steps of 60
        // seconds.
        for (std::size_t k = 0; k < push.size(); ++k)
            push[k].ShiJian = minute::toEpochSeconds(kTradingDay, 930) + c.firstSecond + 60 * static_cast<std::int64_t>(k);
        store.store(push.data(), push.size());
        EXPECT_EQ(timesAndPrices(store.days().at(kTradingDay)), c.expected) << c.what;
    }
}

TEST(DayStore, AReplyIsFiledUnderTheDateOfItsFirstBar) {
    DayStore store;
    // The second bar belongs to another day, yet both must end up under 20240517: the reply is not
    // split by date.
    std::vector<_KLINEDATA> bars{minuteBar("SH600000", 20240517, 1500, 10), minuteBar("SH600000", kTradingDay, 931, 11)};
    store.store(bars.data(), bars.size());
    ASSERT_EQ(store.days().size(), 1u);
    EXPECT_EQ(store.days().at(20240517).size(), 2u);
    // An empty reply files nothing. Adding a day creates an entry for 20240516 but leaves
    // 20240517, already held, with its two bars.
    store.store(bars.data(), 0);
    store.addDay(20240516);
    store.addDay(20240517);
    EXPECT_EQ(store.days().size(), 2u);
    EXPECT_EQ(store.days().at(20240517).size(), 2u);
}

// The shown copy equals the latest days held after every kind of change.
TEST(DayStore, ShownDaysFollowEveryChange) {
    DayStore store;
    // One copy serves all the steps, so every check starts from what the previous one left and
    // would show a stale or surplus day.
    DayMap shown;
    const auto check = [&](int count, const char* step) {
        store.copyLatestDays(shown, count, 930);
        DayMap expected;
        // Walks the days from the newest back, and a day without bars counts towards the number
        // asked for.
        for (auto it = store.days().rbegin(); it != store.days().rend() && static_cast<int>(expected.size()) < count; ++it)
            expected.insert(*it);
        ASSERT_EQ(shown.size(), expected.size()) << step;
        for (const auto& [date, bars] : expected) {
            ASSERT_EQ(shown.count(date), 1u) << step;
            EXPECT_EQ(timesAndPrices(shown.at(date)).size(), bars.size()) << step << " " << date;
            // A byte comparison is valid because every bar put here is stamped after 09:30, so the
            // copy has no pre-open minute to move or leave out.
            EXPECT_EQ(std::memcmp(shown.at(date).data(), bars.data(), bars.size() * sizeof(_KLINEDATA)), 0) << step;
        }
    };
    const auto put = [&](int date, int start, const std::vector<double>& prices) {
        const auto bars = minuteBars("SH600000", date, start, prices);
        store.store(bars.data(), bars.size());
    };
    put(kTradingDay, 930, {1, 2, 3});
    check(2, "first day");
    // Starts at 09:33, so the third minute's price 3 becomes 5 and 6 follows at 09:34.
    put(kTradingDay, 932, {5, 6});
    check(2, "push");
    store.addDay(20240517);
    check(2, "calendar day");
    put(20240517, 930, {7, 8});
    check(2, "past day filled");
    store.addDay(20240516);
    // With two days shown this one stays out of the copy; asking for three then brings it in
    // without another store.
    put(20240516, 930, {9});
    check(2, "older day");
    check(3, "more days");
    // Cuts the day back to 09:31 and 09:32 while the count falls from three to one, so the copy
    // must both shorten a day and drop others.
    put(kTradingDay, 931, {4});
    check(1, "fewer days after a push");
    store.clear();
    check(2, "cleared");
}

// Minutes stamped before 09:30 (the call auction pushed before the open) stand as the day's first
// minute until a minute of the trading periods comes; the copy made push by push equals one made
// at once.
TEST(DayStore, APreOpenMinuteStandsAsTheFirstMinuteUntilTradingBegins) {
    struct Push {
        int clock;  // HHMM
        int second;
        double price;
    };
    struct Case {
        const char* what;
        // Each inner list is one reply, stored and copied before the next.
        std::vector<std::vector<Push>> pushes;
        std::vector<std::pair<std::int64_t, double>> expected;  // seconds after 09:30, price
    };
    // A minute from 09:30 on, even one stamped 09:30:30, displaces the pre-open ones from the
    // copy. Before that the latest pre-open price stands at offset 0: of 09:25:03 and 09:28:57,
    // the second.
    const Case cases[] = {
        {"alone, at the opening", {{{928, 57, 10.1}}}, {{0, 10.1}}},
        {"the latest of several", {{{925, 3, 10.0}}, {{928, 57, 10.1}}}, {{0, 10.1}}},
        {"one reply of several", {{{925, 3, 10.0}, {928, 57, 10.1}}}, {{0, 10.1}}},
        {"left out once the first minute comes",
         {{{928, 57, 10.1}}, {{931, 0, 10.2}, {932, 0, 10.3}}},
         {{60, 10.2}, {120, 10.3}}},
        {"a first minute still being traded", {{{928, 57, 10.1}}, {{930, 30, 10.2}}}, {{30, 10.2}}},
        {"later pushes keep them out",
         {{{928, 57, 10.1}}, {{931, 0, 10.2}}, {{932, 0, 10.3}}, {{932, 0, 10.4}, {933, 0, 10.5}}},
         {{60, 10.2}, {120, 10.4}, {180, 10.5}}},
        {"a push back to the first minute",
         {{{928, 57, 10.1}}, {{931, 0, 10.2}, {932, 0, 10.3}}, {{931, 0, 10.6}}},
         {{60, 10.6}}},
    };
    for (const auto& c : cases) {
        DayStore store;
        DayMap shown;
        for (const auto& push : c.pushes) {
            std::vector<_KLINEDATA> bars;
            for (const auto& p : push) {
                bars.push_back(minuteBar("SH600000", kTradingDay, p.clock, p.price));
                bars.back().ShiJian += p.second;
            }
            store.store(bars.data(), bars.size());
            // Copied after every push, so the copy passes through the state in which the pre-open
            // minute is shown and has to lose it later.
            store.copyLatestDays(shown, 1, 930);
        }
        ASSERT_EQ(shown.count(kTradingDay), 1u) << c.what;
        EXPECT_EQ(timesAndPrices(shown.at(kTradingDay)), c.expected) << c.what;
        DayMap atOnce;
        store.copyLatestDays(atOnce, 1, 930);
        EXPECT_EQ(timesAndPrices(atOnce.at(kTradingDay)), c.expected) << c.what << ", copied at once";
        // Only the copy moves a pre-open minute to the opening; the store still holds 09:28:57 as
        // received.
        EXPECT_EQ(store.days().at(kTradingDay).front().ShiJian, minute::toEpochSeconds(kTradingDay, c.pushes[0][0].clock) +
                                                            c.pushes[0][0].second)
            << c.what << ": the bars held keep their times";
    }
}

// The opening comes from the security's trading periods: a later opening shows more minutes as
// pre-open ones, and the shown days follow a change of it.
TEST(DayStore, ThePreOpenMinutesFollowTheOpeningClock) {
    DayStore store;
    DayMap shown;
    const auto bars = minuteBars("SH600000", kTradingDay, 928, {10.0, 10.1, 10.2, 10.3});  // 09:29 ... 09:32
    store.store(bars.data(), bars.size());
    store.copyLatestDays(shown, 1, 930);
    // The bar stamped exactly 09:30 counts as a trading minute, so only 09:29 is left out.
    EXPECT_EQ(timesAndPrices(shown.at(kTradingDay)), (std::vector<std::pair<std::int64_t, double>>{{0, 10.1}, {60, 10.2}, {120, 10.3}}));
    // Nothing is stored in between, so the changed clock alone must renew the copy. All four bars
    // now precede the opening, and the last price, 10.3, stands at 09:35, 300 seconds after 09:30.
    store.copyLatestDays(shown, 1, 935);
    EXPECT_EQ(timesAndPrices(shown.at(kTradingDay)), (std::vector<std::pair<std::int64_t, double>>{{300, 10.3}}));
}

TEST(DayStore, PriceExtremesOverAllDays) {
    DayMap days;
    days[20240517] = minuteBars("SH600000", 20240517, 930, {10.0, 9.5});
    // A day without bars adds nothing to the extremes, and the low comes out as 9.5 although the
    // variable started at 0.
    days[kTradingDay] = {};
    double high = 0;
    double low = 0;
    ASSERT_TRUE(minute::priceExtremes(days, high, low));
    EXPECT_EQ(high, 10.0);
    EXPECT_EQ(low, 9.5);
    // Only the day without bars is left, and with no price at all the result is false.
    days.erase(20240517);
    EXPECT_FALSE(minute::priceExtremes(days, high, low));
}

}  // namespace
