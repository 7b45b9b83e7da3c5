// The minute model on the message thread: lookups, subscriptions, merging of replies, the shown
// days, the price range and the trade-calendar road.
#include "model_test_support.h"

#include "minute/data/min_data.h"
#include "minute/price_base.h"

#include <algorithm>
#include <cmath>

using namespace minute_test;
using minute::kMissing;
using minute::kUnsetLow;

namespace {

class Recorder : public Min_Data::Listener {
public:
    void onDataChanged() override { ++changes; }
    bool wantsIndexStock() override { return indexStock; }
    void onNoData(bool hide) override { noData.push_back(hide); }

    int changes = 0;
    bool indexStock = false;
    std::vector<bool> noData;
};

class MinDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.todayDate = kTradingDay;
        source.addSecurity("SH600000", u8"浦发银行");
        source.addSecurity("SH600004", u8"白云机场");
        source.addSecurity("SH600010", u8"*ST钢联");
        source.addSecurity("SH000001", u8"上证指数", 0);
        source.addSecurity("SZ000001", u8"平安银行");
        source.addSecurity("B$991001", u8"新能源");
        model.setListener(&listener);
    }

    // Switches to the code and answers its subscription with the static record and the bars.
    void show(const std::string& code, double prevClose, const std::vector<double>& prices) {
        model.changeSecurity(code);
        const Request sub = source.last("min");
        reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord(code, kTradingDay, prevClose)});
        if (!prices.empty()) reply(sub, RequestKind::MinuteBars, minuteBars(code, kTradingDay, 930, prices));
        deliverPostedMessages();
    }

    std::pair<double, double> range() const {
        double max = 0;
        double min = 0;
        model.getMaxMin(max, min);
        return {max, min};
    }

    std::vector<int> shownDates() const {
        std::vector<int> dates;
        for (const auto& day : model.getShownDays()) dates.push_back(day.first);
        return dates;
    }

    StubSource source;
    Recorder listener;
    Min_Data model{source};
};

TEST_F(MinDataTest, RangeIsSymmetricAboutThePreviousClose) {
    struct Case {
        const char* code;
        double prevClose;
        std::vector<double> prices;
        double max;
        double min;
    };
    const Case cases[] = {
        {"SH600000", 10.2, {10.0, 10.3, 10.6, 10.1}, 10.6, 9.8},
        {"SH600000", 10.0, {10.0, 10.0}, 10.0, 10.0},
        // Without bars: the limits of the day, narrower for a specially treated security.
        {"SH600010", 10.0, {}, 10.499999523162842, 9.4999998807907104},
        {"SH600000", 10.0, {}, 11.000000238418579, 8.9999997615814209},
    };
    for (const auto& c : cases) {
        show(c.code, c.prevClose, c.prices);
        const auto [max, min] = range();
        EXPECT_NEAR(max, c.max, 1e-12) << c.code << " " << c.prices.size();
        EXPECT_NEAR(min, c.min, 1e-12) << c.code << " " << c.prices.size();
    }
}

// Minutes a damaged reply made (a price that cannot be, a negative volume) are left out: neither
// the range nor the line reads them, and the sound minutes of the same reply stay.
TEST_F(MinDataTest, MinutesADamagedReplyMadeAreLeftOut) {
    model.changeSecurity("SH600000");
    const Request sub = source.last("min");
    reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SH600000", kTradingDay, 10.0)});
    auto bars = minuteBars("SH600000", kTradingDay, 930, {10.1, 10.2, 10.3, 10.4, 9.95});
    bars[1].ChengJiaoJia = -1e16;
    bars[2].ChengJiaoJia = std::nan("");
    bars[3].ChengJiaoLiang = -100;
    reply(sub, RequestKind::MinuteBars, bars);
    deliverPostedMessages();
    const auto [max, min] = range();
    EXPECT_NEAR(max, 10.1, 1e-12);
    EXPECT_NEAR(min, 9.9, 1e-12);
    ASSERT_EQ(model.getShownDays().size(), 1u);
    std::vector<double> prices;
    for (const auto& bar : model.getShownDays().begin()->second) prices.push_back(bar.ChengJiaoJia);
    EXPECT_EQ(prices, (std::vector<double>{10.1, 9.95}));
}

// An index is never adjusted as a share's prices are: what lies beyond a hundredfold of the
// previous close its code table gives, either way, cannot be the index's (a share's price under
// the index's code, as a damaged or false reply brings it) and is left out as a damaged minute is:
// a static record with such a previous close, such minutes and a quote whose high or low is such.
// The index's own values stay, and a share takes the same values as its own.
TEST_F(MinDataTest, AnIndexTakesNoValueThatCannotBeItsOwn) {
    source.addSecurity("SZ399006", u8"创业板指", 0, 2, 1950.0);
    struct Case {
        const char* what;
        const char* code;
        double prevClose;
        std::vector<double> prices;
        Dyna quote;
        std::vector<double> shown;  // the prices of the minutes taken
        double max;                 // the range; -DBL_MAX (kMissing) for none
    };
    const Case cases[] = {
        {"a share's prices under the index's code", "SZ399006", 7.35, {7.35, 7.36, 7.38}, quoteRecord("SZ399006", 1980.0, 1940.0),
         {}, kMissing},
        {"a share's minutes after the index's own static record", "SZ399006", 1950.0, {1955.0, 7.36, 1960.0, 19.4},
         quoteRecord("SZ399006", 1970.0, 1940.0), {1955.0, 1960.0}, 1970.0},
        {"a quote whose high cannot be the index's", "SZ399006", 1950.0, {1955.0, 1960.0}, quoteRecord("SZ399006", 2.5e5, 1940.0),
         {1955.0, 1960.0}, 1960.0},
        {"the index's own values at a wide span", "SZ399006", 1950.0, {1955.0, 19.6, 1.9e5}, quoteRecord("SZ399006", 1.9e5, 19.6),
         {1955.0, 19.6, 1.9e5}, 1.9e5},
        {"the same values of a share", "SZ000001", 7.35, {7.35, 7.36, 7.38}, quoteRecord("SZ000001", 7.4, 7.3),
         {7.35, 7.36, 7.38}, 7.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.code, c.prevClose, c.prices);
        reply(source.last("quote"), RequestKind::DynaQuote, std::vector<Dyna>{c.quote});
        deliverPostedMessages();
        std::vector<double> shown;
        for (const auto& [date, bars] : model.getShownDays())
            for (const auto& bar : bars) shown.push_back(bar.ChengJiaoJia);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(range().first, c.max);
    }
}

// The minute bars carry closes only; the day's high and low come with the live quote and widen
// the range. A quote of another code, or one without trades (high and low 0), changes nothing.
TEST_F(MinDataTest, RangeHoldsTheDaysHighAndLowOfTheQuote) {
    struct Case {
        const char* what;
        Dyna quote;
        double max;
        double min;
    };
    const Case cases[] = {
        {"a high above every close", quoteRecord("SH600000", 10.55, 9.9), 10.55, 9.45},
        {"a low below every close", quoteRecord("SH600000", 10.2, 9.3), 10.7, 9.3},
        {"both within the closes", quoteRecord("SH600000", 10.1, 9.95), 10.2, 9.8},
        {"another code's quote", quoteRecord("SH600004", 11.0, 9.0), 10.2, 9.8},
        {"no trade yet", quoteRecord("SH600000", 0.0, 0.0), 10.2, 9.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show("SH600000", 10.0, {10.0, 10.2, 9.9});
        const Request quote = source.last("quote");
        ASSERT_EQ(quote.key, "SH600000");
        reply(quote, RequestKind::DynaQuote, std::vector<Dyna>{quoteRecord("SZ000001", 30.0, 1.0), c.quote});
        deliverPostedMessages();
        EXPECT_NEAR(range().first, c.max, 1e-12);
        EXPECT_NEAR(range().second, c.min, 1e-12);
        // A later push of minutes keeps the quote's extremes.
        reply(source.last("min"), RequestKind::MinuteBars, minuteBars("SH600000", kTradingDay, 933, {10.1}));
        deliverPostedMessages();
        EXPECT_NEAR(range().first, c.max, 1e-12) << "after a push";
        EXPECT_NEAR(range().second, c.min, 1e-12) << "after a push";
    }
}

// The quote belongs to the security shown live: an empty reply changes nothing, changing the
// security cancels it and forgets its extremes, and a past day subscribes none.
TEST_F(MinDataTest, TheQuoteFollowsTheLiveSecurity) {
    show("SH600000", 10.0, {10.0, 10.2});
    const Request oldQuote = source.last("quote");
    reply(oldQuote, RequestKind::DynaQuote, std::vector<Dyna>{quoteRecord("SH600000", 10.8, 9.9)});
    deliverPostedMessages();
    ASSERT_NEAR(range().first, 10.8, 1e-12);
    const auto notices = listener.noData.size();
    replyEmpty(oldQuote, RequestKind::DynaQuote);
    deliverPostedMessages();
    EXPECT_EQ(listener.noData.size(), notices) << "an empty quote is no day without minutes";
    EXPECT_NEAR(range().first, 10.8, 1e-12);

    show("SZ000001", 10.0, {10.0, 10.2});
    const auto cancelled = source.cancelledIds();
    EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), oldQuote.id), cancelled.end());
    EXPECT_EQ(source.last("quote").key, "SZ000001");
    reply(oldQuote, RequestKind::DynaQuote, std::vector<Dyna>{quoteRecord("SH600000", 10.8, 9.9)});
    deliverPostedMessages();
    EXPECT_NEAR(range().first, 10.2, 1e-12) << "the old quote is forgotten and its late reply ignored";

    const auto quotes = source.requestsOf("quote").size();
    model.setSecurity("SH600000", 20240510);
    EXPECT_EQ(source.requestsOf("quote").size(), quotes);
}

// A previous close that is missing (bars before any static record) or 0 gives no range at all.
TEST_F(MinDataTest, NoRangeWithoutAUsablePreviousClose) {
    model.changeSecurity("SH600000");
    reply(source.last("min"), RequestKind::MinuteBars, minuteBars("SH600000", kTradingDay, 930, {10.0, 10.5}));
    deliverPostedMessages();
    EXPECT_EQ(range(), std::make_pair(kMissing, kUnsetLow));
    EXPECT_EQ(model.getShownDayCount(), 1);
    EXPECT_GT(listener.changes, 0);

    show("SZ000001", 0.0, {10.0, 10.5});
    EXPECT_EQ(range(), std::make_pair(kMissing, kUnsetLow));
    EXPECT_EQ(model.getShownDayCount(), 0);
}

// Shown days that hold no bar at all (days known from the calendar, not yet fetched) take the
// range of a day without bars, not one spread over the whole number line.
TEST_F(MinDataTest, ShownDaysWithoutBarsTakeTheRangeOfADayWithoutBars) {
    model.setDays(2);
    show("SH600000", 10.0, {});
    model.requestTradeDates();
    replyDates(source.last("calendar"), {"20240517", "20240520"});
    deliverPostedMessages();
    model.requestTradeDates();
    deliverPostedMessages();
    ASSERT_EQ(model.getShownDayCount(), 2);
    EXPECT_NEAR(range().first, 11.000000238418579, 1e-12);
    EXPECT_NEAR(range().second, 8.9999997615814209, 1e-12);
}

TEST_F(MinDataTest, PushesReplaceTheMinutesFromTheirFirstOn) {
    show("SH600000", 10.0, {10.0, 10.1, 10.2, 10.3});
    const Request sub = source.last("min");
    struct Case {
        int fromMinute;  // minutes after 09:30 of the push's first bar
        std::vector<double> prices;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {4, {10.4}, {10.0, 10.1, 10.2, 10.4}},
        {3, {9.9, 9.8}, {10.0, 10.1, 9.9, 9.8}},
        {5, {9.7}, {10.0, 10.1, 9.9, 9.8, 9.7}},
    };
    for (const auto& c : cases) {
        reply(sub, RequestKind::MinuteBars, minuteBars("SH600000", kTradingDay, 930 + c.fromMinute - 1, c.prices));
        deliverPostedMessages();
        std::vector<double> shown;
        for (const auto& bar : model.getShownDays().at(kTradingDay)) shown.push_back(bar.ChengJiaoJia);
        EXPECT_EQ(shown, c.expected) << c.fromMinute;
    }
}

TEST_F(MinDataTest, ShowsTheLatestDaysOfTheDayCount) {
    model.setDays(5);
    model.changeSecurity("SH600000");
    const Request sub = source.last("min");
    EXPECT_EQ(sub.number, 5);
    reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SH600000", kTradingDay, 10.0)});
    for (int date : {20240520, 20240513, 20240514, 20240515, 20240516, 20240517})
        reply(sub, RequestKind::MinuteBars, minuteBars("SH600000", date, 930, {10.0, 10.1}));
    deliverPostedMessages();
    EXPECT_EQ(shownDates(), (std::vector<int>{20240514, 20240515, 20240516, 20240517, 20240520}));
}

TEST_F(MinDataTest, DayCountStaysWithinOneToFive) {
    for (int n : {0, 6, -1}) {
        model.setDays(n);
        EXPECT_EQ(model.getDays(), 1) << n;
    }
    model.setDays(5);
    EXPECT_EQ(model.getDays(), 5);
}

TEST_F(MinDataTest, TradeCalendarBringsTheHeldDaysUpToTheDayCount) {
    struct Case {
        const char* code;
        int days;
        std::vector<int> held;  // dates with bars before the call
        const char* market;
        const char* endDate;
        int count;
        int daysAfter;
    };
    const Case cases[] = {
        {"SH600000", 1, {}, "SH", "20240520", 2, 2},
        {"SH600000", 4, {20240517, 20240520}, "SH", "20240517", 3, 4},
        {"B$991001", 3, {}, "SH", "20240520", 3, 3},
        {"SZ000001", 5, {20240520}, "SZ", "20240520", 5, 5},
    };
    for (const auto& c : cases) {
        model.setDays(1);
        model.changeSecurity(c.code);
        const Request sub = source.last("min");
        reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord(c.code, kTradingDay, 10.0)});
        for (int date : c.held) reply(sub, RequestKind::MinuteBars, minuteBars(c.code, date, 930, {10.0}));
        deliverPostedMessages();
        model.setDays(c.days);
        const auto before = source.requestsOf("calendar").size();
        model.requestTradeDates();
        ASSERT_EQ(source.requestsOf("calendar").size(), before + 1) << c.code;
        const Request calendar = source.last("calendar");
        EXPECT_EQ(calendar.key, c.market) << c.code;
        EXPECT_EQ(calendar.endDate, c.endDate) << c.code;
        EXPECT_EQ(calendar.number, c.count) << c.code;
        EXPECT_EQ(model.getDays(), c.daysAfter) << c.code;
    }
}

TEST_F(MinDataTest, CalendarDaysAreFetchedAndShown) {
    show("SH600000", 10.0, {10.0, 10.2});
    model.setDays(3);
    model.requestTradeDates();
    replyDates(source.last("calendar"), {"20240516", "20240517", "20240520"});
    deliverPostedMessages();
    const auto history = source.requestsOf("history");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].number, 20240516);
    EXPECT_EQ(history[1].number, 20240517);
    for (const auto& request : history) {
        // A past day's reply brings its own static record, which the model already has.
        reply(request, RequestKind::MinuteStatic,
              std::vector<MinStaticInfo>{staticRecord("SH600000", request.number, 9.0)});
        reply(request, RequestKind::MinuteBars, minuteBars("SH600000", request.number, 930, {9.5, 11.0}));
    }
    deliverPostedMessages();
    EXPECT_EQ(shownDates(), (std::vector<int>{20240516, 20240517, 20240520}));
    EXPECT_EQ(model.getPrevClose(), 10.0);
    EXPECT_NEAR(range().first, 11.0, 1e-12);
    EXPECT_NEAR(range().second, 9.0, 1e-12);

    // Enough days held: the shown days are cut from them without asking again.
    model.setDays(2);
    model.requestTradeDates();
    deliverPostedMessages();
    EXPECT_EQ(shownDates(), (std::vector<int>{20240517, 20240520}));
    EXPECT_EQ(source.requestsOf("calendar").size(), 1u);
}

TEST_F(MinDataTest, StaticRecordWhileBarsAreHeldIsIgnored) {
    show("SH600000", 10.0, {10.0});
    reply(source.last("min"), RequestKind::MinuteStatic,
          std::vector<MinStaticInfo>{staticRecord("SH600000", kTradingDay, 12.0, {{2100, 230}})});
    deliverPostedMessages();
    EXPECT_EQ(model.getPrevClose(), 10.0);
    const auto periods = model.getTradingPeriods();
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0].startTime, 930);
    EXPECT_EQ(periods[1].endTime, 1500);
}

TEST_F(MinDataTest, WithoutAStaticRecordTheDayIsTheExchangesDay) {
    const auto periods = model.getTradingPeriods();
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(std::make_pair(periods[0].startTime, periods[0].endTime), std::make_pair(930, 1130));
    EXPECT_EQ(std::make_pair(periods[1].startTime, periods[1].endTime), std::make_pair(1300, 1500));
}

TEST_F(MinDataTest, BarsAreLookedUpByExactTime) {
    show("SH600000", 10.0, {10.0, 10.1, 10.2});
    EXPECT_EQ(model.getBar(-1).ChengJiaoJia, 10.2);
    const auto second = minute::toEpochSeconds(kTradingDay, 932);
    EXPECT_EQ(model.getBar(second).ChengJiaoJia, 10.1);
    EXPECT_EQ(model.getBar(second + 30).ShiJian, 0);
    EXPECT_EQ(model.getBar(minute::toEpochSeconds(kTradingDay, 1400)).ShiJian, 0);
}

// The code table's lookup gives the next code when the asked one is missing; the model takes
// only the code it asked for.
TEST_F(MinDataTest, ASecurityIsTakenOnlyByItsExactCode) {
    show("SH600000", 10.0, {10.0});
    const auto subscriptions = source.requestsOf("min").size();
    model.changeSecurity("SH600001");
    EXPECT_STREQ(model.getInfo().Code, "SH600000");
    EXPECT_EQ(source.requestsOf("min").size(), subscriptions);
    EXPECT_TRUE(source.cancelledIds().empty());
    EXPECT_EQ(model.getShownDayCount(), 1);

    model.setSecurity("SH600001", kTradingDay);
    EXPECT_STREQ(model.getInfo().Code, "");
    const Request sub = source.last("min");
    reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SH600004", kTradingDay, 10.0)});
    reply(sub, RequestKind::MinuteBars, minuteBars("SH600004", kTradingDay, 930, {10.0}));
    deliverPostedMessages();
    EXPECT_EQ(model.getShownDayCount(), 0);
}

// After setSecurity with an unknown code the model holds no code but live subscriptions (minutes
// and quote), which the next change cancels.
TEST_F(MinDataTest, ChangingSecurityCancelsTheSubscriptionOfAnUnknownCode) {
    model.setSecurity("SH600001", kTradingDay);
    const int orphan = source.last("min").id;
    const int orphanQuote = source.last("quote").id;
    ASSERT_NE(orphan, 0);
    ASSERT_NE(orphanQuote, 0);
    model.changeSecurity("SZ000001");
    EXPECT_EQ(source.cancelledIds(), (std::vector<int>{orphan, orphanQuote}));
    EXPECT_STREQ(model.getInfo().Code, "SZ000001");
}

TEST_F(MinDataTest, IndexChartsFollowTheBoardIndex) {
    listener.indexStock = true;
    model.changeSecurity("SH600000");
    EXPECT_STREQ(model.getInfo().Code, "SH000001");
    EXPECT_TRUE(model.isMajorIndex());
    listener.indexStock = false;
    model.changeSecurity("SH600000");
    EXPECT_FALSE(model.isMajorIndex());
}

TEST_F(MinDataTest, NameClassFollowsTheName) {
    source.addSecurity("SH688001", u8"N华兴");
    const std::pair<const char*, int> cases[] = {
        {"SH600000", Min_Data::ordinaryName}, {"SH600010", Min_Data::specialTreatment}, {"SH688001", Min_Data::newListing}};
    for (const auto& [code, nameClass] : cases) {
        model.changeSecurity(code);
        EXPECT_EQ(model.getNameClass(), nameClass) << code;
    }
}

TEST_F(MinDataTest, APastDayTellsWhetherItHasData) {
    model.setSecurity("SH600000", 20240510);
    EXPECT_TRUE(source.requestsOf("min").empty());
    const Request history = source.last("history");
    EXPECT_EQ(history.number, 20240510);
    replyEmpty(history, RequestKind::MinuteBars);
    deliverPostedMessages();
    reply(history, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SH600000", 20240510, 10.0)});
    reply(history, RequestKind::MinuteBars, minuteBars("SH600000", 20240510, 930, {10.0}));
    deliverPostedMessages();
    ASSERT_GE(listener.noData.size(), 2u);
    EXPECT_FALSE(listener.noData.front());
    EXPECT_TRUE(listener.noData.back());
    EXPECT_EQ(shownDates(), std::vector<int>{20240510});

    // Today is a live subscription of one day.
    model.setSecurity("SH600000", kTradingDay);
    EXPECT_EQ(source.last("min").number, 1);
}

// Replies of requests made before the security changed are ignored, calendar replies (which name
// no security) included.
TEST_F(MinDataTest, RepliesOfEarlierRequestsAreIgnored) {
    show("SH600000", 10.0, {10.0});
    model.setDays(3);
    model.requestTradeDates();
    const Request oldCalendar = source.last("calendar");
    const Request oldSub = source.last("min");
    show("SZ000001", 20.0, {20.0, 20.4});
    replyDates(oldCalendar, {"20240516", "20240517", "20240520"});
    reply(oldSub, RequestKind::MinuteBars, minuteBars("SH600000", kTradingDay, 935, {10.5}));
    deliverPostedMessages();
    EXPECT_TRUE(source.requestsOf("history").empty());
    EXPECT_EQ(shownDates(), std::vector<int>{kTradingDay});
    EXPECT_EQ(model.getShownDays().at(kTradingDay).size(), 2u);
    EXPECT_EQ(model.getPrevClose(), 20.0);
}

}  // namespace
