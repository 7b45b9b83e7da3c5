// The crosshair's information box: the selected bar's time, prices coloured against the previous
// close, volume in lots with units, change, change rate rounded half away from zero and
// amplitude; "--" where a value or the previous close is missing.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "look/skin/colour_ids.h"
#include "kline/reticle/reticle_view.h"
#include "support/parts_fixture.h"
#include "look/text/utf8.h"

namespace {

using namespace kline_test;

// A chart model over bars of the test's choice, all visible.
class BarsModel : public CGraphBasicData {
public:
    // Takes the bars over and opens the window on all of them, so that a test only has to choose
    // the crosshair offset.
    BarsModel(std::vector<_KLINEDATA> bars, int decimals, int barPeriod = kline::kDayPeriod)
        : CGraphBasicData(nullptr), bars(std::move(bars)) {
        std::strncpy(security.Code, "SH600000", sizeof security.Code - 1);
        security.Decimal = decimals;
        period = static_cast<std::uint16_t>(barPeriod);
        // The parameter of the same name has been moved from by now, so the size must come from
        // the member: two bars give the window 0 to 1.
        setWindow(0, static_cast<int>(this->bars.size()) - 1);
    }

    // An index outside the bars gives -DBL_MAX instead of reading past the vector, so asking for
    // the bar before the first is harmless.
    double getValue(int index, const juce::String& field) const override {
        if (index < 0 || index >= static_cast<int>(bars.size()))
            return -DBL_MAX;
        return CK_Data::fieldOf(bars[static_cast<std::size_t>(index)], field);
    }

    std::vector<_KLINEDATA> bars;
};

// Runs each test in Shanghai time and puts the process's own time zone back afterwards, since the
// zone is shared by all tests in the process.
class ReticleViewTest : public PartsTest {
protected:
    void SetUp() override {
        PartsTest::SetUp();
        // Bar times are shown in the market's time.
        const char* zone = std::getenv("TZ");
        // The text is copied because setenv may invalidate the pointer that getenv returned. The
        // flag keeps a zone that was not set apart from one set to an empty text.
        savedZone = zone != nullptr ? zone : "";
        hadZone = zone != nullptr;
        setenv("TZ", "Asia/Shanghai", 1);
        // The C library takes up a changed TZ for certain only after tzset, here and when the zone
        // is put back.
        tzset();
    }
    void TearDown() override {
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        PartsTest::TearDown();
    }

    juce::Colour skin(int id) const { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(id); }

    std::string savedZone;
    bool hadZone = false;
};

// 2018-05-03 14:30 in Shanghai, a Thursday.
constexpr std::int64_t thursdayAfternoon = 1525329000;

// Gives every bar the same time, so that tests differ in prices only. A previous close of 0 stands
// for a missing one.
_KLINEDATA dayBar(double open, double high, double low, double close, double previousClose) {
    _KLINEDATA b = priced(thursdayAfternoon, open, high, low, close);
    b.ZuoShouPanJia = previousClose;
    return b;
}

using Row = CQv_ReticleView::Row;

TEST_F(ReticleViewTest, ShowsTheSelectedBar) {
    struct Case {
        const char* what;
        _KLINEDATA bar;
        int decimals;
        const char* change;
        const char* rate;
        const char* amplitude;
        int changeColour;
    };
    // Rate and amplitude are both taken on the previous close: a close of 10.0 after 10.5 is
    // -0.50, and -0.50 / 10.5 is -4.76%; the span from 9.9 to 10.6 is 0.7, and 0.7 / 10.5 is
    // 6.67%. With a previous close of 0 there is nothing to divide by, so both show "--", while
    // the change is the whole close, 10.10.
    const std::vector<Case> cases = {
        {"a fall, 2 decimals", dayBar(10.4, 10.6, 9.9, 10.0, 10.5), 2, "-0.50", "-4.76%", "6.67%", colour_ids::klineFall},
        {"a fall, 3 decimals", dayBar(10.4, 10.6, 9.9, 10.0, 10.5), 3, "-0.500", "-4.76%", "6.67%",
         colour_ids::klineFall},
        {"a rise rounded half away from zero", dayBar(10, 10.3, 10, 10.2999, 10), 2, "0.30", "3.00%", "3.00%",
         colour_ids::klineRise},
        {"0.14 on 6.17 is 2.269%", dayBar(6.2, 6.35, 6.15, 6.31, 6.17), 2, "0.14", "2.27%", "3.24%",
         colour_ids::klineRise},
        {"unchanged", dayBar(10, 10.3, 9.8, 10, 10), 2, "0.00", "0.00%", "5.00%", colour_ids::klineUnchanged},
        {"no previous close", dayBar(10, 10.3, 9.8, 10.1, 0), 2, "10.10", "--", "--", colour_ids::klineRise},
    };
    for (const auto& c : cases) {
        // A bar before it, so that the prices are coloured against the previous close.
        BarsModel model({dayBar(9, 9, 9, 9, 9), c.bar}, c.decimals);
        // The offset counts from the start of the window, which begins at bar 0 here, so 1 selects
        // the case's bar.
        model.setCrosshairOffset(1);
        CQv_ReticleView box(&model);
        box.refresh();
        EXPECT_EQ(box.getValueLabel(Row::change).getText(), c.change) << c.what;
        EXPECT_EQ(box.getValueLabel(Row::changeRate).getText(), c.rate) << c.what;
        EXPECT_EQ(box.getValueLabel(Row::amplitude).getText(), c.amplitude) << c.what;
        EXPECT_EQ(box.getValueLabel(Row::change).findColour(juce::Label::textColourId), skin(c.changeColour)) << c.what;
        // The rate takes the colour of the change, even where its text is "--".
        EXPECT_EQ(box.getValueLabel(Row::changeRate).findColour(juce::Label::textColourId), skin(c.changeColour))
            << c.what;
    }
}

// The two bars differ in their reference: the second is measured against its previous close of
// 10.0, the first against 0.
TEST_F(ReticleViewTest, PricesColouredAgainstThePreviousCloseFirstBarAgainstZero) {
    BarsModel model({dayBar(10, 10.5, 9.5, 10.2, 10), dayBar(9.9, 10.5, 9.8, 10.0, 10.0)}, 2);
    CQv_ReticleView box(&model);
    const auto colourOf = [&](Row row) { return box.getValueLabel(row).findColour(juce::Label::textColourId); };

    model.setCrosshairOffset(1);
    box.refresh();
    EXPECT_EQ(box.getValueLabel(Row::open).getText(), "9.90");
    EXPECT_EQ(colourOf(Row::open), skin(colour_ids::klineFall));
    EXPECT_EQ(colourOf(Row::high), skin(colour_ids::klineRise));
    // The bar before closed at 10.2, so an unchanged colour at 10.0 shows that the reference is
    // the previous close recorded in the bar itself.
    EXPECT_EQ(colourOf(Row::close), skin(colour_ids::klineUnchanged));

    model.setCrosshairOffset(0);
    box.refresh();
    EXPECT_EQ(box.getValueLabel(Row::low).getText(), "9.50");
    // At 9.50 the low is under the previous close of 10 and would be a fall against it; against 0
    // it is a rise.
    EXPECT_EQ(colourOf(Row::low), skin(colour_ids::klineRise)) << "the first bar's reference is 0";
    EXPECT_EQ(box.getValueLabel(Row::change).getText(), "0.20") << "the change still uses the previous close";
}

TEST_F(ReticleViewTest, VolumeInLotsAndAmountWithUnits) {
    // A lot is 100 shares and part of a lot is dropped: 1234567 shares are 12345 lots, shown as
    // 1.23万, and 99 shares are 0 lots. Below 万 an amount has no decimals, so 9999.4 becomes 9999.
    struct Case {
        std::int64_t shares;
        double amount;
        const char* volume;
        const char* amountText;
    };
    // As the quote lists and the detail panel write them: lots and amounts with 2 decimals from 万.
    for (const Case c : {Case{1234567, 2.5e9, "1.23万", "25.00亿"}, Case{99, 9999.4, "0", "9999"},
                         Case{3710000, 123456789, "3.71万", "1.23亿"}}) {
        _KLINEDATA b = dayBar(10, 10, 10, 10, 10);
        b.ChengJiaoLiang = c.shares;
        b.ChengJiaoE = c.amount;
        BarsModel model({b}, 2);
        model.setCrosshairOffset(0);
        CQv_ReticleView box(&model);
        box.refresh();
        EXPECT_EQ(box.getValueLabel(Row::volume).getText(), utf8(c.volume)) << c.shares;
        EXPECT_EQ(box.getValueLabel(Row::amount).getText(), utf8(c.amountText)) << c.amount;
        // Volume has no direction, so it keeps the neutral value colour instead of that of a rise
        // or a fall.
        EXPECT_EQ(box.getValueLabel(Row::volume).findColour(juce::Label::textColourId), skin(colour_ids::klineInfoValue));
    }
}

TEST_F(ReticleViewTest, TimeShowsDateOrClockAndTheWeekday) {
    struct Case {
        int period;
        const char* expected;
    };
    // Periods of a day or longer show the date, and period 3, within the day, shows the clock; the
    // weekday follows in both. The 14:30 depends on the zone set in SetUp.
    for (const Case c : {Case{kline::kDayPeriod, "2018/05/03,四"}, Case{8, "2018/05/03,四"}, Case{3, "14:30,四"}}) {
        BarsModel model({dayBar(10, 10, 10, 10, 10)}, 2, c.period);
        model.setCrosshairOffset(0);
        CQv_ReticleView box(&model);
        box.refresh();
        EXPECT_EQ(box.getTimeLabel().getText(), utf8(c.expected)) << c.period;
    }
}

TEST_F(ReticleViewTest, NoSelectedBarLeavesTheBoxAsItWas) {
    BarsModel model({dayBar(10, 10.5, 9.5, 10.2, 10)}, 2);
    CQv_ReticleView box(&model);
    // The captions are there from construction, before any refresh.
    EXPECT_EQ(box.getTimeLabel().getText(), utf8("时  间:"));
    EXPECT_EQ(box.getCaptionLabel(Row::change).getText(), utf8("涨  跌:"));
    model.setCrosshairOffset(0);
    box.refresh();
    const juce::String shown = box.getValueLabel(Row::close).getText();
    ASSERT_EQ(shown, "10.20");
    // With a single bar only offset 0 selects one: -1 lies before it, 1 is the first past the end
    // and 5 is well beyond. A refresh must then return without clearing the last values.
    for (const int offset : {-1, 1, 5}) {
        model.setCrosshairOffset(offset);
        box.refresh();
        EXPECT_EQ(box.getValueLabel(Row::close).getText(), shown) << offset;
    }
}

TEST_F(ReticleViewTest, BoxSizeAndRows) {
    BarsModel model({dayBar(10, 10, 10, 10, 10)}, 2);
    CQv_ReticleView box(&model);
    EXPECT_EQ(box.getBoxHeight(), 240);
    // The rows are laid out when the box gets its size, so their bounds mean something only from
    // here on.
    box.setBounds(0, 0, box.getBoxWidth(), box.getBoxHeight());
    EXPECT_EQ(box.getTimeLabel().getBounds(), juce::Rectangle<int>(0, 0, box.getWidth(), 28));
    const auto close = box.getValueLabel(Row::close).getBounds();
    // The time line takes the first 28 pixels and each row 23; close is the fourth row, so it
    // starts at 28 + 69 = 97.
    EXPECT_EQ(close.getY(), 28 + 3 * 23);
    EXPECT_EQ(close.getHeight(), 23);
    // The caption stands left of its value.
    EXPECT_EQ(box.getCaptionLabel(Row::close).getRight(), close.getX());
    // A large amount fits its row without being squeezed.
    const auto& amount = box.getValueLabel(Row::amount);
    // The label's borders take their share of its width, so they are added to the text's before
    // the two are compared.
    EXPECT_LE(juce::Font(17.0f).getStringWidthFloat(utf8("6863.1万")) + static_cast<float>(amount.getBorderSize().getLeftAndRight()),
              static_cast<float>(amount.getWidth()));
}

}  // namespace
