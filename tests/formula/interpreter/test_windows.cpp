// Window functions over long and uneven series: results that do not drift, and windows of
// equal values that give exact values.
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

using namespace formula;
using namespace interp;

namespace {

class WindowTest : public ::testing::Test {
protected:
    WindowTest() { runner.setListener(&host); }

    void setBars(const std::vector<double>& closes) {
        host.bars = makeBars(closes);
        runner.setSecurity("SH600000", kDayPeriod, 1);
    }
    // The outputs of source, one vector each.
    std::vector<std::vector<double>> outputs(const std::string& source) {
        EXPECT_EQ(runner.run(compiledIndicator(source)), 0) << source;
        std::vector<std::vector<double>> out;
        for (int k = 0; k < runner.resultCount(); ++k) out.push_back(valuesOf(lineData(runner, k)));
        return out;
    }

    BarHost host;
    CFormulaRunner runner;
};

// flatFrom bars swinging between 1e-3 and 1e6, then 30 bars of 7.3, then 400 swinging bars
// again.
std::vector<double> volatileFlatVolatile(int flatFrom = 400) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> exponent(-3, 6);
    std::vector<double> closes;
    for (int i = 0; i < flatFrom; ++i) closes.push_back(std::pow(10.0, exponent(rng)));
    for (int i = 0; i < 30; ++i) closes.push_back(7.3);
    for (int i = 0; i < 400; ++i) closes.push_back(std::pow(10.0, exponent(rng)));
    return closes;
}

double freshSum(const std::vector<double>& x, int from, int to) {
    return std::accumulate(x.begin() + from, x.begin() + to + 1, 0.0);
}

// The flat bars start inside a block of the moving sums (bar 400), and at the first bar of one
// (bar 409: the windows of 5 and of 10 bars move in blocks of their length from bar 4 and 9).
TEST_F(WindowTest, FlatWindowsAfterVolatileBarsGiveExactValues) {
    for (const int flatFrom : {400, 409}) {
        SCOPED_TRACE(flatFrom);
        const std::vector<double> closes = volatileFlatVolatile(flatFrom);
        setBars(closes);
        const auto out = outputs("M10:MA(C,10);M5:MA(C,5);SM:SUM(C,10)/10;SD:STD(C,10);VR:VAR(C,10);AD:AVEDEV(C,10);");
        ASSERT_EQ(out.size(), 6u);
        for (int i = flatFrom + 9; i < flatFrom + 30; ++i) {
            EXPECT_EQ(out[0][static_cast<std::size_t>(i)], 7.3) << "MA(C,10) at " << i;
            EXPECT_EQ(out[1][static_cast<std::size_t>(i)], 7.3) << "MA(C,5) at " << i;
            EXPECT_EQ(out[2][static_cast<std::size_t>(i)], 7.3) << "SUM/10 at " << i;
            EXPECT_EQ(out[3][static_cast<std::size_t>(i)], 0.0) << "STD at " << i;
            EXPECT_EQ(out[4][static_cast<std::size_t>(i)], 0.0) << "VAR at " << i;
            EXPECT_EQ(out[5][static_cast<std::size_t>(i)], 0.0) << "AVEDEV at " << i;
        }
    }
}

// Every window of a long uneven series equals a fresh summation of that window within a few
// units in the last place of the window's own magnitude.
TEST_F(WindowTest, WindowsMatchFreshSummationsAnywhere) {
    std::vector<double> closes = volatileFlatVolatile();
    std::mt19937 rng(11);
    std::normal_distribution<double> step(0, 0.02);
    double price = 10;
    for (int i = 0; i < 20000; ++i) closes.push_back(price *= 1 + step(rng));
    setBars(closes);
    const auto out = outputs("M10:MA(C,10);S20:SUM(C,20);VR:VARP(C,10);");
    for (std::size_t i = 19; i < closes.size(); ++i) {
        const int at = static_cast<int>(i);
        const double ma = freshSum(closes, at - 9, at) / 10;
        const double sum = freshSum(closes, at - 19, at);
        const double mean = ma;
        double deviations = 0;
        double magnitude = 0;
        for (int j = at - 9; j <= at; ++j) {
            deviations += (closes[static_cast<std::size_t>(j)] - mean) * (closes[static_cast<std::size_t>(j)] - mean);
            magnitude = std::max(magnitude, closes[static_cast<std::size_t>(j)]);
        }
        const double ulp = std::numeric_limits<double>::epsilon();
        ASSERT_NEAR(out[0][i], ma, 8 * ulp * magnitude) << "MA at " << i;
        ASSERT_NEAR(out[1][i], sum, 32 * ulp * freshSum(closes, at - 19, at)) << "SUM at " << i;
        ASSERT_NEAR(out[2][i], deviations / 10, 64 * ulp * magnitude * magnitude) << "VARP at " << i;
    }
}

// A fall into a flat stretch: MA(C,5) reaches the flat value first and MA(C,10) meets it five
// bars later, which is the cross.
TEST_F(WindowTest, CrossOfAveragesMeetingOnAFlatStretch) {
    std::vector<double> closes = volatileFlatVolatile();
    closes.resize(400);
    for (double v : {9.0, 8.0, 7.0, 6.0, 5.0}) closes.push_back(v);
    for (int i = 0; i < 20; ++i) closes.push_back(3.1);
    setBars(closes);
    const auto out = outputs("X:CROSS(MA(C,5),MA(C,10));");
    ASSERT_EQ(out.size(), 1u);
    const std::size_t meet = 405 + 9;  // the tenth flat bar
    std::vector<std::size_t> crosses;
    for (std::size_t i = 405; i < closes.size(); ++i)
        if (out[0][i] == 1) crosses.push_back(i);
    EXPECT_EQ(crosses, std::vector<std::size_t>{meet});
}

TEST_F(WindowTest, ExtremesOverFallingAndRisingRuns) {
    std::vector<double> closes;
    for (int i = 0; i < 50; ++i) closes.push_back(100 - i);
    for (int i = 0; i < 50; ++i) closes.push_back(50 + i);
    setBars(closes);
    const auto out = outputs("HH:HHV(C,7);LL:LLV(C,7);HB:HHVBARS(C,7);LB:LLVBARS(C,7);");
    for (std::size_t i = 6; i < closes.size(); ++i) {
        const auto from = closes.begin() + static_cast<std::ptrdiff_t>(i) - 6;
        const auto to = closes.begin() + static_cast<std::ptrdiff_t>(i) + 1;
        const auto high = std::max_element(from, to);
        const auto low = std::min_element(from, to);
        EXPECT_EQ(out[0][i], *high) << i;
        EXPECT_EQ(out[1][i], *low) << i;
        EXPECT_EQ(out[2][i], static_cast<double>(to - 1 - high)) << i;
        EXPECT_EQ(out[3][i], static_cast<double>(to - 1 - low)) << i;
    }
}

}  // namespace
