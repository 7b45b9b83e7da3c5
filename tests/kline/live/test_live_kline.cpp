// The K-line model against the local gateway stand-in through the data module: every period
// and adjustment pages back to the oldest bar with nothing lost or doubled, and forward-adjusted
// pages before an ex-date join the subscription's bars without a step. Run by run_live.sh.
#include <gtest/gtest.h>

#include <map>

#include "data_rules/price_decimals.h"
#include "live_support.h"

namespace {

using kline_live::market;
using kline_live::replayDate;

const ::testing::Environment* const session = ::testing::AddGlobalTestEnvironment(new kline_live::LiveSession());

const qvmarket::KPeriod kPeriods[] = {qvmarket::KPeriod::Min1,  qvmarket::KPeriod::Min5,   qvmarket::KPeriod::Min15,
                                      qvmarket::KPeriod::Min30, qvmarket::KPeriod::Min60,  qvmarket::KPeriod::Min120,
                                      qvmarket::KPeriod::Day,   qvmarket::KPeriod::Week,   qvmarket::KPeriod::Month};
const qvmarket::Adjust kAdjustments[] = {qvmarket::Adjust::None, qvmarket::Adjust::Forward, qvmarket::Adjust::Backward};

// Bars of the replayed day are still being traded; the ones before it are settled.
qvmarket::Time startOfReplayDay() { return qvmarket::chinaTime(replayDate(), 0); }

// What the gateway holds of the series before the replayed day, on today's price basis.
std::vector<qvmarket::KBar> settledBars(const std::string& code, int period, int right) {
    const auto dates = market().tradeDates(replayDate(), 2);
    const qvmarket::Time end = qvmarket::chinaTime(dates.front(), 1600);
    return market().klines(code, kPeriods[period], kAdjustments[right], end, 10000000,
                           qvmarket::chinaTime(replayDate(), 930));
}

// The model's bars are strictly ordered, begin at the oldest settled bar, and every bar before
// the replayed day is the gateway's bar of that time.
void expectTheWholeSeries(const CK_Data& model, const std::vector<qvmarket::KBar>& expected) {
    const auto& bars = model.getBars();
    ASSERT_FALSE(bars.empty());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(bars.front().ShiJian, expected.front().time);
    std::map<std::int64_t, const qvmarket::KBar*> byTime;
    for (const auto& bar : expected)
        byTime[bar.time] = &bar;
    std::size_t settled = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (i > 0) {
            ASSERT_LT(bars[i - 1].ShiJian, bars[i].ShiJian) << i;
            ASSERT_EQ(bars[i].ZuoShouPanJia, bars[i - 1].ShouPanJia) << i;
        }
        if (bars[i].ShiJian >= startOfReplayDay())
            continue;
        ++settled;
        const auto found = byTime.find(bars[i].ShiJian);
        ASSERT_NE(found, byTime.end()) << "bar " << i << " at " << bars[i].ShiJian;
        ASSERT_NEAR(bars[i].ShouPanJia, found->second->close, 1e-6) << i;
        ASSERT_NEAR(bars[i].KaiPanJia, found->second->open, 1e-6) << i;
        ASSERT_NEAR(bars[i].ZuiGaoJia, found->second->high, 1e-6) << i;
        ASSERT_NEAR(bars[i].ZuiDiJia, found->second->low, 1e-6) << i;
    }
    // The week or month of the replayed day is settled only up to the day before.
    EXPECT_GE(settled + 1, expected.size());
}

TEST(LivePaging, EveryPeriodAndAdjustmentPagesBackToTheOldestBar) {
    for (int period = 0; period < kline::kPeriodCount; ++period)
        for (int right = 0; right < 3; ++right) {
            SCOPED_TRACE("period " + std::to_string(period) + ", adjustment " + std::to_string(right));
            CK_Data model;
            model.setDefaultCount(100);
            model.setCode("SH600000");
            model.setPeriod(period);
            model.setRight(right);
            EXPECT_STREQ(model.getSecurity().Code, "SH600000");
            ASSERT_TRUE(kline_live::pageBackToTheOldestBar(model, 100));
            expectTheWholeSeries(model, settledBars("SH600000", period, right));
        }
}

TEST(LivePaging, AnUnknownCodeNextToAKnownOneIsNoSecurity) {
    CK_Data model;
    model.setCode("SH600001");  // the code table answers with the next code, SH600004
    EXPECT_STREQ(model.getSecurity().Code, "");
    EXPECT_EQ(model.getDecimals(), price_decimals::usual) << "as every view shows a code the tables lack";
}

// A stock with an ex-date among its last 460 bars, before the replayed day.
std::string stockWithARecentExDate() {
    const auto dates = market().tradeDates(replayDate(), 2);
    const qvmarket::Time end = qvmarket::chinaTime(dates.front(), 1600);
    for (const std::string& code : market().codes("SH", qvmarket::kTypeStock)) {
        const auto plain = market().klines(code, qvmarket::KPeriod::Day, qvmarket::Adjust::None, end, 400);
        for (std::size_t i = 1; i < plain.size(); ++i)
            if (market().info(code, plain[i].time)->prevClose != plain[i - 1].close)
                return code;
    }
    return {};
}

TEST(LiveAdjustment, ForwardAdjustedPagesJoinWithoutAStep) {
    const std::string code = stockWithARecentExDate();
    ASSERT_FALSE(code.empty());
    for (const int period : {kline::kDayPeriod, 4}) {
        SCOPED_TRACE(code + " period " + std::to_string(period));
        CK_Data model;
        model.setDefaultCount(100);
        model.setCode(juce::String(code));
        model.setPeriod(period);
        model.setRight(1);
        model.subscribe(100);
        ASSERT_TRUE(kline_live::runMessagesUntil([&] { return model.getSize() > 0; }));
        // Three pages back, each ending before the ex-date.
        for (int page = 0; page < 3 && !model.hasNoMoreHistory(); ++page) {
            const int before = model.getSize();
            model.scroll(true, 500);
            ASSERT_TRUE(kline_live::runMessagesUntil([&] { return model.getSize() > before || model.hasNoMoreHistory(); }));
        }
        const auto expected = settledBars(code, period, 1);
        std::map<std::int64_t, double> closes;
        for (const auto& bar : expected)
            closes[bar.time] = bar.close;
        for (const auto& bar : model.getBars()) {
            if (bar.ShiJian >= startOfReplayDay())
                continue;
            const auto found = closes.find(bar.ShiJian);
            ASSERT_NE(found, closes.end());
            ASSERT_NEAR(bar.ShouPanJia, found->second, 1e-6) << bar.ShiJian;
        }
    }
}

}  // namespace
