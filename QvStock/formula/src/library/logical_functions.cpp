// Conditions bar by bar: IF (IIF), BETWEEN, RANGE, the candle tests ISUP, ISDOWN, ISEQUAL and
// ISLASTBAR.
#include "function_ids.h"
#include "library_support.h"

#include <algorithm>
#include <cmath>

namespace formula::library {
namespace {

// Hands argument i back unchanged: a text, a series or a single value.
void returnArgument(FunctionCall& call, int i) {
    if (call.isText(i)) return call.returnText(call.text(i));
    if (call.isSeries(i)) return call.returnSeries(call.series(i));
    call.returnValue(call.constant(i));
}

// IF(COND,A,B): A where the condition holds, else B. With a text branch the whole result is
// one branch, chosen by the condition at the last bar.
void ifFunction(FunctionCall& fc) {
    if (fc.isText(1) || fc.isText(2)) {
        const double condition = fc.isSeries(0) ? fc.series(0).lastValue() : fc.constant(0);
        return returnArgument(fc, conditionHolds(condition) ? 1 : 2);
    }
    if (fc.allConstant()) return fc.returnValue(conditionHolds(fc.constant(0)) ? fc.constant(1) : fc.constant(2));

    const SeriesCall call(fc);
    const ArgView cond = call.arg(0), a = call.arg(1), b = call.arg(2);
    if (!cond.valid()) return returnNoValue(fc);
    const int c = call.bars();
    double* y = call.out();
    int first = cond.first();
    for (int i = cond.first(); i < c; ++i) {
        const ArgView& branch = conditionHolds(cond[i]) ? a : b;
        if (!branch.valid()) return returnNoValue(fc);
        if (i < branch.first()) first = std::max(first, branch.first());
        y[i] = branch[i];
    }
    call.finish(first);
}

enum class Interval { Between, Range };

template <Interval K>
bool inside(double a, double b, double c) {
    if constexpr (K == Interval::Between) return (b < a && a < c) || (c < a && a < b);
    return b < a && a < c;
}

// BETWEEN(A,B,C): A strictly between B and C in either order; RANGE(A,B,C): B < A < C.
template <Interval K>
void interval(FunctionCall& fc) {
    if (fc.allConstant()) return fc.returnValue(inside<K>(fc.constant(0), fc.constant(1), fc.constant(2)) ? 1 : 0);
    const SeriesCall call(fc);
    const ArgView a = call.arg(0), b = call.arg(1), c = call.arg(2);
    if (!a.valid() || !b.valid() || !c.valid()) return returnNoValue(fc);
    const int s = std::max({a.first(), b.first(), c.first()});
    double* y = call.out();
    for (int i = s; i < call.bars(); ++i) y[i] = inside<K>(a[i], b[i], c[i]) ? 1 : 0;
    call.finish(s);
}

enum class Candle { Up, Down, Equal };

// ISUP: close above open; ISDOWN: below; ISEQUAL: within 0.0001 of it. Valid from bar 0.
template <Candle K>
void candle(FunctionCall& fc) {
    const SeriesCall call(fc);
    const BarSet& bars = *fc.data().barSet;
    const int c = std::min(call.bars(), bars.size());
    if (c == 0) return returnNoValue(fc);
    double* y = call.out();
    for (int i = 0; i < c; ++i) {
        const double close = bars.close()[i], open = bars.open()[i];
        bool is;
        if constexpr (K == Candle::Up) is = close > open;
        if constexpr (K == Candle::Down) is = close < open;
        if constexpr (K == Candle::Equal) is = std::fabs(close - open) < kConditionThreshold;
        y[i] = is ? 1 : 0;
    }
    call.finish(0);
}

void isLastBar(FunctionCall& fc) {
    const SeriesCall call(fc);
    const int c = call.bars();
    if (c == 0) return returnNoValue(fc);
    std::fill(call.out(), call.out() + c - 1, 0.0);
    call.out()[c - 1] = 1;
    call.finish(0);
}

}  // namespace

void registerLogicalFunctions(FunctionRegistry& registry) {
    registry.add(kIf, ifFunction);
    registry.add(kBetween, interval<Interval::Between>);
    registry.add(kRange, interval<Interval::Range>);
    registry.add(kIsUp, candle<Candle::Up>);
    registry.add(kIsDown, candle<Candle::Down>);
    registry.add(kIsEqual, candle<Candle::Equal>);
    registry.add(kIsLastBar, isLastBar);
}

}  // namespace formula::library
