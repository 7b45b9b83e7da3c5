// The price pane's common range: every line registers its high and low against its own previous
// close, the displayed security's previous close stays on the middle row.
#include "chart_test_support.h"

#include "minute/axes/calc_max_min_value.h"
#include "minute/axes/main_percent_y.h"

using namespace minute_test;
using minute::kMissing;
using minute::kUnsetLow;

namespace {

class CountingListener : public CalcMaxMinValue::Listener {
public:
    void rangeChanged(CalcMaxMinValue&) override { ++calls; }
    int calls = 0;
};

// Displayed security at 10.00 between 10.50 and 9.80; an overlay at 20.00 that moved 8 %.
TEST_F(ChartTest, OverlaysWidenTheCommonRangeUntilRemoved) {
    load("SH600000", 10.0, {{20240520, {10.5, 9.8}}});
    MainPercentY axis(model, BasicYCoodinate::rightSide);
    axis.setSize(50, 300);
    axis.refresh();
    CalcMaxMinValue& range = axis.getRange();
    const std::tuple<const char*, double, double> steps[] = {{"displayed", 10.5, 9.5}, {"overlay", 10.8, 9.2}, {"removed", 10.5, 9.5}};
    for (const auto& [step, max, min] : steps) {
        if (std::string(step) == "overlay") range.setRange("SZ000001", 21.6, 18.4, CalcMaxMinValue::lineKind, 20.0);
        if (std::string(step) == "removed") range.remove("SZ000001");
        EXPECT_NEAR(range.getMax(), max, 1e-12) << step;
        EXPECT_NEAR(range.getMin(), min, 1e-12) << step;
        EXPECT_DOUBLE_EQ(range.getMainBase(), 10.0) << step;
    }
}

// The day's extremes, of the price line or of a line drawn against the same previous close, land
// on the pane's edges and not a rounding error beyond them (prices where converting the range to
// percentages and back loses the last bit).
TEST_F(ChartTest, TheExtremesLieOnThePanesEdgesNotBeyond) {
    struct Case {
        const char* what;
        double prevClose, high, low;
        bool ownLine;  // the extremes are the price line's, else a formula line's beside it
    };
    const Case cases[] = {
        {"an index's new high", 3001.44, 3253.90, 2811.78, true},
        {"a share's new high", 323.01, 354.13, 316.82, true},
        {"a formula line's high", 4878.00, 5267.17, 4642.20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double close = c.prevClose;
        load("SH600000", close, {{20240520, c.ownLine ? std::vector<double>{c.high, c.low} : std::vector<double>{close}}});
        MainPercentY axis(model, BasicYCoodinate::rightSide);
        axis.setSize(50, 300);
        axis.refresh();
        if (!c.ownLine) {
            const double spread = std::max(c.high - close, close - c.low);
            axis.getRange().setRange("LINGXIAN", close + spread, close - spread, CalcMaxMinValue::lineKind, close);
        }
        EXPECT_GE(axis.percentToY(close, c.high), 0.0) << "the high on the top edge";
        EXPECT_LE(axis.percentToY(close, c.low), 300.0) << "the low above the bottom edge";
    }
}

TEST(CommonRange, ContributorsWithoutDataOrPreviousCloseRegisterNothing) {
    CalcMaxMinValue range;
    CountingListener listener;
    range.setListener(&listener);
    range.setRange("", 10.5, 9.5, CalcMaxMinValue::lineKind, 10.0);
    ASSERT_EQ(listener.calls, 1);
    struct Case {
        const char* what;
        double max;
        double min;
        double base;
    };
    const Case cases[] = {
        {"no high", kMissing, 18.0, 20.0},
        {"no low", 21.0, kUnsetLow, 20.0},
        {"previous close missing", 21.0, 19.0, kMissing},
        {"previous close 0", 21.0, 19.0, 0.0},
    };
    for (const auto& c : cases) {
        range.setRange("SZ000001", c.max, c.min, CalcMaxMinValue::lineKind, c.base);
        EXPECT_EQ(range.getEntries().size(), 1u) << c.what;
        EXPECT_EQ(listener.calls, 1) << c.what;
        EXPECT_DOUBLE_EQ(range.getMax(), 10.5) << c.what;
        EXPECT_DOUBLE_EQ(range.getMin(), 9.5) << c.what;
    }
    double top = 0;
    double bottom = 0;
    range.getPercentRange(top, bottom);
    EXPECT_NEAR(top, 0.05, 1e-12);
    EXPECT_NEAR(bottom, -0.05, 1e-12);
}

TEST(CommonRange, RemovingRecomputesOnlyWithEntries) {
    CalcMaxMinValue range;
    CountingListener listener;
    range.setListener(&listener);
    range.remove("SZ000001");
    EXPECT_EQ(listener.calls, 0);
    range.setRange("SZ000001", 21.0, 19.0, CalcMaxMinValue::lineKind, 20.0);
    EXPECT_EQ(listener.calls, 0);  // no displayed security yet
    EXPECT_EQ(range.getMainBase(), kMissing);
    range.setRange("", 10.2, 9.8, CalcMaxMinValue::lineKind, 10.0);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_NEAR(range.getMax(), 10.5, 1e-12);
    range.remove("SH600004");
    EXPECT_EQ(listener.calls, 2);
    range.clear();
    EXPECT_EQ(range.getMax(), kMissing);
    EXPECT_TRUE(range.getEntries().empty());
    EXPECT_EQ(listener.calls, 2);
}

}  // namespace
