// Option pricing: OPTION(O,T,P,X,I,V,D) and its sensitivities, the series form, and IMV.
#include "library/library_call.h"

#include <gtest/gtest.h>

#include <cmath>

namespace library_test {
namespace {

// The series arguments below have four entries to match these bars. Prices reach the functions
// through their arguments, so the bar values play no part in the expected results.
BarSequence fourBars() { return flatBars({1, 2, 3, 4}); }

// The seven arguments as constants.
std::vector<TestArg> args(double o, double t, double p, double x, double i, double v, double d) {
    // o is 0 for a call, 1 for a put, 2 and 3 for the same on a future. t counts days; i, v and d
    // are percentages. For IMV the sixth place holds the option's price instead of the volatility.
    return {K(o), K(t), K(p), K(x), K(i), K(v), K(d)};
}

// Only for all-constant arguments, which give a single value. The checks are EXPECT because
// gtest's ASSERT macros need a function returning void, so a failed call is reported and the test
// goes on.
double evaluate(const char* function, std::vector<TestArg> arguments) {
    LibraryCall call(function, std::move(arguments), fourBars());
    EXPECT_TRUE(call.run());
    EXPECT_EQ(call.resultKind(), ResultKind::Value);
    return call.resultValue();
}

// The rows can be checked against each other. Without dividend, the call and put deltas differ by
// 1: 0.92754856 + 0.072451438. With a dividend of 3 and 31 days they differ by e^(-0.03 * 31/365)
// = 0.997455. T loses its fraction before the day is added: -0.5 becomes 0 and runs one day, while
// -1.5 becomes -1 and leaves none, so it is missing. The tiny value for a zero price or volatility
// is the smallest normal float, distinct from both 0 and missing.
TEST(OptionPricing, ValuesAndSensitivities) {
    runCases(
        {
            // A call 22 over a strike of 20 with 101 days to run (t = 101/365).
            {"OPTION call", "OPTION", args(0, 100, 22, 20, 6, 15, 0), value("2.3870828")},
            {"OPTION put", "OPTION", args(1, 100, 22, 20, 6, 15, 0), value("0.057769295")},
            {"OPTION call with dividend", "OPTION", args(0, 30, 50, 52, 4, 25, 3), value("0.70238746")},
            {"OPTION put with dividend", "OPTION", args(1, 30, 50, 52, 4, 25, 3), value("2.6532648")},
            {"OPTION call on a future", "OPTION", args(2, 60, 100, 95, 5, 20, 0), value("7.5222859")},
            {"OPTION put on a future", "OPTION", args(3, 60, 100, 95, 5, 20, 0), value("0.89264031")},
            {"OPTION deep out of the money is 0", "OPTION", args(0, 10, 10, 100, 6, 15, 0), value("0")},
            {"OPTION with T in (-1, 0) runs one day", "OPTION", args(0, -0.5, 22, 20, 6, 15, 0), value("2.0032874")},
            {"DELTA call", "DELTA", args(0, 100, 22, 20, 6, 15, 0), value("0.92754856")},
            {"DELTA put", "DELTA", args(1, 100, 22, 20, 6, 15, 0), value("-0.072451438")},
            {"DELTA call with dividend", "DELTA", args(0, 30, 50, 52, 4, 25, 3), value("0.31119000")},
            {"DELTA put with dividend", "DELTA", args(1, 30, 50, 52, 4, 25, 3), value("-0.68626529")},
            {"GAMMA", "GAMMA", args(0, 100, 22, 20, 6, 15, 0), value("0.079418388")},
            {"GAMMA of a put is the call's", "GAMMA", args(1, 100, 22, 20, 6, 15, 0), value("0.079418388")},
            {"GAMMA with dividend", "GAMMA", args(0, 30, 50, 52, 4, 25, 3), value("0.096866156")},
            {"THETA call", "THETA", args(0, 100, 22, 20, 6, 15, 0), value("-0.0041467733")},
            {"THETA put", "THETA", args(1, 100, 22, 20, 6, 15, 0), value("-0.00091323579")},
            {"THETA call with dividend", "THETA", args(0, 30, 50, 52, 4, 25, 3), value("-0.021082652")},
            {"THETA put with dividend", "THETA", args(1, 30, 50, 52, 4, 25, 3), value("-0.019502480")},
            {"VEGA divides by 90", "VEGA", args(0, 100, 22, 20, 6, 15, 0), value("0.017727345")},
            {"VEGA with dividend", "VEGA", args(1, 30, 50, 52, 4, 25, 3), value("0.057131865")},
            {"RHO call divides by 365", "RHO", args(0, 100, 22, 20, 6, 15, 0), value("0.013660481")},
            {"RHO put", "RHO", args(1, 100, 22, 20, 6, 15, 0), value("-0.0012521809")},
            {"RHO call on a future", "RHO", args(2, 60, 100, 95, 5, 20, 0), value("0.032545416")},
            {"RHO put on a future", "RHO", args(3, 60, 100, 95, 5, 20, 0), value("-0.010590466")},

            // No underlying price or no volatility.
            {"OPTION with P = 0", "OPTION", args(0, 100, 0, 20, 6, 15, 0), value("1.1754943508222875e-38")},
            {"OPTION with V = 0", "OPTION", args(0, 100, 22, 20, 6, 0, 0), value("1.1754943508222875e-38")},
            {"IMV with a price of 0", "IMV", args(0, 100, 22, 20, 6, 0, 0), value("1.1754943508222875e-38")},

            // No time to expiry or no strike: missing, never a division by zero.
            {"OPTION with T = -1", "OPTION", args(0, -1, 22, 20, 6, 15, 0), value("miss")},
            {"DELTA with T = -3", "DELTA", args(0, -3, 22, 20, 6, 15, 0), value("miss")},
            {"GAMMA with T = -1.5", "GAMMA", args(1, -1.5, 22, 20, 6, 15, 0), value("miss")},
            {"OPTION with X = 0", "OPTION", args(0, 100, 22, 0, 6, 15, 0), value("miss")},
            {"THETA with X < 0", "THETA", args(1, 100, 22, -5, 6, 15, 0), value("miss")},
            {"IMV with X = 0", "IMV", args(0, 100, 22, 0, 6, 2, 0), value("miss")},
        },
        kFullPrecision, fourBars());
}

// A missing value inside the series differs from a bar before the first valid one: a strike of 0
// at bar 1 leaves the first valid bar at 0. In the IMV row, 2.38708 is the price at volatility 15
// and gives 15 back, while 0.5 is below 22 - 20 e^(-rt) = 2.33, the least this call can cost.
TEST(OptionPricing, SeriesForm) {
    runCases(
        {
            {"T and P series: valid from the later first bar", "OPTION",
             {K(0), S("100,99,99,98"), S("-,22,23,24"), K(20), K(6), K(15), K(0)},
             series("-,2.3829357,3.3406570,4.3258262", 1)},
            {"a strike of 0 or below is missing at its bar", "OPTION",
             {K(0), K(100), K(22), S("20,0,-1,20"), K(6), K(15), K(0)},
             series("2.3870828,miss,miss,2.3870828", 0)},
            {"a series without valid bars", "OPTION", {K(0), K(100), Invalid(4), K(20), K(6), K(15), K(0)},
             noValidValue()},
            {"IMV of a series of prices", "IMV",
             {K(0), K(100), K(22), K(20), K(6), S("-,-,2.387082771594347,0.5"), K(0)},
             series("-,-,15,miss", 2)},
            {"OPTIONLASTDAY has no value", "OPTIONLASTDAY", {T("SH10000001")}, noValidValue()},
        },
        kFullPrecision, fourBars());
}

// With no dividend, call minus put is P - X e^(-rt).
TEST(OptionPricing, PutCallParity) {
    struct Row {
        double t, p, x, i, v;
    };
    // The last two rows take the ends of one year: t = 0 is one day to run, and t = 364 makes
    // years exactly 1.
    for (const Row& r : {Row{100, 22, 20, 6, 15}, Row{0, 10, 10.5, 3, 40}, Row{364, 5, 8, 2.5, 80}}) {
        SCOPED_TRACE(r.p);
        const double call = evaluate("OPTION", args(0, r.t, r.p, r.x, r.i, r.v, 0));
        const double put = evaluate("OPTION", args(1, r.t, r.p, r.x, r.i, r.v, 0));
        // Must count days as the pricing does, with one added to T. For the first row 101/365 =
        // 0.2767, so the right side is 22 - 20 * 0.98353 = 2.3293.
        const double years = (r.t + 1) / 365;
        EXPECT_NEAR(call - put, r.p - r.x * std::exp(-r.i / 100 * years), 1e-9);
    }
}

// IMV gives back the volatility that priced the option, for calls and puts, with and without
// dividend, on a stock and on a future; a price no volatility reaches is missing.
TEST(OptionPricing, ImpliedVolatilityReproducesThePricingVolatility) {
    struct Row {
        double o, t, p, x, i, v, d;
    };
    // Besides the priced cases from the table, the last two rows try a short, very volatile call
    // out of the money and a put with more than a year to run.
    for (const Row& r : {Row{0, 100, 22, 20, 6, 15, 0}, Row{1, 100, 22, 20, 6, 15, 0}, Row{0, 30, 50, 52, 4, 25, 3},
                         Row{1, 30, 50, 52, 4, 25, 3}, Row{2, 60, 100, 95, 5, 20, 0}, Row{3, 60, 100, 95, 5, 20, 0},
                         Row{0, 5, 10, 12, 3, 90, 0}, Row{1, 400, 30, 28, 2, 12, 1}}) {
        SCOPED_TRACE(testing::Message() << "o " << r.o << " v " << r.v);
        const double price = evaluate("OPTION", args(r.o, r.t, r.p, r.x, r.i, r.v, r.d));
        // The price goes into the volatility's place; all other arguments must equal those of the
        // pricing call, or another volatility would come back.
        const double implied = evaluate("IMV", args(r.o, r.t, r.p, r.x, r.i, price, r.d));
        // The tolerance is relative, 0.000015 for a volatility of 15. Pricing again with the
        // implied volatility then checks the result in terms of price, with an absolute limit.
        EXPECT_NEAR(implied, r.v, 1e-6 * r.v);
        EXPECT_NEAR(evaluate("OPTION", args(r.o, r.t, r.p, r.x, r.i, implied, r.d)), price, 1e-9);
    }
    // Below the discounted intrinsic value, and above the underlying price.
    EXPECT_EQ(evaluate("IMV", args(0, 100, 22, 20, 6, 1.5, 0)), formula::kMissing);
    // A call approaches the underlying price, 22, as volatility grows but never passes it, so 30
    // has no solution. The missing marker is compared with plain equality, which works because it
    // is an ordinary number and not a NaN.
    EXPECT_EQ(evaluate("IMV", args(0, 100, 22, 20, 6, 30, 0)), formula::kMissing);
}

}  // namespace
}  // namespace library_test
