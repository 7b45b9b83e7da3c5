// Window, moving-average and statistics functions, one row per behaviour. X is 1,2,3,4,5.
#include "library/library_call.h"

#include "../../../QvStock/formula/src/library/function_ids.h"

#include <gtest/gtest.h>

namespace library_test {
namespace {

using namespace formula::library;

// Kept as text so that one constant serves as an argument, S(X), and as the expected result of
// functions that copy their input, series(X, 0). With five bars, a period of 6 is the first that
// exceeds the data.
const char* const X = "1,2,3,4,5";

// In a series "-" stands for a bar without a value, "miss" for a missing result on a valid bar,
// and the number after the text is the first valid bar. Traced rows: SUMBARS(X,6) needs 3+2+1 at
// bar 2, hence 3, but just 4+3 at bar 3, hence 2. EMA(X,3) weighs the new value 2/(3+1), giving 1,
// 1.5, 2.25. WMA of 1,4,2 is (1*1+2*4+3*2)/6 = 2.5. TMA(X,0.5,2) is 0.5 times the previous result
// plus 2x: 2, 5, 8.5. VOLO with a last argument of 4 is twice that with 1, the square root of 4.
const std::vector<Case> kWindowCases = {
    // COUNT and SUM
    {"COUNT(X,0) counts from the first valid bar", kCount, {S("-,0,2,0,3"), K(0)}, series("-,0,1,1,2", 1)},
    {"COUNT(X,2)", kCount, {S("1,0,2,2,3"), K(2)}, series("-,1,1,2,2", 1)},
    {"COUNT(X,N) beyond the bars", kCount, {S(X), K(6)}, noValidValue()},
    {"COUNT constant period counts -1", kCount, {S("-1,1,-1,1,1"), K(2)}, series("-,2,2,2,2", 1)},
    {"COUNT series period counts x >= 1e-6 only, 0 from s", kCount, {S("-1,1,-1,1,1"), S("2,2,2,2,0")},
     series("0,1,1,1,5", 0)},
    {"SUM(X,0)", kSum, {S(X), K(0)}, series("1,3,6,10,15", 0)},
    {"SUM(X,2)", kSum, {S(X), K(2)}, series("-,3,5,7,9", 1)},
    {"SUM series period", kSum, {S(X), S("1,2,3,0,2")}, series("1,3,6,10,9", 0)},
    {"SUM series period stops at the first valid bar", kSum, {S("-,2,3,4,5"), S("3,3,3,3,3")},
     series("-,2,5,9,12", 1)},

    // REF, REFX, BACKSET, SUMBARS, SETVAL
    {"REF(X,0) copies", kRef, {S(X), K(0)}, series(X, 0)},
    {"REF(X,2)", kRef, {S(X), K(2)}, series("-,-,1,2,3", 2)},
    {"REF(X,c) has no value", kRef, {S(X), K(5)}, noValidValue()},
    {"REF series period never reaches before the first valid bar", kRef, {S("-,2,3,4,5"), S("0,3,3,1,9")},
     series("-,2,2,3,2", 1)},
    {"REFX(X,2) repeats the last value", kRefX, {S(X), K(2)}, series("3,4,5,5,5", 0)},
    {"REFX series period", kRefX, {S(X), S("1,0,9,1,1")}, series("2,2,5,5,5", 0)},
    {"BACKSET(X,3)", kBackSet, {S("0,0,0,1,0"), K(3)}, series("0,1,1,1,0", 0)},
    {"BACKSET ignores signals before bar s+n-1", kBackSet, {S("1,0,0,0,0"), K(2)}, series("0,0,0,0,0", 0)},
    {"BACKSET series period", kBackSet, {S("0,1,0,0,1"), S("1,5,1,1,2")}, series("1,1,0,1,1", 0)},
    {"SUMBARS(X,6)", kSumBars, {S(X), K(6)}, series("-,-,3,2,2", 2)},
    {"SUMBARS beyond the total", kSumBars, {S(X), K(100)}, noValidValue()},
    {"SETVAL forward", kSetVal, {S("0,1,0,0,0"), K(0), K(2), K(9)}, series("0,0,9,9,0", 0)},
    {"SETVAL backward", kSetVal, {S("0,0,1,0,0"), K(0), K(-1), K(9)}, series("0,9,0,0,0", 0)},
    {"SETVAL on the bar", kSetVal, {S("0,0,1,0,0"), K(0), K(0), K(9)}, series("0,0,9,0,0", 0)},

    // HHV, LLV, HHVBARS, LLVBARS, HOD, LOD
    {"HHV(X,3)", kHhv, {S("3,1,4,1,5"), K(3)}, series("3,3,4,4,5", 0)},
    {"HHV rescans when the maximum leaves", kHhv, {S("5,4,3,2,1"), K(2)}, series("5,5,4,3,2", 0)},
    {"HHV(X,0) from the first bar", kHhv, {S("2,1,3,1,2"), K(0)}, series("2,2,3,3,3", 0)},
    {"HHV(X,1) copies the whole buffer", kHhv, {S({9, 1, 4, 1, 5}, 2), K(1)}, series("9,1,4,1,5", 2)},
    {"HHV negative period", kHhv, {S(X), K(-2)}, noValidValue()},
    {"HHV series period", kHhv, {S("-,5,1,2,3"), S("2,2,1,3,0")}, series("-,5,1,5,5", 1)},
    {"LLV rescans when the minimum leaves", kLlv, {S(X), K(2)}, series("1,1,2,3,4", 0)},
    {"LLV series period", kLlv, {S("4,2,3,1,5"), S("1,2,2,2,5")}, series("4,2,2,1,1", 0)},
    {"HHVBARS ties count from the older bar", kHhvBars, {S("1,5,2,5,3"), K(3)}, series("-,-,1,2,1", 2)},
    {"HHVBARS(X,0) ties count from the newer bar", kHhvBars, {S("1,5,2,5,3"), K(0)}, series("0,0,1,0,1", 0)},
    {"HHVBARS series period", kHhvBars, {S("1,5,2,5,3"), S("1,3,3,4,0")}, series("0,0,1,2,1", 0)},
    {"LLVBARS(X,2)", kLlvBars, {S("3,1,2,1,4"), K(2)}, series("-,0,1,0,1", 1)},
    {"HOD(X,3)", kHod, {S("3,1,4,1,5"), K(3)}, series("-,-,1,2,1", 2)},
    {"HOD(X,0) ranks all bars", kHod, {S("3,1,4,2,5"), K(0)}, series("3,5,2,4,1", 0)},
    {"LOD(X,2)", kLod, {S("3,1,4,1,5"), K(2)}, series("-,1,2,1,2", 1)},
    {"LOD(X,0) ranks all bars", kLod, {S("3,1,4,2,5"), K(0)}, series("3,1,4,2,5", 0)},

    // Moving averages
    {"MA(X,3)", kMa, {S(X), K(3)}, series("-,-,2,3,4", 2)},
    {"MA(X,0)", kMa, {S(X), K(0)}, noValidValue()},
    {"MA(X,c+1)", kMa, {S(X), K(6)}, noValidValue()},
    {"MA from a later first valid bar", kMa, {S("-,2,4,6,8"), K(2)}, series("-,-,3,5,7", 2)},
    {"MA series period, 0 gives x", kMa, {S("-,2,4,6,8"), S("1,1,2,3,0")}, series("-,2,3,4,8", 1)},
    {"MA series period skips windows before the first valid bar", kMa, {S("-,2,4,6,8"), S("1,1,3,1,1")},
     series("-,-,-,6,8", 3)},
    {"MA series period starting at 0", kMa, {S(X), S("0,1,1,1,1")}, noValidValue()},
    {"EMA(X,3)", kEma, {S(X), K(3)}, series("1,1.5,2.25,3.125,4.0625", 0)},
    {"EMA(X,1) equals X", kEma, {S(X), K(1)}, series(X, 0)},
    {"EMA(X,0)", kEma, {S(X), K(0)}, noValidValue()},
    {"EMA of one valid bar", kEma, {S("-,-,-,-,5"), K(3)}, noValidValue()},
    {"EMA series period", kEma, {S(X), S(X)}, noValidValue()},
    {"SMA(X,3,1) valid from the bar after s", kSma, {S(X), K(3), K(1)}, series("1,1.3333,1.8889,2.5926,3.3951", 1)},
    {"SMA(X,2,2)", kSma, {S(X), K(2), K(2)}, noValidValue()},
    {"WMA(X,3)", kWma, {S(X), K(3)}, series("-,-,2.3333,3.3333,4.3333", 2)},
    {"WMA moves its weights", kWma, {S("1,4,2,8,5"), K(3)}, series("-,-,2.5,5.3333,5.5", 2)},
    {"DMA(X,0.25)", kDma, {S(X), K(0.25)}, series("1,1.25,1.6875,2.265625,2.949219", 0)},
    {"DMA weight above 1 is 1", kDma, {S(X), K(2)}, series(X, 0)},
    {"DMA series weight clamped", kDma, {S(X), S("0,1,0,0.5,-3")}, series("1,2,2,3,3", 0)},
    {"TMA(X,0.5,2)", kTma, {S(X), K(0.5), K(2)}, series("2,5,8.5,12.25,16.125", 0)},
    {"MD(X,2)", kMd, {S("1,2,4,3,5"), K(2)}, series("-,-,2.888889,2.896705,3.044669", 2)},

    // Statistics
    {"STD(X,8)", kStd, {S("2,4,4,4,5,5,7,9"), K(8)}, series("-,-,-,-,-,-,-,2.13809", 7)},
    {"STDP(X,8)", kStdP, {S("2,4,4,4,5,5,7,9"), K(8)}, series("-,-,-,-,-,-,-,2", 7)},
    {"VAR(X,8)", kVar, {S("2,4,4,4,5,5,7,9"), K(8)}, series("-,-,-,-,-,-,-,4.571429", 7)},
    {"VARP(X,8)", kVarP, {S("2,4,4,4,5,5,7,9"), K(8)}, series("-,-,-,-,-,-,-,4", 7)},
    {"AVEDEV(X,8)", kAveDev, {S("2,4,4,4,5,5,7,9"), K(8)}, series("-,-,-,-,-,-,-,1.5", 7)},
    {"DEVSQ(X,8)", kDevSq, {S("2,4,4,4,5,5,7,9"), K(8)}, series("-,-,-,-,-,-,-,32", 7)},
    {"STD(X,2) rolls", kStd, {S(X), K(2)}, series("-,0.707107,0.707107,0.707107,0.707107", 1)},
    {"STD(X,1) divides by 0", kStd, {S(X), K(1)}, series("miss,miss,miss,miss,miss", 0)},
    {"VAR(X,1) divides by 0", kVar, {S(X), K(1)}, series("miss,miss,miss,miss,miss", 0)},
    {"STDP(X,1)", kStdP, {S(X), K(1)}, series("0,0,0,0,0", 0)},
    {"STD series period", kStd, {S(X), S("2,2,3,0,2")}, series("-,0.707107,1,miss,0.707107", 1)},
    {"SLOPE(X,3)", kSlope, {S("1,4,2,8,5"), K(3)}, series("-,-,0.5,2,1.5", 2)},
    {"SLOPE(X,1) divides by 0", kSlope, {S(X), K(1)}, series("miss,miss,miss,miss,miss", 0)},
    {"FORCAST(X,3)", kForcast, {S("1,4,2,8,5"), K(3)}, series("-,-,2.833333,6.666667,6.5", 2)},

    // Correlation and volatility
    {"RELATE of a line", kRelate, {S(X), S("2,4,6,8,10"), K(3)}, series("-,-,1,1,1", 2)},
    {"RELATE of an inverse line", kRelate, {S(X), S("5,4,3,2,1"), K(3)}, series("-,-,-1,-1,-1", 2)},
    {"RELATE of a flat X is 1", kRelate, {S("3,3,3,3,3"), S(X), K(3)}, series("-,-,1,1,1", 2)},
    {"RELATE(X,Y,0) over all bars", kRelate, {S(X), S("2,4,6,8,10"), K(0)}, series("-,-,-,-,1", 4)},
    {"COVAR(X,Y,3)", kCovar, {S(X), S("2,4,6,8,10"), K(3)}, series("-,-,1.333333,1.333333,1.333333", 2)},
    {"BETA2(X,Y,3)", kBeta2, {S("2,4,6,8,10"), S(X), K(3)}, series("-,-,2,2,2", 2)},
    {"BETA2 of a flat Y is 0", kBeta2, {S(X), S("3,3,3,3,3"), K(3)}, series("-,-,0,0,0", 2)},
    {"BETA2 needs two bars", kBeta2, {S(X), S(X), K(1)}, noValidValue()},
    {"VOLO(X,2,1)", kVolo, {S("100,110,99,108.9,98.01"), K(2), K(1)}, series("-,-,14.18956,14.18956,14.18956", 2)},
    {"VOLO(X,2,4)", kVolo, {S("100,110,99,108.9,98.01"), K(2), K(4)}, series("-,-,28.37912,28.37912,28.37912", 2)},
    {"VOLO(X,4,1)", kVolo, {S("100,110,99,108.9,98.01"), K(4), K(1)}, series("-,-,-,-,11.585728", 4)},
    {"VOLO(X,1,1) divides by 0", kVolo, {S("100,110,99,108.9,98.01"), K(1), K(1)}, series("-,miss,miss,miss,miss", 1)},
    {"VOLO with nothing to compute", kVolo, {S("100,110,99,108.9,98.01"), K(5), K(1)}, noValidValue()},

    // Conditions over time
    {"CROSS(X,A)", kCross, {S("1,3,2,4,5"), K(2.5)}, series("0,1,0,1,0", 0)},
    {"CROSS(A,B)", kCross, {S("1,2,3,2,3"), S("2,2.5,2.5,2.5,2.5")}, series("0,0,1,0,1", 0)},
    {"LONGCROSS after N bars below", kLongCross, {S("1,1,1,3,1"), S("2,2,2,2,2"), K(2)}, series("0,0,0,1,0", 0)},
    {"LONGCROSS below too briefly", kLongCross, {S("3,1,1,3,1"), S("2,2,2,2,2"), K(3)}, series("0,0,0,0,0", 0)},
    {"ANY(X,2)", kAny, {S("0,0,1,0,0"), K(2)}, series("0,0,1,1,0", 0)},
    {"ANY(X,0) from the first bar", kAny, {S("0,0,1,0,0"), K(0)}, series("0,0,1,1,1", 0)},
    {"ALL(X,2)", kAll, {S("1,1,0,1,1"), K(2)}, series("0,1,0,0,1", 0)},
    {"LAST(X,3,1)", kLast, {S("1,1,1,0,1"), K(3), K(1)}, series("0,0,0,1,0", 0)},
    {"LAST(X,0,0) from the first bar", kLast, {S("1,1,1,0,1"), K(0), K(0)}, series("1,1,1,0,0", 0)},
    {"LAST reaching past the last bar", kLast, {S("1,1,1,1,1"), K(1), K(-1)}, series("0,1,1,1,0", 0)},
    {"FILTER(X,3) clears the next bars", kFilter, {S("1,1,1,1,1"), K(3)}, series("1,0,0,0,1", 0)},
    {"FILTER(X,1)", kFilter, {S("0,1,1,0,1"), K(1)}, series("0,1,0,0,1", 0)},
    {"FILTER negative period keeps every signal", kFilter, {S("1,1,0,1,1"), K(-2)}, series("1,1,0,1,1", 0)},
    {"FILTER series period", kFilter, {S("1,1,1,1,1"), S("1,9,9,9,9")}, series("1,0,1,0,0", 0)},
    {"FILTERX(X,1)", kFilterX, {S("1,1,0,1,1"), K(1)}, series("0,1,0,0,1", 0)},
    {"FILTERX(X,2)", kFilterX, {S("1,0,1,0,1"), K(2)}, series("0,0,0,0,1", 0)},
    {"FILTERX series period", kFilterX, {S("1,0,1,0,1"), S("0,0,1,0,2")}, series("1,0,0,0,1", 0)},
    {"ALTFILTER(A,B)", kAltFilter, {S("1,1,0,1,1"), S("0,0,1,0,0")}, series("1,0,0,1,0", 0)},
    {"VALUEWHEN", kValueWhen, {S("0,1,0,0,1"), S("10,20,30,40,50")}, series("0,20,20,20,50", 0)},
    {"VALUEWHEN before X is valid", kValueWhen, {S("1,0,0,1,0"), S("-,-,30,40,50")}, series("-,-,miss,40,40", 2)},
    {"VALUEWHEN from a later condition", kValueWhen, {S("-,-,0,1,0"), S("10,20,30,40,50")}, series("-,-,0,40,40", 2)},

    // No evaluation of their own
    {"BETA", kBeta, {K(5)}, noValidValue()},
    {"BETAUP", kBetaUp, {K(5)}, noValidValue()},
    {"BETADOWN", kBetaDown, {K(5)}, noValidValue()},
    {"CORRTPL", kCorrTpl, {T("TPL"), S(X), K(1), K(2)}, noValidValue()},
    {"FFT", kFft, {S(X), K(2)}, noValidValue()},
    {"LINEVALUE", kLineValue, {S(X), S(X), S(X), S(X), K(1), K(2)}, noValidValue()},
};

// Neither a precision nor bars are passed, so the rows run with the defaults of runCases. Many
// expected numbers are rounded, such as 1.3333 for 4/3, so a tighter default would make correct
// results fail.
TEST(WindowFunctions, Table) { runCases(kWindowCases); }

// DIF = EMA(C,12) - EMA(C,26); DEA = EMA(DIF,9) over closes 10, 11, 12.
TEST(WindowFunctions, MacdFromExponentialAverages) {
    // Runs EMA as a formula would call it and hands back the whole series, so averages can be
    // chained. The checks inside are EXPECT because the ASSERT macros return void and do not
    // compile in a lambda that returns a value.
    const auto ema = [](TestArg x, double n) {
        LibraryCall call(kEma, {std::move(x), K(n)});
        EXPECT_TRUE(call.run());
        // EMA is valid from bar 0 here, so results of different periods line up by index and can
        // be subtracted without an offset.
        EXPECT_EQ(call.resultFirst(), 0);
        // The deduced return type is never a reference, so the caller receives values that outlive
        // the local call object.
        return call.resultValues();
    };
    // The weights are 2/13 and 2/27. At bar 1 the fast average is 10 + 2/13 = 10.153846 and the
    // slow one 10 + 2/27 = 10.074074, which gives the expected DIF of 0.079772. Both start from
    // the first close, so DIF is 0 at bar 0.
    const std::vector<double> fast = ema(S("10,11,12"), 12), slow = ema(S("10,11,12"), 26);
    std::vector<double> dif;
    // Both averages come from the same three closes and have equal length, so the size of one
    // bounds the index into the other.
    for (std::size_t i = 0; i < fast.size(); ++i) dif.push_back(fast[i] - slow[i]);
    const std::vector<double> expectedDif = {0, 0.079772, 0.221135};
    const std::vector<double> expectedDea = {0, 0.015954, 0.056990};
    // DIF goes in as numbers, not as rounded text, so no error is added before the second
    // smoothing. The weight is 2/10: bar 1 gives 0.2 * 0.079772 = 0.015954, and bar 2 adds 0.2 *
    // (0.221135 - 0.015954) to reach 0.056990.
    const std::vector<double> dea = ema(S(dif, 0), 9);
    for (std::size_t i = 0; i < 3; ++i) {
        // The expected numbers are rounded to six decimals, an error of at most half a millionth,
        // so 1e-6 is about the tightest tolerance that still accepts them.
        EXPECT_NEAR(dif[i], expectedDif[i], 1e-6) << "DIF bar " << i;
        EXPECT_NEAR(dea[i], expectedDea[i], 1e-6) << "DEA bar " << i;
    }
}

// The running windows over many bars match a direct computation of each window.
TEST(WindowFunctions, IncrementalWindowsMatchDirectWindows) {
    // A function that updates its window from bar to bar can drift or keep a value that has
    // already left, which five bars hardly show. Here each full window is also computed from
    // scratch and compared.
    std::vector<double> x;
    // The fixed start value makes the data the same in each run, so a failing bar number can be
    // reproduced.
    unsigned state = 12345;
    for (int i = 0; i < 2000; ++i) {
        // Unsigned arithmetic is required: the product overflows and wraps, which is defined for
        // unsigned but undefined for signed integers.
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // cycles. The values run from 0.0 to 99.9 in steps of 0.1, so ties are bound to occur
        // among 2000 of them, and an exact 0, which COUNT leaves out, is possible.
        x.push_back(static_cast<double>((state >> 16) % 1000) / 10.0);
    }
    // With 13 bars per window and 2000 bars there are 1988 full windows, so a running update is
    // applied nearly two thousand times.
    const int n = 13;
    // These are the functions whose window the loop below can rebuild. A new id needs its own
    // branch in the choice of the expected value, since whatever is not named there is compared
    // with the count.
    for (const std::uint32_t id : {kMa, kSum, kHhv, kLlv, kWma, kCount}) {
        // The failure message further down names just the bar, so the trace adds which function
        // was running.
        SCOPED_TRACE(id);
        // The period is a constant, so this exercises the constant-period form. Periods given as a
        // series are covered by rows of the table.
        LibraryCall call(id, {S(x, 0), K(n)});
        ASSERT_TRUE(call.run());
        // HHV and LLV already give values while the window is still filling, as the row HHV(X,3)
        // shows with its first valid bar 0. The others wait for n bars and start at bar 12.
        const int first = id == kHhv || id == kLlv ? 0 : n - 1;
        ASSERT_EQ(call.resultFirst(), first);
        // Starts at the first full window for all six, which also keeps the index below from going
        // negative: at i = 12 the oldest bar is 12 - 13 + 1 = 0. The early, shorter windows of HHV
        // and LLV are left to the table.
        for (int i = n - 1; i < static_cast<int>(x.size()); ++i) {
            // The extremes start from a value inside the window, so no artificial limit can end up
            // as the result.
            double sum = 0, weighted = 0, high = x[i], low = x[i], count = 0;
            for (int k = 0; k < n; ++k) {
                const double v = x[i - n + 1 + k];
                sum += v;
                // k runs from the oldest bar to the newest, so the oldest has weight 1 and the
                // newest weight 13. Reversing the order would describe a different average.
                weighted += (k + 1) * v;
                high = std::max(high, v);
                low = std::min(low, v);
                // Any value other than 0 counts, in line with the table row where a constant
                // period counts -1 as well.
                count += v != 0 ? 1 : 0;
            }
            // COUNT is the final, unnamed case. The weight total for WMA is 13 * 14 / 2 = 91; it
            // is an exact integer, and the division by it is still done in double because the
            // weighted sum is one.
            const double expected = id == kMa    ? sum / n
                                    : id == kSum ? sum
                                    : id == kHhv ? high
                                    : id == kLlv ? low
                                    : id == kWma ? weighted / (n * (n + 1) / 2)
                                                 : count;
            // Running sums add and subtract thousands of values and gather rounding errors that
            // the direct sum lacks, so equality would be too strict. ASSERT stops at the first bad
            // bar, since one wrong update usually spoils the bars after it too.
            ASSERT_NEAR(call.resultValues()[i], expected, 1e-8) << "bar " << i;
        }
    }
}

}  // namespace
}  // namespace library_test
