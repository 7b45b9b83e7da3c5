// What the library's functions share: reading arguments bar by bar, turning arguments into
// periods and integers, the series-period form of windows, and the families' registration
// entry points.
#pragma once

#include "library/builtins.h"
#include "library/map_kernels.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace formula::library {

// The integer part of v (toward zero), saturated to the int range; not-a-number gives 0.
// Inline: the bar loops call it once a bar.
inline int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}
// The same for 64-bit integers.
std::int64_t truncToInt64(double v);
// A constant period argument N as the window functions take it: trunc(N + 0.1f).
int periodOf(double n);
// round(v) half away from zero, saturated as truncToInt.
int roundToInt(double v);
// The period of a series N at one bar, truncated: trunc(|N| + 0.1).
inline int truncatedPeriod(double n) { return truncToInt(std::fabs(n) + 0.1); }
// The same rounded to the nearest bar: trunc(|N| + 0.5).
inline int roundedPeriod(double n) { return truncToInt(std::fabs(n) + 0.5); }

// Non-zero as the library tests a condition unless a function names another threshold.
inline bool nonZero(double v) { return std::fabs(v) > FLT_MIN; }

// The threshold of the logical and signal functions: a condition holds where |value| reaches it.
constexpr double kConditionThreshold = 0.0001;
inline bool conditionHolds(double condition) { return std::fabs(condition) >= kConditionThreshold; }

// One argument read bar by bar: a series, or a constant that holds at every bar from bar 0.
// A series that is shorter than the bar count, or has no valid bar, has no valid value.
class ArgView {
public:
    ArgView(const CDataArray& series, int barCount);
    // Argument i of the call, without copying a constant into a series.
    ArgView(FunctionCall& call, int i, int barCount);

    double operator[](int bar) const { return values_[bar * step_]; }
    // The first valid bar, -1 when there is none.
    int first() const { return first_; }
    bool valid() const { return first_ >= 0; }
    // Contiguous values; only for a view made from a series.
    const double* data() const { return values_; }

private:
    const double* values_ = nullptr;
    std::ptrdiff_t step_ = 1;
    int first_ = -1;
};

// The first valid bar that an ArgView of argument i would have, read without the argument's
// values: -1 for a series shorter than the bar count or without a valid bar.
int firstValidOf(const FunctionCall& call, int i, int barCount);

// The series form of a call: its argument views and the result buffer, which is sized to the
// bar count and keeps its previous contents where the function writes nothing.
class SeriesCall {
public:
    explicit SeriesCall(FunctionCall& call);

    int bars() const { return bars_; }
    double* out() const { return out_; }
    // Argument i as a series; a constant becomes a series valid from bar 0 through the call's
    // own scratch array (use it for one argument of a call at a time).
    ArgView series(int i) const { return ArgView(call_.series(i), bars_); }
    // Argument i bar by bar; any number of them may be constants.
    ArgView arg(int i) const { return ArgView(call_, i, bars_); }
    bool isSeries(int i) const { return call_.isSeries(i); }
    double constant(int i) const { return call_.constant(i); }
    FunctionCall& call() const { return call_; }

    // Hands back the buffer, valid from first (-1: no valid value).
    void finish(int first) const { call_.returnWork(first); }

private:
    FunctionCall& call_;
    int bars_;
    double* out_;
};

// A result without valid values.
void returnNoValue(FunctionCall& call);
// The value 0: the functions of facts this client does not keep.
void zeroValue(FunctionCall& call);

// The text of a fixed-size field, up to its first NUL byte.
std::string fixedText(const char* field, std::size_t size);

// A function of one value: the constant form for a constant argument, else the series form
// over the valid bars of the argument.
template <double (*Series)(double), double (*Constant)(double) = Series>
void elementWise(FunctionCall& fc) {
    if (fc.allConstant()) return fc.returnValue(Constant(fc.constant(0)));
    const int first = firstValidOf(fc, 0, fc.barCount());
    if (first < 0) return returnNoValue(fc);
    fc.returnMap(unaryKernel<Series>, 0, -1, first);
}

// The series-period form of MA and the dispersion statistics: at each bar i from s (the later
// first valid bar of X and N) a window of n = trunc(|N[i]|) bars ending at i gets value(i, n).
// A bar whose window starts before the first valid bar of X is left out and the result is
// valid from the bar after the last such bar. No value unless N[s] lies in (0, c - s + 1).
// Returns the first valid bar, -1 for none.
template <class Value>
int variableWindows(const ArgView& x, const ArgView& period, int c, double* y, Value value) {
    const int s = std::max(x.first(), period.first());
    const double n0 = period[s];
    if (!(n0 > 0 && n0 < c - s + 1)) return -1;
    int first = s;
    for (int i = s; i < c; ++i) {
        const int n = truncToInt(std::fabs(period[i]));
        if (std::int64_t{i} - n + 1 < x.first()) {
            first = i + 1;
        } else {
            y[i] = value(i, n);
        }
    }
    return first < c ? first : -1;
}

// Families of the element-wise part (registerElementFunctions).
void registerMathFunctions(FunctionRegistry& registry);
void registerLogicalFunctions(FunctionRegistry& registry);
void registerBarFunctions(FunctionRegistry& registry);
void registerTimeFunctions(FunctionRegistry& registry);
void registerConstantFunctions(FunctionRegistry& registry);

// Families of the window part (registerWindowFunctions).
void registerRunningWindowFunctions(FunctionRegistry& registry);
void registerReferenceFunctions(FunctionRegistry& registry);
void registerAverageFunctions(FunctionRegistry& registry);
void registerStatisticsFunctions(FunctionRegistry& registry);
void registerCorrelationFunctions(FunctionRegistry& registry);
void registerSignalFunctions(FunctionRegistry& registry);

}  // namespace formula::library
