// The value axes: nice steps, the ticks of a range, numeric, percentage and logarithmic labels,
// unit labels of large values, the vernier's text, and the ranges that give no labels.
#include <gtest/gtest.h>

#include <cmath>

#include "look/skin/colour_ids.h"
#include "kline/axes/y_coordinate.h"
#include "support/axis_texts.h"
#include "test_support/scratch_folder.h"

namespace {

// A pane's model reduced to what an axis reads: its range, decimals and first visible close.
class RangeModel : public CGraphBasicData {
public:
    // The fields are public because tests change them after an axis was built on the model; the
    // axis holds a pointer, so the next recalc reads the new values.
    RangeModel(double maxValue, double minValue, int places = 2) : CGraphBasicData(nullptr), max(maxValue), min(minValue), decimals(places) {}

    void getRange(double& maxOut, double& minOut) const override {
        maxOut = max;
        minOut = min;
    }
    int getDecimals() const override { return decimals; }
    // Answers for one field of bar 0, which is the base of percentages. Anything else gets
    // -DBL_MAX, the mark for no value that the tests also use for a missing range.
    double getValue(int index, const juce::String& field) const override {
        return index == 0 && field == "ShouPanJia" ? firstClose : -DBL_MAX;
    }
    // Agrees with getValue: bar 0 is the one bar shown, and -1 stands for an empty window.
    int getEndIndex() const override { return visible ? 0 : -1; }

    double max;
    double min;
    int decimals;
    // Zero means there is no base price, and a percentage axis then has no labels.
    double firstClose = 0;
    bool visible = true;
};

std::vector<double> valuesOf(const std::vector<AxisTick>& ticks) {
    std::vector<double> values;
    for (const auto& t : ticks)
        values.push_back(t.value);
    return values;
}

using kline_test::textsOf;

class ValueAxisTest : public SkinnedFolderTest {
protected:
    ValueAxisTest() : SkinnedFolderTest("qv_kline_value_axis") {}

    // Builds an axis ready to be read. Style and size come before recalc because the labels depend
    // on both. A test that changes a setting afterwards has to call recalc again, and the model
    // must outlive the axis, which keeps its address.
    template <typename Axis>
    std::unique_ptr<Axis> axisOf(RangeModel& model, int height, int style = 6) {
        auto axis = std::make_unique<Axis>(&model);
        axis->setStyle(style);
        axis->setSize(70, height);
        axis->recalc();
        return axis;
    }
};

TEST(NiceStep, RoundsToTheLeadingDigit) {
    // From 10 up, the result keeps one leading digit: 37 gives 40 and 123 gives 100, while 9999
    // carries over to 10000. Below 10 the steps are 1, 5 and 10, so 3 gives 5. The result is an
    // integer, hence 5e9 stops at 1000000000, and NaN falls back to 1, a step that still moves.
    const std::pair<double, int> cases[] = {{0.3, 1},   {3, 5},       {7, 10},          {37, 40},
                                            {123, 100}, {166, 200},   {25.78, 30},      {9999, 10000},
                                            {5e9, 1000000000},        {std::nan(""), 1}};
    for (const auto& [x, step] : cases)
        EXPECT_EQ(kline::niceStep(x), step) << x;
}

TEST_F(ValueAxisTest, TicksHangFromTheMaximumByANiceStep) {
    RangeModel model(12.37, 10.05);
    auto axis = axisOf<CY_Coordinate>(model, 300);
    std::vector<AxisTick> ticks;
    ASSERT_TRUE(axis->buildTicks(ticks));
    // The step is 0.30 and counting starts at the maximum itself, not at a round number. The
    // eighth tick is 12.37 - 7 * 0.30 = 10.27; a ninth at 9.97 would lie below the minimum of
    // 10.05.
    const std::vector<double> expected = {12.37, 12.07, 11.77, 11.47, 11.17, 10.87, 10.57, 10.27};
    ASSERT_EQ(ticks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(ticks[i].value, expected[i], 1e-9) << i;
    // The maximum sits at row 20, the first usable row, not at the top edge of the axis.
    EXPECT_FLOAT_EQ(ticks[0].row, 20.0f);
    EXPECT_EQ(textsOf(axis->getLabels()).front(), "12.37");
    EXPECT_EQ(textsOf(axis->getLabels()).back(), "10.27");
}

TEST_F(ValueAxisTest, ARangeAcrossZeroTicksFromZeroBothWays) {
    RangeModel model(5.1, -3.2);
    auto axis = axisOf<CY_SelfCoordinate>(model, 300, 8);
    std::vector<AxisTick> ticks;
    ASSERT_TRUE(axis->buildTicks(ticks));
    const auto values = valuesOf(ticks);
    // Ticks run both up and down from zero, so zero could easily be added by each direction; it
    // must appear once. It comes first, then the ticks above it, and the ones below it come last.
    EXPECT_EQ(std::count(values.begin(), values.end(), 0.0), 1);
    EXPECT_EQ(values.front(), 0.0);
    EXPECT_NEAR(values[1], 0.9, 1e-9);
    EXPECT_NEAR(values.back(), -2.7, 1e-9);  // -3.6 would lie below the axis
    for (const auto& t : ticks) {
        EXPECT_GE(t.row, 0.0f);
        EXPECT_LE(t.row, 300.0f);
    }
}

TEST_F(ValueAxisTest, RangesThatCannotBeLabelledGiveNoLabels) {
    // The type is the coordinate type given to setCoordType: 1 for plain values, 3 for logarithmic
    // ones.
    struct Case {
        const char* name;
        double max;
        double min;
        int height;
        int type;
    };
    // Usable rows run from 20 to three above the height, as 20 to 297 for a height of 300. A
    // height of 20 would end at row 17, above its own start, so nothing can be placed although the
    // axis is taller than 16 pixels.
    const Case cases[] = {
        {"all values equal", 7, 7, 300, 1},
        {"no range", -DBL_MAX, -DBL_MAX, 300, 1},
        {"an axis under 16 pixels", 20, 10, 15, 1},
        {"an axis without a usable height", 20, 10, 20, 1},
        {"a logarithm of max 1 over min near 0", 1, 1e-9, 300, 3},
        {"a logarithm of a range below 0", -1, -5, 300, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RangeModel model(c.max, c.min);
        // Made directly instead of through axisOf, so that the coordinate type is already set at
        // the first recalc.
        auto axis = std::make_unique<CY_Coordinate>(&model);
        axis->setCoordType(c.type);
        axis->setSize(70, c.height);
        axis->recalc();
        // Reports each unwanted label by its text, which tells more than a failed check for an
        // empty list.
        for (const auto& label : axis->getLabels())
            ADD_FAILURE() << label.text;
        juce::Image image(juce::Image::ARGB, 70, std::max(1, c.height), true);
        juce::Graphics g(image);
        // Painting has to cope with an axis that has no labels.
        axis->paintEntireComponent(g, false);
    }
}

TEST_F(ValueAxisTest, AShortAxisGivesFiniteTicksAndLabelsApart) {
    // Less than one 32-pixel tick distance, and only 2 usable rows.
    for (const auto& range : {std::pair{20.0, 10.0}, std::pair{5.1, -3.2}}) {
        // In whole numbers 24 / 32 is 0, so a tick distance worked out from the count of 32-pixel
        // steps could divide by zero. The finite checks below would show that as an infinity or a
        // NaN.
        RangeModel model(range.first, range.second);
        auto axis = axisOf<CY_Coordinate>(model, 24);
        std::vector<AxisTick> ticks;
        ASSERT_TRUE(axis->buildTicks(ticks)) << range.first;
        for (const auto& t : ticks) {
            EXPECT_TRUE(std::isfinite(t.row) && std::isfinite(t.value)) << range.first;
            EXPECT_GE(t.row, 0.0f);
            EXPECT_LE(t.row, 24.0f);
        }
        const auto& labels = axis->getLabels();
        ASSERT_FALSE(labels.empty());
        // Starts at the second label, so a single label passes; with so few rows there may be no
        // room for two.
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GT(std::abs(labels[i].position.y - labels[i - 1].position.y), 14.0f) << range.first;
    }
}

// Ranges a damaged reply gives: every finite one a few ticks inside the axis, every other none,
// on each kind of axis and pane.
TEST_F(ValueAxisTest, AnyRangeGivesFewTicksInsideTheAxisOrNone) {
    const double inf = HUGE_VAL;
    const double nan = std::nan("");
    // Between 2^55 and 2^56 neighbouring doubles are 8 apart, so the range from p55 to p55 + 24
    // holds just four values. A smaller step added to such a number can be rounded away, and a
    // loop that relies on the sum growing would not end.
    const double p55 = std::ldexp(1.0, 55);
    struct Case {
        const char* name;
        double max;
        double min;
        bool ticks;
    } cases[] = {
        {"a range of 0", 7, 7, false},
        {"a tiny range", 7 + 1e-9, 7, false},
        {"a range of 1e16 across 0", 1e16, -1e16, true},
        {"a range of 1e16 barely above 0", 1.5, -1e16, true},
        {"a range of 1e16 barely below 0", 1e16, -1.5, true},
        {"a range of 1e16 above 0", 1e16, 7, true},
        {"a small range near 2^55", p55 + 24, p55, true},
        {"a small range near -2^55", -p55 + 24, -p55, true},
        {"a range as wide as doubles go", 1e308, -1e308, false},
        {"negative prices", -1.25, -7.5, true},
        {"a maximum below the minimum", 5, 9, false},
        {"an infinite maximum", inf, 7, false},
        {"an infinite minimum", 7, -inf, false},
        {"a NaN maximum", nan, 7, false},
        {"a NaN minimum", 7, nan, false},
    };
    // Both axis classes are tried in both styles, four axes for each case. In the case of 1e308
    // and -1e308 both ends are finite but their difference overflows to infinity, so it counts
    // among the ranges without ticks.
    const int height = 300;
    for (const auto& c : cases) {
        for (const int style : {6, 8}) {
            SCOPED_TRACE(juce::String(c.name) + ", style " + juce::String(style));
            RangeModel model(c.max, c.min);
            // The array holds pointers to the base class, so the calls below reach
            // CY_SelfCoordinate through the same interface.
            std::unique_ptr<CY_Coordinate> axes[] = {axisOf<CY_Coordinate>(model, height, style),
                                                     axisOf<CY_SelfCoordinate>(model, height, style)};
            for (auto& axis : axes) {
                std::vector<AxisTick> ticks;
                // The returned flag and the list must agree: a refused range may not leave ticks
                // behind, and an accepted one may not be empty. The bound on the count is 300 / 16
                // + 2 = 20.
                EXPECT_EQ(axis->buildTicks(ticks), c.ticks);
                EXPECT_EQ(!ticks.empty(), c.ticks);
                // One per 16 rows, and the unit label of a large-value pane.
                EXPECT_LE(ticks.size(), static_cast<std::size_t>(height / 16 + 2));
                for (const auto& t : ticks) {
                    EXPECT_TRUE(std::isfinite(t.row) && std::isfinite(t.value)) << t.row << " " << t.value;
                    EXPECT_GE(t.row, 0.0f);
                    EXPECT_LE(t.row, static_cast<float>(height));
                }
                // Finite ticks are not enough, because scaling or formatting could still produce a
                // text such as "inf".
                for (const auto& label : axis->getLabels())
                    EXPECT_FALSE(label.text.containsIgnoreCase("nan") || label.text.containsIgnoreCase("inf")) << label.text;
            }
        }
    }
}

TEST_F(ValueAxisTest, LargeValuesOfAnIndicatorPaneGetAUnitLabel) {
    // The unit is 100, so the top label 32000 stands for 3200000. The step is 400000, which shows
    // as 4000: the next label is 28000.
    RangeModel model(3200000, 0, 0);
    auto axis = axisOf<CY_SelfCoordinate>(model, 300, 8);
    const auto& labels = axis->getLabels();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].text, "X100");
    EXPECT_FLOAT_EQ(labels[0].position.y, 297.0f);  // the bottom row of the usable height
    EXPECT_EQ(labels[1].text, "32000");
    EXPECT_EQ(labels[2].text, "28000");
    // Zero would fall on row 297, where the unit label stands, so value labels within 16 pixels of
    // it are left out. The loop starts at 1 to skip the unit label itself.
    for (std::size_t i = 1; i < labels.size(); ++i) {
        EXPECT_FALSE(labels[i].text.containsChar('.')) << labels[i].text;
        EXPECT_GT(std::abs(labels[i].position.y - 297.0f), 16.0f) << labels[i].text;
    }
    // From 10,000 on the factor is written with 万 (10,000) and from 100,000,000 with 亿: 100000 is
    // 10 times 10,000.
    EXPECT_EQ(kline::unitLabelText(10), "X10");
    EXPECT_EQ(kline::unitLabelText(100000), juce::String::fromUTF8("X10万"));
    EXPECT_EQ(kline::unitLabelText(1e8), juce::String::fromUTF8("X1亿"));
}

TEST_F(ValueAxisTest, ALargeValuePaneRescalesBothEndsOfItsRange) {
    RangeModel model(200000, 150000, 2);
    auto axis = axisOf<CY_SelfCoordinate>(model, 300, 8);
    // axisOf has already calculated the labels once, so the changed setting needs a second recalc.
    axis->setLargeValues(true);
    axis->recalc();
    const auto& labels = axis->getLabels();
    ASSERT_FALSE(labels.empty());
    for (const auto& label : labels) {
        // The number is read from the front of the text and a unit behind it is ignored. Divided
        // by 10,000, the range 150000 to 200000 becomes 15 to 20; if one end alone were scaled,
        // labels would fall outside these limits.
        const double value = label.text.getDoubleValue();
        EXPECT_GE(value, 15.0) << label.text;
        EXPECT_LE(value, 20.0) << label.text;
    }
}

// A volume pane's range is in shares; its labels are lots, with the unit they are scaled to,
// never bare 2184, 1184, 184.
TEST_F(ValueAxisTest, AVolumePaneLabelsLotsWithTheirUnit) {
    // A lot is 100 shares, so 21840000 shares are 218400 lots, or 21.84万. The cases also show that
    // a unit is not taken as soon as it fits: 50000 lots stay plain, and 1.09亿 lots are still
    // written as 10900万. Without the volume flag nothing is divided by 100, and the same range
    // reads 2184万.
    const struct {
        double maxShares;
        bool volume;
        const char* unit;
        double most;  // the largest shown number
    } cases[] = {
        {21840000, true, "万", 21.84},       // 218,400 lots
        {1.09e10, true, "万", 10900},        // an index: 1.09亿 lots
        {2.5e11, true, "亿", 25},            // 25亿 lots
        {5000000, true, "", 50000},          // 50,000 lots: plain
        {21840000, false, "万", 2184},       // an amount-like pane keeps its own values
    };
    for (const auto& c : cases) {
        RangeModel model(c.maxShares, 0, 0);
        auto axis = axisOf<CY_SelfCoordinate>(model, 300, 8);
        axis->setLargeValues(true);
        axis->setVolumeValues(c.volume);
        axis->recalc();
        EXPECT_EQ(axis->getUnit(), juce::String::fromUTF8(c.unit)) << c.maxShares;
        const auto& labels = axis->getLabels();
        ASSERT_GE(labels.size(), 2u) << c.maxShares;
        for (const auto& label : labels) {
            // Zero is written without a unit, and would also fail the check for a positive number.
            if (label.text == "0")
                continue;
            EXPECT_TRUE(label.text.endsWith(juce::String::fromUTF8(c.unit))) << label.text;
            // Ticks hang from the maximum, so no label may exceed it; the small allowance covers
            // rounding when the text is read back.
            EXPECT_LE(label.text.getDoubleValue(), c.most + 1e-9) << label.text;
            EXPECT_GT(label.text.getDoubleValue(), 0.0) << label.text;
        }
    }
}

TEST_F(ValueAxisTest, PercentagesShowTheirSignByColourOnly) {
    RangeModel model(11, 9);
    // With a base of 10, the range 9 to 11 runs from a fall of 10% to a rise of 10%.
    model.firstClose = 10;
    auto axis = axisOf<CY_Coordinate>(model, 400);
    axis->setCoordType(2);
    axis->recalc();
    const auto& labels = axis->getLabels();
    ASSERT_FALSE(labels.empty());
    bool sawBase = false;
    for (const auto& label : labels) {
        EXPECT_TRUE(label.text.endsWith("%"));
        EXPECT_FALSE(label.text.startsWith("-") || label.text.startsWith("+")) << label.text;
        // The base itself must be among the ticks, in the colour for unchanged, since it separates
        // the two sides.
        if (label.text == "0.00%") {
            sawBase = true;
            EXPECT_EQ(label.colourId, colour_ids::klineUnchanged);
        }
    }
    EXPECT_TRUE(sawBase);
    EXPECT_EQ(labels.front().colourId, colour_ids::klineRise);
    EXPECT_EQ(labels.back().colourId, colour_ids::klineFall);
    // The lowest label stands for -10% but is written without the minus; its colour alone tells it
    // from the top one.
    EXPECT_EQ(labels.back().text, "10.00%");

    // Without a base price there is nothing to compare with.
    model.firstClose = 0;
    axis->recalc();
    EXPECT_TRUE(axis->getLabels().empty());
    axis->showCrosshairValue({10, 100});
    EXPECT_EQ(axis->getVernier().getText(), "---");
}

TEST_F(ValueAxisTest, LogarithmicLabelsNameTheValueAtTheirRow) {
    RangeModel model(20, 10);
    auto axis = axisOf<CY_Coordinate>(model, 300);
    axis->setCoordType(3);
    axis->recalc();
    const auto& labels = axis->getLabels();
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels.front().text, "20.00");
    const float top = axis->valueToY(20);
    const float bottom = axis->valueToY(10);
    for (const auto& label : labels) {
        // Equal distances on the axis are equal ratios: from bottom to top the value doubles, so
        // halfway up it is 10 * sqrt(2), about 14.14. Rows grow downwards, hence bottom minus the
        // label's row.
        const double expected = 10 * std::pow(2.0, (bottom - label.position.y) / (bottom - top));
        // Two decimals round by up to 0.005, and the rest of the allowance covers the float rows.
        EXPECT_NEAR(label.text.getDoubleValue(), expected, 0.006) << label.text;
    }
}

TEST_F(ValueAxisTest, IndexLabelsAreIntegersWhileTheVernierKeepsTheDecimals) {
    RangeModel model(3100.7, 3000.5);
    auto axis = axisOf<CY_Coordinate>(model, 300);
    axis->setIndexLabels(true);
    axis->recalc();
    ASSERT_FALSE(axis->getLabels().empty());
    for (const auto& label : axis->getLabels())
        EXPECT_FALSE(label.text.containsChar('.')) << label.text;
    // Row 20 is the first usable row, where the maximum of 3100.7 lies.
    axis->showCrosshairValue({10, 20});
    EXPECT_EQ(axis->getVernier().getText(), "3100.70");
}

TEST_F(ValueAxisTest, TheVernierExtrapolatesAndShowsNothingWithoutARange) {
    RangeModel model(20, 10);
    auto axis = axisOf<CY_Coordinate>(model, 300);
    // Usable rows 20 to 297: 27.7 rows per unit. Above them the value goes on rising.
    axis->showCrosshairValue({10, -56});
    EXPECT_EQ(axis->getVernier().getText(), "22.74");
    // noRow stands for no position and gives -DBL_MAX, while a real row in the same call is still
    // converted.
    int rows[] = {CY_BasicCoordinate::noRow, 20};
    double values[2] = {0, 0};
    axis->valuesAt(rows, 2, values);
    EXPECT_EQ(values[0], -DBL_MAX);
    EXPECT_NEAR(values[1], 20.0, 1e-9);

    // No bar shown (a security that has had none, while the gateway is down): the pointer, the
    // crosshair and a range gone under a shown vernier leave no label, never a "0"; the label
    // comes where the pointer rests once the range does.
    const auto moveTo = [](CY_BasicCoordinate& axis, int y) {
        const juce::Point<float> at(10.0f, static_cast<float>(y));
        const auto now = juce::Time::getCurrentTime();
        axis.mouseMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0, &axis,
                                        &axis, now, at, now, 0, false));
    };
    RangeModel unset(-DBL_MAX, -DBL_MAX);
    RangeModel indicator(-DBL_MAX, -DBL_MAX);
    auto empty = axisOf<CY_Coordinate>(unset, 300);
    auto own = axisOf<CY_SelfCoordinate>(indicator, 300);
    // The casts give the list one element type, which it could not deduce from pointers to two
    // different classes.
    for (CY_BasicCoordinate* axis : {static_cast<CY_BasicCoordinate*>(empty.get()), static_cast<CY_BasicCoordinate*>(own.get())}) {
        moveTo(*axis, 100);
        EXPECT_FALSE(axis->getVernier().isVisible()) << axis->getVernier().getText();
        // Even an explicit request to show the vernier must not bring it up while there is no
        // range.
        axis->setVernierVisible(true);
        axis->showCrosshairValue({10, 100});
        EXPECT_FALSE(axis->getVernier().isVisible()) << axis->getVernier().getText();
    }
    unset.max = 20;
    unset.min = 10;
    empty->recalc();
    // Row 100 is 80 rows below the maximum: 20 - 80 / 27.7 = 17.11.
    moveTo(*empty, 100);
    ASSERT_TRUE(empty->getVernier().isVisible());
    EXPECT_EQ(empty->getVernier().getText(), "17.11");
    // From here on the pointer does not move. Losing the range hides the vernier in recalc, and
    // getting it back shows the same text again, so the axis has to remember the row the pointer
    // rests on.
    unset.max = unset.min = -DBL_MAX;
    empty->recalc();
    EXPECT_FALSE(empty->getVernier().isVisible()) << empty->getVernier().getText();
    unset.max = 20;
    unset.min = 10;
    empty->recalc();
    EXPECT_TRUE(empty->getVernier().isVisible());
    EXPECT_EQ(empty->getVernier().getText(), "17.11");
}

// The vernier writes a value in fixed notation with its pane's decimals, as the pane's legend
// does: RSI's legend read "RSI1:64" while its vernier read "63.7703" (no decimals once meant six
// significant digits).
TEST_F(ValueAxisTest, TheVernierWritesTheValueWithThePanesDecimals) {
    struct Case {
        int decimals;
        double value;
        const char* expected;
    };
    // With no decimals the value is rounded, not cut: 99.5 gives 100. The sign is judged after
    // rounding, so -0.004 loses its minus while -0.25 keeps it.
    const Case cases[] = {
        {0, 63.7703, "64"}, {0, 62.4, "62"}, {0, 99.5, "100"}, {2, 63.7703, "63.77"}, {3, 0.12345, "0.123"},
        {2, -0.004, "0.00"}, {2, -0.25, "-0.25"},  // a MACD pane's: zero has no sign there either
    };
    for (const Case& c : cases) {
        RangeModel model(100, -1, c.decimals);
        auto axis = axisOf<CY_SelfCoordinate>(model, 300);
        // Here the value is passed in, so the text comes from it and not from row 100.
        axis->showCrosshairValue({10, 100}, c.value);
        EXPECT_EQ(axis->getVernier().getText(), juce::String(c.expected)) << c.value << " with " << c.decimals;
    }

    // Read at a row: a value between whole numbers, written whole.
    RangeModel rsi(100, 0, 0);
    auto axis = axisOf<CY_SelfCoordinate>(rsi, 300);
    const int row = 101;
    double value = 0;
    axis->valuesAt(&row, 1, &value);
    // Makes sure that row 101 gives a fraction; on a whole number the check below would pass even
    // if nothing were rounded.
    ASSERT_NE(value, std::round(value));
    axis->showCrosshairValue({10, row});
    EXPECT_EQ(axis->getVernier().getText(), juce::String(static_cast<int>(std::lround(value))));
}

TEST_F(ValueAxisTest, DecimalCountsOutsideTheTableAreClamped) {
    struct Case {
        int decimals;
        juce::String first;
    };
    // Counts are limited to 0 to 6: 9 decimals are written as 6, and -3 as none, which turns 12.37
    // into 12.
    for (const Case& c : {Case{6, "12.370000"}, Case{9, "12.370000"}, Case{-3, "12"}}) {
        RangeModel model(12.37, 10.05, c.decimals);
        auto axis = axisOf<CY_Coordinate>(model, 300);
        ASSERT_FALSE(axis->getLabels().empty()) << c.decimals;
        EXPECT_EQ(axis->getLabels().front().text, c.first) << c.decimals;
    }
}

// An axis keeps its labels through a recalc that changes nothing they depend on; after any such
// change it shows what an axis made afresh in the new state shows.
TEST_F(ValueAxisTest, ARecalcAfterAnyChangeShowsWhatAFreshAxisShows) {
    // All that the labels are taken to depend on, apart from the axis size. The defaults form the
    // starting state of the cases that give {} below.
    struct State {
        double max = 11, min = 9;
        int decimals = 2;
        double firstClose = 10;
        int coordType = 1;
        bool indexLabels = false;
        int style = 6;
        bool largeValues = false;
        bool volumeValues = false;
    };
    // Sets the model and the axis but does not recalculate, so the caller decides when the change
    // takes effect.
    const auto apply = [](const State& s, RangeModel& model, CY_BasicCoordinate& axis) {
        model.max = s.max;
        model.min = s.min;
        model.decimals = s.decimals;
        model.firstClose = s.firstClose;
        axis.setCoordType(s.coordType);
        axis.setIndexLabels(s.indexLabels);
        axis.setStyle(s.style);
        // Large values and volumes are settings of CY_SelfCoordinate alone; for the other class
        // the cast gives null and they are skipped.
        if (auto* own = dynamic_cast<CY_SelfCoordinate*>(&axis)) {
            own->setLargeValues(s.largeValues);
            own->setVolumeValues(s.volumeValues);
        }
    };
    // The return type is spelled out because the two branches make pointers to different classes.
    const auto make = [](bool ownRange, RangeModel& model) -> std::unique_ptr<CY_BasicCoordinate> {
        if (ownRange)
            return std::make_unique<CY_SelfCoordinate>(&model);
        return std::make_unique<CY_Coordinate>(&model);
    };
    // The texts and their rows.
    const auto shown = [](const CY_BasicCoordinate& axis) {
        // Makes a copy, since the next recalc may replace the labels that the axis hands out by
        // reference.
        std::vector<std::pair<juce::String, float>> labels;
        for (const auto& label : axis.getLabels())
            labels.emplace_back(label.text, label.position.y);
        return labels;
    };
    // Begins with the defaults, so a case names just the fields that differ; the two cases built
    // on large replace the whole state first.
    const auto change = [](auto edit) {
        State s;
        edit(s);
        return s;
    };
    const State large = change([](State& s) { s.max = 3200000; s.min = 0; s.decimals = 0; });
    // Where a setting matters in one mode alone, both states use that mode: a changed base price
    // is tried with percentages on, in coordinate type 2.
    const struct {
        const char* name;
        bool ownRange;
        State before, after;
    } cases[] = {
        {"the range", false, {}, change([](State& s) { s.max = 12.5; })},
        {"the decimals", false, {}, change([](State& s) { s.decimals = 3; })},
        {"the base of percentages", false, change([](State& s) { s.coordType = 2; }),
         change([](State& s) { s.coordType = 2; s.firstClose = 10.5; })},
        {"the coordinates", false, {}, change([](State& s) { s.coordType = 3; })},
        {"index labels", false, change([](State& s) { s.max = 3100.7; s.min = 3000.5; }),
         change([](State& s) { s.max = 3100.7; s.min = 3000.5; s.indexLabels = true; })},
        {"the style", false, {}, change([](State& s) { s.style = 8; })},
        {"large values", true, large, change([&](State& s) { s = large; s.largeValues = true; })},
        {"volumes", true, large, change([&](State& s) { s = large; s.volumeValues = true; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RangeModel model(0, 0);
        auto axis = make(c.ownRange, model);
        axis->setSize(70, 300);
        apply(c.before, model, *axis);
        axis->recalc();
        const auto before = shown(*axis);
        // Nothing has changed since the last recalc, so the labels must be the same.
        axis->recalc();
        EXPECT_EQ(shown(*axis), before);

        apply(c.after, model, *axis);
        axis->recalc();
        // The fresh axis gets its own model and sees nothing but the final state, so it has no
        // earlier labels to keep.
        RangeModel freshModel(0, 0);
        auto fresh = make(c.ownRange, freshModel);
        fresh->setSize(70, 300);
        apply(c.after, freshModel, *fresh);
        fresh->recalc();
        // Proves that the change is visible at all. Without this, an axis that wrongly kept its
        // old labels could still pass the comparison below.
        EXPECT_NE(shown(*fresh), before);
        EXPECT_EQ(shown(*axis), shown(*fresh));
    }
}

}  // namespace
