// Element-wise, logical, bar, time and constant functions. Bars are the five daily bars of
// dailyBars() unless a test says otherwise; X is 1,2,3,4,5.
#include "library/library_call.h"

#include "../../../QvStock/formula/src/library/function_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>

namespace library_test {
namespace {

using namespace formula::library;

// Five values, as many as there are daily bars. In the names of the cases below, X often stands
// for whatever series the row passes; only rows written S(X) use this one.
const char* const X = "1,2,3,4,5";

// Many functions have a row for a constant and one for a series because the two forms can differ.
// SGN(0.00002) is 1 as a constant but 0 in a series, where values that small count as zero. Rows
// with "-" check where validity starts: IF(COND,A,X) with A valid from bar 2 is valid from bar 2,
// even though X could serve the earlier bars. MOD drops fractions before dividing, so 10.9 mod 3
// is 10 mod 3 = 1, and the result keeps the sign of the first operand: -7 mod 3 is -1.
const std::vector<Case> kElementCases = {
    // One-argument mathematics: constant form, series form
    {"REVERSE(3)", kReverse, {K(3)}, value("-3")},
    {"REVERSE(X)", kReverse, {S("-,2,-3")}, series("-,-2,3", 1)},
    {"ABS(-2)", kAbs, {K(-2)}, value("2")},
    {"ABS(X)", kAbs, {S("-1,2,-3")}, series("1,2,3", 0)},
    {"SGN(0.00002) constant", kSgn, {K(0.00002)}, value("1")},
    {"SGN series threshold 5e-5", kSgn, {S("0.00002,-0.0001,0,3")}, series("0,-1,0,1", 0)},
    {"NOT(0.5)", kNot, {K(0.5)}, value("1")},
    {"NOT(X)", kNot, {S("0,2,0.5,-1,-0.9")}, series("1,0,1,0,1", 0)},
    {"LOG(0)", kLog, {K(0)}, value("-inf")},
    {"LOG(-1)", kLog, {K(-1)}, value("nan")},
    {"LOG(X)", kLog, {S("1,10,100,0,-inf")}, series("0,1,2,-inf,-100", 0)},
    {"LN(X)", kLn, {S("1,2.718281828,-inf")}, series("0,1,-100", 0)},
    {"LN(1)", kLn, {K(1)}, value("0")},
    {"EXP(100) constant", kExp, {K(100)}, value("2.6881171e43")},
    {"EXP(1000) constant capped", kExp, {K(1000)}, value("max")},
    {"EXP(X)", kExp, {S("0,1,1000")}, series("1,2.718282,max", 0)},
    {"SQRT(-4)", kSqrt, {K(-4)}, value("0")},
    {"SQRT(X)", kSqrt, {S("4,-4,2.25")}, series("2,0,1.5", 0)},
    {"SIN(X)", kSin, {S("0,1.5707963")}, series("0,1", 0)},
    {"COS(0)", kCos, {K(0)}, value("1")},
    {"TAN(X)", kTan, {S("0,0.785398163")}, series("0,1", 0)},
    {"ATAN(1)", kAtan, {K(1)}, value("0.785398")},
    {"ASIN(2) clamps", kAsin, {K(2)}, value("1.570796")},
    {"ASIN(X)", kAsin, {S("-2,0.5")}, series("-1.570796,0.523599", 0)},
    {"ACOS(2) clamps", kAcos, {K(2)}, value("0")},
    {"ACOS(X)", kAcos, {S("-2,1")}, series("3.141593,0", 0)},
    {"CEILING(X)", kCeiling, {S("1.2,-1.2")}, series("2,-1", 0)},
    {"FLOOR(-1.2)", kFloor, {K(-1.2)}, value("-2")},
    {"INTPART(X)", kIntPart, {S("-1.7,1.7")}, series("-1,1", 0)},
    {"FRACPART(-1.75)", kFracPart, {K(-1.75)}, value("-0.75")},
    {"ROUND(X) half away from zero", kRound, {S("2.5,-2.5,1.4")}, series("3,-3,1", 0)},
    {"RAND(0)", kRand, {K(0)}, value("1")},
    {"RAND(1)", kRand, {K(1)}, value("1")},
    {"RAND(X)", kRand, {S(X)}, noValidValue()},

    // MAX, MIN, MOD, POW
    {"MAX(1,2)", kMax, {K(1), K(2)}, value("2")},
    {"MIN(1,2)", kMin, {K(1), K(2)}, value("1")},
    {"MAX(X,3)", kMax, {S(X), K(3)}, series("3,3,3,4,5", 0)},
    {"MAX(3,X)", kMax, {K(3), S(X)}, series("3,3,3,4,5", 0)},
    {"MIN(X,Y)", kMin, {S(X), S("5,4,3,2,1")}, series("1,2,3,2,1", 0)},
    {"MOD(7,3)", kMod, {K(7), K(3)}, value("1")},
    {"MOD(-7,3)", kMod, {K(-7), K(3)}, value("-1")},
    {"MOD(7,0)", kMod, {K(7), K(0)}, value("0")},
    {"MOD(X,3)", kMod, {S("7,-7,8,9,10.9"), K(3)}, series("1,-1,2,0,1", 0)},
    {"MOD(C,0) is 0 at every bar", kMod, {S("-,-,7,8,9"), K(0)}, series("0,0,0,0,0", 2)},
    {"MOD(X,Y)", kMod, {S("7,7,7,7,7"), S("3,0,2,-4,7")}, series("1,0,1,3,0", 0)},
    {"POW(2,20000)", kPow, {K(2), K(20000)}, value("fmax")},
    {"POW(2,10)", kPow, {K(2), K(10)}, value("1024")},
    {"POW(X,2)", kPow, {S("2,3,-8"), K(2)}, series("4,9,64", 0)},
    {"POW(X,20000)", kPow, {S("2,0.5"), K(20000)}, series("fmax,0", 0)},
    {"POW(X,Y)", kPow, {S("2,3"), S("3,0.5")}, series("8,1.732051", 0)},

    // Conditions
    {"IF(1,2,3)", kIf, {K(1), K(2), K(3)}, value("2")},
    {"IF(0.00001,2,3)", kIf, {K(0.00001), K(2), K(3)}, value("3")},
    {"IF(COND,A,0)", kIf, {S("1,0,1,0,1"), S("10,20,30,40,50"), K(0)}, series("10,0,30,0,50", 0)},
    {"IF chooses a branch before it is valid", kIf, {S("0,1,0,1,1"), S("-,-,30,40,50"), S(X)}, series("-,-,3,40,50", 2)},
    {"IF chooses a branch without valid values", kIf, {S("0,1,0,0,0"), Invalid(5), K(1)}, noValidValue()},
    {"IF with texts, last bar true", kIf, {S("0,0,0,0,1"), T("UP"), T("DOWN")}, text("UP")},
    {"IF with texts, last bar false", kIf, {S("1,1,1,1,0"), T("UP"), T("DOWN")}, text("DOWN")},
    {"IF with a text, number chosen", kIf, {K(0), T("UP"), K(5)}, value("5")},
    {"BETWEEN(2,3,1)", kBetween, {K(2), K(3), K(1)}, value("1")},
    {"BETWEEN(1,1,3) is strict", kBetween, {K(1), K(1), K(3)}, value("0")},
    {"BETWEEN(X,2,4)", kBetween, {S(X), K(2), K(4)}, series("0,0,1,0,0", 0)},
    {"BETWEEN valid where all three are", kBetween, {S(X), S("-,-,1,1,1"), K(9)}, series("-,-,1,1,1", 2)},
    {"RANGE(2,3,1)", kRange, {K(2), K(3), K(1)}, value("0")},
    {"RANGE(X,1,Y)", kRange, {S(X), K(1), S("5,5,5,5,5")}, series("0,1,1,1,0", 0)},
    {"ISUP", kIsUp, {}, series("1,0,1,1,0", 0)},
    {"ISDOWN", kIsDown, {}, series("0,1,0,0,1", 0)},
    {"ISEQUAL is 0 on down bars", kIsEqual, {}, series("0,0,1,0,0", 0)},
    {"ISLASTBAR", kIsLastBar, {}, series("0,0,0,0,1", 0)},

    // Bars and positions
    {"OPEN", kOpen, {}, series("10,10.5,10,10.2,10.8", 0)},
    {"HIGH", kHigh, {}, series("11,10.8,10.6,10.9,11.5", 0)},
    {"LOW", kLow, {}, series("9,9.8,9.9,10.1,10.4", 0)},
    {"CLOSE", kClose, {}, series("10.5,10,10.00005,10.8,10.5", 0)},
    {"VOL", kVol, {}, series("1000,2000,1500,3000,2500", 0)},
    {"AMOUNT", kAmount, {}, series("10500,20000,15000,32400,26250", 0)},
    {"TR", kTr, {}, series("-,1,0.7,0.89995,1.1", 1)},
    {"BARPOS", kBarPos, {}, series("1,2,3,4,5", 0)},
    {"BARSTATUS", kBarStatus, {}, series("1,0,0,0,2", 0)},
    {"BARSCOUNT(X)", kBarsCount, {S("-,-,5,6,7")}, series("-,-,1,2,3", 2)},
    {"BARSSINCE(X)", kBarsSince, {S("0,0,1,0,1")}, series("-,-,0,1,2", 2)},
    {"BARSSINCE never", kBarsSince, {S("0,0,0,0,0")}, noValidValue()},
    {"BARSLAST(X)", kBarsLast, {S("0,1,0,0,1")}, series("-,0,1,2,0", 1)},

    // Dates and times of daily bars at 15:00 China time, 2024-03-04 (Monday) to 03-08
    {"DAY", kDay, {}, series("4,5,6,7,8", 0)},
    {"WEEKDAY", kWeekday, {}, series("1,2,3,4,5", 0)},
    {"MONTH", kMonth, {}, series("3,3,3,3,3", 0)},
    {"YEAR", kYear, {}, series("2024,2024,2024,2024,2024", 0)},
    {"DATE", kDate, {}, series("1240304,1240305,1240306,1240307,1240308", 0)},
    {"HOUR on daily bars", kHour, {}, series("0,0,0,0,0", 0)},
    {"MINUTE on daily bars", kMinute, {}, series("0,0,0,0,0", 0)},
    {"TIME on daily bars", kTime, {}, series("0,0,0,0,0", 0)},
    {"DAYS1970", kDays1970, {}, series("19786,19787,19788,19789,19790", 0)},
    {"TIME0", kTime0, {}, series("54000,54000,54000,54000,54000", 0)},
    {"DATEDIFF(1240101,1240201)", kDateDiff, {K(1240101), K(1240201)}, value("31")},
    {"DATEDIFF series", kDateDiff, {S("1240101,1240301"), K(1240305)}, series("64,4", 0)},
    {"D1970TODATE(0) is day 1", kD1970ToDate, {K(0)}, value("700102")},
    {"D1970TODATE(19786.4)", kD1970ToDate, {K(19786.4)}, value("1240304")},
    {"D1970TODATE(X)", kD1970ToDate, {S("19786,0,19786.8")}, series("1240304,700102,1240305", 0)},
    {"DATETOD1970(1240304)", kDateToD1970, {K(1240304)}, value("19786")},
    {"DATETOD1970(X)", kDateToD1970, {S("1240304,1240305")}, series("19786,19787", 0)},
    {"T0TOTIME(3724.6)", kT0ToTime, {K(3724.6)}, value("10205")},
    {"T0TOTIME(X)", kT0ToTime, {S("54000,3724.8")}, series("150000,10205", 0)},
    {"TIMETOT0(93520)", kTimeToT0, {K(93520)}, value("34520")},
    {"TIMETOT0(X)", kTimeToT0, {S("150000,10204.8")}, series("54000,3725", 0)},
    {"OPENMINUTES(5)", kOpenMinutes, {K(5)}, value("0")},
    {"OPENMINUTES(X)", kOpenMinutes, {S("-,2,3")}, series("-,0,0", 1)},

    // Constants and utilities
    {"VOLUNIT", kVolUnit, {}, value("100")},
    {"DRAWNULL", kDrawNull, {}, value("max")},
    {"DATATYPE", kDataType, {}, value("6")},
    {"STKTYPE", kStkType, {}, value("0")},
    {"MINDIFF", kMinDiff, {}, value("0")},
    {"ISSPLIT", kIsSplit, {}, value("0")},
    {"DATATYPEM", kDataTypeM, {}, value("0")},
    {"PINGPAN", kPingPan, {}, value("0")},
    {"KONGPAN", kKongPan, {}, value("0")},
    {"DATACOUNT", kDataCount, {}, noValidValue()},
    {"OPENINT", kOpenInt, {}, noValidValue()},
    {"QT", kQt, {}, noValidValue()},
    {"STICK", kStick, {}, noValidValue()},
    {"LINEDASHDOT", kLineDashDot, {}, noValidValue()},
    {"UBOUND(X)", kUBound, {S("-,-,1,2,3")}, value("5")},
    {"LBOUND(X)", kLBound, {S("-,-,1,2,3")}, value("3")},
    {"SYSPARAM without a listener", kSysParam, {K(3)}, value("0")},
    {"COLORRGB(255,0,0)", kColorRgb, {K(255), K(0), K(0)}, value("16711680")},
    {"COLORRGB from the last bar", kColorRgb, {S("1,2,3"), K(0), K(3.9)}, value("196611")},
    {"SETLBOUND(A,3)", kSetLBound, {K(0), K(3)}, value("3")},
    {"SETLBOUND beyond the bars", kSetLBound, {K(0), K(9)}, value("0")},
    {"SETLBOUND negative", kSetLBound, {K(0), K(-2)}, value("0")},
};

// Runs over the five daily bars, to four decimals and with no share capital. Some expectations
// worked out: T0TOTIME(3724.8) rounds to 3725 seconds, which is 1 h 2 min 5 s, hence 10205.
// COLORRGB takes the last bar of its series, 3, and cuts 3.9 to 3, so the result is 3 × 65536 + 0
// × 256 + 3 = 196611. DATEDIFF from 1240101 to 1240305 crosses a leap February: 31 + 29 + 4 = 64.
TEST(ElementFunctions, Table) { runCases(kElementCases); }

// MAX and MIN bar by bar give what fmax and fmin give, to the bit: a not-a-number loses, and
// of 0 and -0 (and of equal values) the second wins.
TEST(ElementFunctions, MaxAndMinOfSpecialValuesAreThoseOfFmaxAndFmin) {
    const double inf = std::numeric_limits<double>::infinity();
    // Both zeros are here because they compare equal, so only their sign shows which operand was
    // returned. 5e-324 is the smallest positive double and would turn into 0 if subnormal numbers
    // were flushed.
    const std::vector<double> values = {0.0, -0.0, 1.0, -1.0, std::nan(""), inf, -inf, formula::kMissing, 5e-324};
    std::vector<double> a, b;
    // All 9 × 9 = 81 ordered pairs become the bars of two series, so each pair is also tried with
    // its operands swapped.
    for (double x : values) {
        for (double y : values) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    // Comparing with == would accept 0 for -0 and reject a not-a-number against itself. Copying
    // the bytes gives an exact comparison without reading a double through a pointer of another
    // type.
    const auto bits = [](double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    // std::fmax and std::fmin are overloaded, so the pair's type is spelled out to select the
    // versions for double.
    for (const auto& [id, reference] : {std::pair<std::uint32_t, double (*)(double, double)>{kMax, std::fmax},
                                        std::pair<std::uint32_t, double (*)(double, double)>{kMin, std::fmin}}) {
        // The series are passed as numbers and not as text, so the exact bits arrive. First bar 0
        // declares all 81 bars valid, including those that hold kMissing or a not-a-number.
        LibraryCall call(id, {S(a, 0), S(b, 0)});
        ASSERT_TRUE(call.run());
        // A special value in the operands must not push the first valid bar back; the loop below
        // relies on a result at each bar.
        ASSERT_EQ(call.resultFirst(), 0);
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(bits(call.resultValues()[i]), bits(reference(a[i], b[i])))
                << (id == kMax ? "MAX(" : "MIN(") << a[i] << "," << b[i] << ")";
    }
}

// The table expects 0 for HOUR, MINUTE and TIME on daily bars, so the clock fields need bars of a
// shorter period to show anything.
TEST(ElementFunctions, IntradayFieldsOfMinuteBars) {
    // The bars start at 09:35:20 and are one minute apart, so TIME reads 93520 and then 93620,
    // while the date stays the same.
    const std::vector<std::pair<std::uint32_t, const char*>> rows = {
        {kHour, "9,9"}, {kMinute, "35,36"}, {kTime, "93520,93620"}, {kDate, "1240304,1240304"}};
    for (const auto& [id, expected] : rows) {
        SCOPED_TRACE(id);
        // The period is passed explicitly, since it would otherwise default to daily. With no
        // series argument, the two bars set the length of the result.
        LibraryCall call(id, {}, minuteBars({10, 11}), 1);
        ASSERT_TRUE(call.run());
        expectResult(call, series(expected, 0));
    }
}

// A lone bar is both the first, which the table marks 1, and the last, marked 2. The mark of the
// last bar wins.
TEST(ElementFunctions, BarStatusOfASingleBarIsLast) {
    LibraryCall call(kBarStatus, {}, minuteBars({10}));
    ASSERT_TRUE(call.run());
    expectResult(call, series("2", 0));
}

// With nothing to compute, these functions must still be found and run, and hand back a result
// without a valid bar. The list mixes functions that read prices, positions and dates.
TEST(ElementFunctions, BarFunctionsWithoutBars) {
    for (const std::uint32_t id : {kTr, kBarPos, kBarStatus, kIsUp, kIsLastBar, kDay, kDays1970}) {
        SCOPED_TRACE(id);
        // The first pair of braces is the empty argument list; the second is an empty bar
        // sequence, which replaces the five default bars.
        LibraryCall call(id, {}, {});
        ASSERT_TRUE(call.run());
        expectResult(call, noValidValue());
    }
}

// The draws cannot be predicted, so only their range and wholeness are checked, over many
// repetitions. The negative bound -6 must act like 6 and give 1 to 6.
TEST(ElementFunctions, RandomNumbersStayInRange) {
    for (int i = 0; i < 200; ++i) {
        LibraryCall call(kRand, {K(-6)});
        ASSERT_TRUE(call.run());
        // A constant argument gives a single value, whereas the table expects no valid value from
        // RAND of a series.
        ASSERT_EQ(call.resultKind(), ResultKind::Value);
        EXPECT_GE(call.resultValue(), 1);
        EXPECT_LE(call.resultValue(), 6);
        // The cast cuts off a fraction, so the two sides agree only for a whole number.
        EXPECT_EQ(call.resultValue(), static_cast<int>(call.resultValue()));
    }
}

// The clock is read before and after the two calls, so the test also holds when a second, or
// midnight, passes while it runs.
TEST(ElementFunctions, CurrentDateAndTimeAreNow) {
    const std::time_t before = std::time(nullptr);
    LibraryCall date(kCurrentDate, {});
    LibraryCall time(kCurrentTime, {});
    ASSERT_TRUE(date.run());
    ASSERT_TRUE(time.run());
    const std::time_t after = std::time(nullptr);
    // localtime_r fills a buffer of the caller's, so the two broken-down times can exist side by
    // side; both are in the machine's own time zone.
    std::tm b{}, a{};
    localtime_r(&before, &b);
    localtime_r(&after, &a);
    ASSERT_EQ(date.resultKind(), ResultKind::Value);
    // tm_year counts from 1900 and tm_mon from 0, so 2024-03-04 becomes 124 × 10000 + 3 × 100 + 4
    // = 1240304, the form DATE uses.
    const auto dateOf = [](const std::tm& t) { return t.tm_year * 10000.0 + (t.tm_mon + 1) * 100 + t.tm_mday; };
    // 09:35:20 becomes 9 × 10000 + 35 × 100 + 20 = 93520.
    const auto timeOf = [](const std::tm& t) { return t.tm_hour * 10000.0 + t.tm_min * 100 + t.tm_sec; };
    // If midnight falls between the two readings, either day is right.
    EXPECT_TRUE(date.resultValue() == dateOf(b) || date.resultValue() == dateOf(a));
    // Within one and the same second the bounds meet and the time must match exactly. Otherwise
    // the lower bound drops to 0, because the clock may have started again at midnight.
    EXPECT_GE(time.resultValue(), before == after ? timeOf(b) : 0);
    // A later reading that is smaller means midnight has passed. From 23:59:59 to 00:00:00, for
    // example, timeOf(a) is 0 and timeOf(b) 235959, so the upper bound becomes 235959.
    EXPECT_LE(time.resultValue(), timeOf(a) >= timeOf(b) ? timeOf(a) : 235959);
}

// A host whose answer gives away the question: parameter n has the value 10n, so the result of
// SYSPARAM shows which index was asked for.
class Parameters : public formula::FormulaRunnerListener {
public:
    // Reports 0 and leaves the output bars untouched, as this test needs no bars from the host.
    int getKData(const std::string&, int, int, BarSequence&) override { return 0; }
    double getSysParam(int index) override { return index * 10.0; }
};

// The argument is rounded and then limited to 1 to 6: 2.6 asks for parameter 3 and gives 30, 0
// asks for 1 and gives 10, 9 asks for 6 and gives 60.
TEST(ElementFunctions, SysParamAsksTheListenerWithinOneToSix) {
    // The call keeps only a plain pointer to the listener, so the listener is declared outside the
    // loop and outlives each call.
    Parameters listener;
    for (const auto& [n, expected] : std::vector<std::pair<double, double>>{{3, 30}, {2.6, 30}, {0, 10}, {9, 60}}) {
        LibraryCall call(kSysParam, {K(n)});
        // Has to come before run(); without a listener SYSPARAM gives 0, as the table expects.
        call.setListener(&listener);
        ASSERT_TRUE(call.run());
        EXPECT_EQ(call.resultValue(), expected) << "SYSPARAM(" << n << ")";
    }
}

}  // namespace
}  // namespace library_test
