// Conditions over time: CROSS, LONGCROSS, ANY (EXIST), ALL (EVERY), LAST, the signal filters
// FILTER, FILTERX, ALTFILTER, and VALUEWHEN.
#include "function_ids.h"
#include "library_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace formula::library {
namespace {

constexpr double kAnyThreshold = 1e-6;
constexpr double kAllThreshold = 1e-7;
constexpr double kAltFilterThreshold = 1e-5;

int clampedBar(std::int64_t bar) { return static_cast<int>(std::clamp<std::int64_t>(bar, -1, INT32_MAX)); }

// 1 where X rises to or above A (a constant or a series): A[i-1] > X[i-1] and X[i] >= A[i].
void cross(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.arg(0), a = call.arg(1);
    if (!x.valid() || !a.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max(x.first(), a.first());
    double* y = call.out();
    y[s] = 0;
    for (int i = s + 1; i < c; ++i) y[i] = (x[i - 1] < a[i - 1] && x[i] >= a[i]) ? 1 : 0;
    call.finish(s);
}

// A crosses B after staying below it for the last N bars (from s at most).
void longcross(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView a = call.arg(0), b = call.arg(1), period = call.arg(2);
    if (!a.valid() || !b.valid() || !period.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max({a.first(), b.first(), period.first()});
    double* y = call.out();
    y[s] = 0;
    int below = a[s] < b[s] ? 1 : 0;  // bars up to i - 1 in a row with A < B, from s
    for (int i = s + 1; i < c; ++i) {
        const int k = truncToInt(period[i] + 0.1);
        const int from = clampedBar(std::max<std::int64_t>(s, std::int64_t{i} - k));
        y[i] = (k > 0 && below >= i - from && a[i] >= b[i]) ? 1 : 0;
        below = a[i] < b[i] ? below + 1 : 0;
    }
    call.finish(s);
}

// The window start of ANY and ALL at bar i: trunc(i - |N| + 1), or s when N is 0.
std::int64_t anyAllStart(int i, double n, int s) {
    const double length = std::fabs(n);
    return nonZero(length) ? truncToInt64(i - length + 1) : s;
}

// 1 when some bar of the window holds |x| > 1e-6; the window starts at the first valid bar of X
// at the earliest.
void any(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.arg(0), period = call.arg(1);
    if (!x.valid() || !period.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max(x.first(), period.first());
    double* y = call.out();
    int lastHit = -1;
    for (int j = x.first(); j < s; ++j)
        if (std::fabs(x[j]) > kAnyThreshold) lastHit = j;
    for (int i = s; i < c; ++i) {
        if (std::fabs(x[i]) > kAnyThreshold) lastHit = i;
        const std::int64_t from = std::max<std::int64_t>(anyAllStart(i, period[i], s), x.first());
        y[i] = lastHit >= from ? 1 : 0;
    }
    call.finish(s);
}

// 1 when every bar of the window holds |x| >= 1e-7; 0 when the window reaches before the first
// valid bar of X.
void all(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.arg(0), period = call.arg(1);
    if (!x.valid() || !period.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max(x.first(), period.first());
    double* y = call.out();
    int lastMiss = -1;
    for (int j = x.first(); j < s; ++j)
        if (std::fabs(x[j]) < kAllThreshold) lastMiss = j;
    for (int i = s; i < c; ++i) {
        if (std::fabs(x[i]) < kAllThreshold) lastMiss = i;
        const std::int64_t from = anyAllStart(i, period[i], s);
        y[i] = (from >= x.first() && lastMiss < from) ? 1 : 0;
    }
    call.finish(s);
}

// LAST(X,A,B): X held from A bars ago to B bars ago: x non-zero at the start and |x| >= FLT_MIN
// at every later bar up to the end. A of 0 means from s. A window that reaches past the last
// bar does not hold.
void last(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.arg(0), a = call.arg(1), b = call.arg(2);
    if (!x.valid() || !a.valid() || !b.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max({x.first(), a.first(), b.first()});
    double* y = call.out();
    for (int i = s; i < c; ++i) {
        std::int64_t lo = truncToInt64(i - a[i]);
        std::int64_t hi = truncToInt64(i - b[i]);
        if (lo == i) lo = s;
        if (hi < lo) std::swap(lo, hi);
        bool held = lo >= s && hi < c && nonZero(x[static_cast<int>(lo)]);
        for (int j = static_cast<int>(lo) + 1; held && j <= hi; ++j) held = std::fabs(x[j]) >= FLT_MIN;
        y[i] = held ? 1 : 0;
    }
    call.finish(s);
}

// The arguments of FILTER and FILTERX: the signals X and the bars N that a kept signal clears,
// a constant (trunc(N + 0.1f) within [0, c]) or a series (round(|N[i]|), at most c).
class SignalFilter {
public:
    explicit SignalFilter(const SeriesCall& call)
        : signals_(call.series(0)),
          period_(call.arg(1)),
          variable_(call.isSeries(1)),
          bars_(call.bars()),
          fixed_(std::clamp(periodOf(call.constant(1)), 0, bars_)) {}

    bool valid() const { return signals_.valid() && period_.valid(); }
    const ArgView& signals() const { return signals_; }
    // The bar the walk starts at.
    int start() const { return variable_ ? std::max(signals_.first(), period_.first()) : signals_.first(); }
    // The bars that a signal kept at bar i clears.
    int clearedBy(int i) const { return variable_ ? std::min(roundedPeriod(period_[i]), bars_) : fixed_; }

private:
    ArgView signals_;
    ArgView period_;
    bool variable_;
    int bars_;
    int fixed_;
};

// FILTER: a signal is kept and the next n bars are cleared; the walk resumes after them.
void filter(FunctionCall& fc) {
    const SeriesCall call(fc);
    const SignalFilter args(call);
    if (!args.valid()) return returnNoValue(fc);
    const ArgView& x = args.signals();
    const int c = call.bars();
    const int s = args.start();
    double* y = call.out();
    for (int i = s; i < c;) {
        if (!nonZero(x[i])) {
            y[i++] = 0;
            continue;
        }
        y[i] = 1;
        const int end = std::min(c, i + args.clearedBy(i) + 1);
        std::fill(y + i + 1, y + end, 0.0);
        i = end;
    }
    call.finish(s);
}

// FILTERX: a signal is kept and the n bars before it (from s) are cleared.
void filterx(FunctionCall& fc) {
    const SeriesCall call(fc);
    const SignalFilter args(call);
    if (!args.valid()) return returnNoValue(fc);
    const ArgView& x = args.signals();
    const int c = call.bars();
    const int s = args.start();
    double* y = call.out();
    std::vector<int> kept;  // bars that hold 1, oldest first
    for (int i = s; i < c; ++i) {
        if (!nonZero(x[i])) {
            y[i] = 0;
            continue;
        }
        const int from = std::max(i - args.clearedBy(i), s);
        while (!kept.empty() && kept.back() >= from) {
            y[kept.back()] = 0;
            kept.pop_back();
        }
        y[i] = 1;
        kept.push_back(i);
    }
    call.finish(s);
}

// ALTFILTER(A,B): a signal of A that follows an earlier one with no signal of B since is
// cleared; a B on the bar of an earlier A counts as since.
void altfilter(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView a = call.arg(0), b = call.arg(1);
    if (!a.valid() || !b.valid()) return returnNoValue(fc);
    const int c = call.bars();
    double* y = call.out();
    bool pending = false;  // an A since the last B
    for (int i = a.first(); i < c; ++i) {
        if (std::fabs(a[i]) > kAltFilterThreshold) {
            y[i] = pending ? 0 : a[i];
            pending = true;
        } else {
            y[i] = a[i];
        }
        if (i >= b.first() && std::fabs(b[i]) > kAltFilterThreshold) pending = false;
    }
    call.finish(a.first());
}

// VALUEWHEN(COND,X): X where the condition holds, else the value of the bar before; 0 until the
// condition first holds. A condition that holds before X is valid takes the missing value, and
// the result is valid from the first valid bar of X.
void valuewhen(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView cond = call.arg(0), x = call.arg(1);
    if (!cond.valid() || !x.valid()) return returnNoValue(fc);
    const int c = call.bars();
    double* y = call.out();
    int first = cond.first();
    double value = 0;
    for (int i = cond.first(); i < c; ++i) {
        if (std::fabs(cond[i]) >= kConditionThreshold) {
            if (i < x.first()) {
                value = kMissing;
                first = std::max(first, x.first());
            } else {
                value = x[i];
            }
        }
        y[i] = value;
    }
    call.finish(first);
}

}  // namespace

void registerSignalFunctions(FunctionRegistry& registry) {
    registry.add(kCross, cross);
    registry.add(kLongCross, longcross);
    registry.add(kAny, any);
    registry.add(kAll, all);
    registry.add(kLast, last);
    registry.add(kFilter, filter);
    registry.add(kFilterX, filterx);
    registry.add(kAltFilter, altfilter);
    registry.add(kValueWhen, valuewhen);
}

}  // namespace formula::library
