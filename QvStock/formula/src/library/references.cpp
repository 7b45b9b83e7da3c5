// Values of other bars: REF, REFX, BACKSET, SUMBARS and SETVAL.
#include "function_ids.h"
#include "library_support.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace formula::library {
namespace {

enum class Direction { Back, Ahead };

// REF (Back) and REFX (Ahead) with a series N: n = trunc(|N[i]| + 0.1) at each bar, stopping
// at the first valid bar of X or the last bar.
template <Direction D>
void shiftedByPeriods(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    const ArgView period = call.arg(1);
    if (!x.valid() || !period.valid()) return returnNoValue(fc);
    const int c = call.bars();
    double* y = call.out();
    const int s = std::max(x.first(), period.first());
    for (int i = s; i < c; ++i) {
        const int n = truncatedPeriod(period[i]);
        y[i] = x[D == Direction::Back ? std::max(i - n, x.first()) : std::min(i + std::min(n, c), c - 1)];
    }
    call.finish(s);
}

// REF (Back) and REFX (Ahead): the value n bars before or after each bar. A constant N = n
// shifts the valid bars of X by n: REF hands back its shift, REFX repeats the last value over
// the last n.
template <Direction D>
void shifted(FunctionCall& fc) {
    if (fc.isSeries(1)) return shiftedByPeriods<D>(fc);
    const int c = fc.barCount();
    const int s = firstValidOf(fc, 0, c);
    const int n = periodOf(fc.constant(1));
    if (s < 0 || n < 0 || n >= c - s) return returnNoValue(fc);
    if constexpr (D == Direction::Back) {
        fc.returnShift(0, n, s + n);
    } else {
        const SeriesCall call(fc);
        const ArgView x = call.series(0);
        double* y = call.out();
        std::memcpy(y + s, x.data() + s + n, sizeof(double) * static_cast<std::size_t>(c - s - n));
        std::fill(y + c - n, y + c, x[c - 1]);
        call.finish(s);
    }
}

// Every bar from s is 0; each non-zero x[i] at a marking bar sets the bars [max(s, i - n + 1), i]
// to 1. Bars are marked from the last one down, so the bars from the lowest mark up to i are
// already 1 and only the part below it is written.
void backset(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    const int c = call.bars();
    double* y = call.out();

    const bool variable = call.isSeries(1);
    const ArgView period = call.arg(1);
    const int constantPeriod = periodOf(call.constant(1));
    int s = x.first();
    int lowest = s;  // the first marking bar
    if (variable) {
        if (!period.valid()) return returnNoValue(fc);
        s = std::max(s, period.first());
        lowest = s;
    } else {
        if (constantPeriod < 1 || constantPeriod > c - s) return returnNoValue(fc);
        lowest = s + constantPeriod - 1;
    }

    std::fill(y + s, y + c, 0.0);
    int marked = c;  // bars [marked, last mark] are 1
    for (int i = c - 1; i >= lowest; --i) {
        if (!nonZero(x[i])) continue;
        const int n = variable ? truncatedPeriod(period[i]) : constantPeriod;
        const int from = static_cast<int>(std::max<std::int64_t>(s, std::int64_t{i} - n + 1));
        const int to = std::min(i, marked - 1);
        if (from <= to) {
            std::fill(y + from, y + to + 1, 1.0);
            marked = from;
        }
    }
    call.finish(s);
}

// For each bar, how many bars counted back from it sum up to at least A. The walk goes from
// the last bar down and stops at the first bar whose sum is not reached before s.
void sumbars(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid() || call.isSeries(1)) return returnNoValue(fc);
    const int c = call.bars();
    const int s = x.first();
    const double target = call.constant(1);
    double* y = call.out();
    for (int i = c - 1; i >= s; --i) {
        double total = 0;
        int j = i;
        for (; j >= s; --j) {
            total += x[j];
            if (total >= target) break;
        }
        if (j < s) return call.finish(i == c - 1 ? -1 : std::max(i + 1, s));
        y[i] = i - j + 1;
    }
    call.finish(s);
}

// SETVAL(X,Q,N,V): where X holds, V is set on the bar (N = 0), on the N bars after it (N > 0)
// or on the -N bars before it (N < 0); every bar not set takes Q.
void setval(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.arg(0), q = call.arg(1), period = call.arg(2), v = call.arg(3);
    if (!x.valid() || !q.valid() || !period.valid() || !v.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max({x.first(), q.first(), period.first(), v.first()});
    double* y = call.out();
    int filledUpTo = -1;  // bars up to here took V from an earlier bar
    for (int i = s; i < c; ++i) {
        const int k = truncToInt(period[i]);
        if (!nonZero(x[i])) {
            if (i > filledUpTo) y[i] = q[i];
        } else if (k == 0) {
            y[i] = v[i];
        } else if (k < 0) {
            const int from = static_cast<int>(std::max<std::int64_t>(s, std::int64_t{i} + k));
            std::fill(y + from, y + i, v[i]);
            y[i] = q[i];
        } else {
            if (i < c - 1) {
                const int to = static_cast<int>(std::min<std::int64_t>(c - 1, std::int64_t{i} + k));
                std::fill(y + i + 1, y + to + 1, v[i]);
                filledUpTo = std::max(filledUpTo, to);
            }
            y[i] = q[i];
        }
    }
    call.finish(s);
}

}  // namespace

void registerReferenceFunctions(FunctionRegistry& registry) {
    registry.add(kRef, shifted<Direction::Back>, Reuse::SameArguments);
    registry.add(kRefX, shifted<Direction::Ahead>, Reuse::SameArguments);
    registry.add(kBackSet, backset);
    registry.add(kSumBars, sumbars);
    registry.add(kSetVal, setval);
}

}  // namespace formula::library
