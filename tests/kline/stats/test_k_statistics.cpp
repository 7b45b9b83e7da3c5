// The interval statistics: the figures of an interval, the thresholds of the amount and volume
// units, intervals without a previous close, the arrow buttons and the window that holds the panel.
#include "kline/stats/statistics_window.h"
#include "panels/panel_fixture.h"

namespace {

using namespace kline_test;

using StatisticsTest = PanelTest;

// A bar at local midnight of the day (or at the given hour and minute).
_KLINEDATA dayBar(int y, int m, int d, double open, double high, double low, double close, int hour = 0, int minute = 0) {
    // Zeroes what is not set below: previous close, volume and amount stay 0 unless a test fills
    // them in, and several tests depend on that.
    _KLINEDATA b{};
    // juce::Time counts months from 0, so June is passed as 5. The bar's time is in seconds, hence
    // the division of the milliseconds.
    b.ShiJian = juce::Time(y, m - 1, d, hour, minute).toMilliseconds() / 1000;
    b.KaiPanJia = open;
    b.ZuiGaoJia = high;
    b.ZuiDiJia = low;
    b.ShouPanJia = close;
    return b;
}

juce::String value(const Qv_KStatistics& panel, Qv_KStatistics::Pair pair) { return panel.getValue(pair).getText(); }

juce::Colour colourOf(const Qv_KStatistics& panel, Qv_KStatistics::Pair pair) {
    return panel.getValue(pair).findColour(juce::Label::textColourId);
}

TEST_F(StatisticsTest, OneDailyBar) {
    Qv_KStatistics panel;
    // Open and close are both 10, so the bar counts as flat even though it stands 0.50 above the
    // previous close: the three bar counts go by open against close.
    auto b = dayBar(2018, 6, 1, 10, 11, 9, 10);
    b.ZuoShouPanJia = 9.5;
    b.ChengJiaoLiang = 1234567;
    b.ChengJiaoE = 12345678;
    panel.bars = {b};
    panel.refresh();

    using P = Qv_KStatistics;
    EXPECT_EQ(panel.getStartDate(), "2018-06-01");
    EXPECT_EQ(panel.getEndDate(), "2018-06-01");
    // Worked from the previous close 9.5: amplitude (11 - 9) / 9.5 = 21.05%, change 10 - 9.5 =
    // 0.50, rate 0.50 / 9.5 = 5.26%. The amount is divided by 10000, and the volume by 100,
    // 12345.67 rounding to 12346.
    const std::vector<std::pair<P::Pair, const char*>> expected = {
        {P::barCount, "1个"}, {P::startPrice, "10.00"}, {P::endPrice, "10.00"}, {P::highest, "11.00"},
        {P::lowest, "9.00"}, {P::averageClose, "10.00"}, {P::amplitude, "21.05%"}, {P::change, "0.50"},
        {P::changeRate, "5.26%"}, {P::amount, "1234.57万"}, {P::volume, "12346"}, {P::flatBars, "1"},
        {P::downBars, "0"}, {P::upBars, "0"},
    };
    for (const auto& [pair, text] : expected)
        EXPECT_EQ(value(panel, pair), utf8(text)) << "pair " << pair;
    EXPECT_EQ(colourOf(panel, P::change), juce::Colour(P::riseArgb));
    EXPECT_EQ(colourOf(panel, P::changeRate), juce::Colour(P::riseArgb));
}

TEST_F(StatisticsTest, SeveralBarsMeasureFromTheFirstPreviousClose) {
    Qv_KStatistics panel;
    auto a = dayBar(2018, 6, 1, 10, 10.5, 9.8, 10.2);
    // Only the first bar gets a previous close; the others keep 0, which must not disturb the
    // result.
    a.ZuoShouPanJia = 10;
    auto b = dayBar(2018, 6, 4, 10.2, 10.4, 9.0, 9.5);
    auto c = dayBar(2018, 6, 5, 9.5, 9.9, 9.2, 9.5);
    panel.bars = {a, b, c};
    panel.refresh();
    using P = Qv_KStatistics;
    EXPECT_EQ(panel.getStartDate(), "2018-06-01");
    EXPECT_EQ(panel.getEndDate(), "2018-06-05");
    EXPECT_EQ(value(panel, P::barCount), utf8("3个"));
    EXPECT_EQ(value(panel, P::highest), "10.50");
    EXPECT_EQ(value(panel, P::lowest), "9.00");
    // (10.2 + 9.5 + 9.5) / 3 = 9.73.
    EXPECT_EQ(value(panel, P::averageClose), "9.73");
    // The highest and lowest come from different bars: (10.5 - 9.0) / 10 = 15%. The change is the
    // last close against the same base, 9.5 - 10 = -0.50.
    EXPECT_EQ(value(panel, P::amplitude), "15.00%");
    EXPECT_EQ(value(panel, P::change), "-0.50");
    EXPECT_EQ(value(panel, P::changeRate), "-5.00%");
    EXPECT_EQ(colourOf(panel, P::change), juce::Colour(P::fallArgb));
    // Bar a closes above its open, b below it and c on it, one of each kind.
    EXPECT_EQ((std::vector<juce::String>{value(panel, P::flatBars), value(panel, P::downBars), value(panel, P::upBars)}),
              (std::vector<juce::String>{"1", "1", "1"}));
}

// Totals over 1e8 (amount) and 1e10 / 1e7 shares (volume) change unit only above the threshold.
TEST_F(StatisticsTest, UnitsChangeStrictlyAboveTheirThresholds) {
    struct Case {
        std::int64_t volume;
        double amount;
        const char* volumeText;
        const char* amountText;
    };
    // Volumes are shown in hundreds of shares: 10,000,000 gives 100000 and stays a plain number,
    // while 10,000,100 gives 100001 and becomes 10.00万. The amount makes the same step between
    // 10000 and 10001. The first two rows do it for 亿, where exactly 1e8 still reads 10000.00万.
    const Case cases[] = {
        {10'000'000'000LL, 1e8, "10000.00万", "10000.00万"},
        {15'000'000'000LL, 1.5e8, "1.50亿", "1.50亿"},
        {10'000'000LL, 1e4, "100000", "10000"},
        {10'000'100LL, 10001, "10.00万", "1.00万"},
    };
    for (const auto& c : cases) {
        Qv_KStatistics panel;
        auto b = dayBar(2018, 6, 1, 10, 11, 9, 10);
        b.ZuoShouPanJia = 10;
        b.ChengJiaoLiang = c.volume;
        b.ChengJiaoE = c.amount;
        panel.bars = {b};
        panel.refresh();
        EXPECT_EQ(value(panel, Qv_KStatistics::volume), utf8(c.volumeText)) << c.volume;
        EXPECT_EQ(value(panel, Qv_KStatistics::amount), utf8(c.amountText)) << c.amount;
    }
}

// Without a previous close of the first bar the amplitude and change have nothing to refer to;
// they used to read inf% or nan%.
TEST_F(StatisticsTest, WithoutAPreviousCloseTheRelativeFiguresReadDashes) {
    Qv_KStatistics panel;
    // dayBar leaves the previous close at 0, which the panel treats as missing.
    panel.bars = {dayBar(2018, 6, 1, 10, 11, 9, 10.5)};
    panel.refresh();
    using P = Qv_KStatistics;
    for (auto pair : {P::amplitude, P::change, P::changeRate})
        EXPECT_EQ(value(panel, pair), "--") << "pair " << pair;
    // Without a change there is no sign to colour, so neither the rise nor the fall colour
    // applies.
    EXPECT_EQ(colourOf(panel, P::change), juce::Colour(P::flatArgb));
    EXPECT_EQ(value(panel, P::highest), "11.00") << "the absolute figures stand";
}

TEST_F(StatisticsTest, IntradayBarsShowTheirTimeAndAnEmptyRefreshKeepsTheTexts) {
    Qv_KStatistics panel;
    // A panel that was never refreshed already holds texts of its own, this date and 100 bars; the
    // tests use them to see that nothing was written.
    EXPECT_EQ(panel.getStartDate(), "2017-07-13");
    EXPECT_EQ(value(panel, Qv_KStatistics::barCount), utf8("100个"));
    // Bars at 9:35 and 10:00 of one day. Their dates are equal, so only the added time tells the
    // two ends apart; the midnight bars of the other tests read as a date alone.
    panel.bars = {dayBar(2018, 6, 1, 10, 11, 9, 10, 9, 35), dayBar(2018, 6, 1, 10, 11, 9, 10, 10, 0)};
    panel.bars.front().ZuoShouPanJia = 10;
    panel.refresh();
    EXPECT_EQ(panel.getStartDate(), "2018-06-01 09:35");
    EXPECT_EQ(panel.getEndDate(), "2018-06-01 10:00");
    panel.bars.clear();
    // With no bars there is no first or last one to read, so refresh leaves the previous figures
    // standing instead of blanking them.
    panel.refresh();
    EXPECT_EQ(panel.getStartDate(), "2018-06-01 09:35");
    EXPECT_EQ(value(panel, Qv_KStatistics::barCount), utf8("2个"));
}

TEST_F(StatisticsTest, ArrowsOnlyAskTheOwnerToMoveAnEnd) {
    Qv_KStatistics panel;
    std::vector<int> codes;
    // Collects the codes in the order they arrive, so the comparison below checks both the code of
    // each arrow and that each click asks once.
    panel.stepRequested.connect([&](int code) { codes.push_back(code); });
    for (const char* name : {"startLeft", "startRight", "endLeft", "endRight"}) {
        ASSERT_NE(panel.findArrow(name), nullptr) << name;
        panel.findArrow(name)->triggerClick();
    }
    deliverPostedMessages();
    EXPECT_EQ(codes, (std::vector<int>{2, 3, 4, 5}));
    // Still the initial date: the clicks went out as requests and the panel changed nothing
    // itself. Moving an end is left to whoever listens.
    EXPECT_EQ(panel.getStartDate(), "2017-07-13");
}

TEST_F(StatisticsTest, TheLayoutPutsTheRowsOnTheirGrid) {
    Qv_KStatistics panel;
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 330, 340));
    // Rows stand 30 pixels apart. The start's arrow is at y 22 and the end's at 52; the figures
    // begin at 80, so endPrice at 110 is one row further and upBars at 290 seven rows further.
    EXPECT_EQ(panel.findArrow("startRight")->getBounds(), juce::Rectangle<int>(252, 22, 8, 16));
    EXPECT_EQ(panel.findArrow("endLeft")->getBounds(), juce::Rectangle<int>(244, 52, 8, 16));
    EXPECT_EQ(panel.getCaption(Qv_KStatistics::barCount).getBounds(), juce::Rectangle<int>(105, 80, 80, 20));
    EXPECT_EQ(panel.getValue(Qv_KStatistics::endPrice).getBounds(), juce::Rectangle<int>(236, 110, 72, 20));
    EXPECT_EQ(panel.getValue(Qv_KStatistics::upBars).getBounds(), juce::Rectangle<int>(92, 290, 72, 20));
}

// The window is closed by its own button: deleting it there deleted the button under its click.
TEST_F(StatisticsTest, ClosingTheWindowHidesItAndTellsTheOwnerAfterwards) {
    auto window = std::make_unique<KStatisticsWindow>();
    window->setVisible(true);
    bool told = false;
    // The owner deletes the window from inside the callback, the harshest thing it may do, so
    // closed has to run after the button's click has finished.
    window->closed = [&] {
        told = true;
        window.reset();
    };
    ASSERT_NE(window->getCloseButton(), nullptr);
    // The condition looks at the local flag and not at the window, which is already gone when the
    // flag turns true.
    ASSERT_TRUE(clickCloseUntil(window.get(), [&] { return told; }));
    EXPECT_EQ(window, nullptr);

    auto second = std::make_unique<KStatisticsWindow>();
    second->setVisible(true);
    bool secondTold = false;
    // This owner keeps its window, so that a second close can be tried on it.
    second->closed = [&] { secondTold = true; };
    // Called directly, so the test needs no keyboard focus; true means that the key was consumed.
    EXPECT_TRUE(second->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    // A second close while the notice of the first is still waiting. The flag must stay false
    // here, since neither call may reach the owner directly.
    second->closeButtonPressed();
    EXPECT_FALSE(secondTold) << "told afterwards, on the message loop";
    ASSERT_TRUE(runMessagesUntil([&] { return secondTold; })) << "Escape closes it too";
    EXPECT_FALSE(second->isVisible());
    // Cleared so that a leftover notice from the second close would show up when the remaining
    // messages run.
    secondTold = false;
    deliverPostedMessages();
    EXPECT_FALSE(secondTold) << "a second close of a hidden window tells nothing more";
}

}  // namespace
