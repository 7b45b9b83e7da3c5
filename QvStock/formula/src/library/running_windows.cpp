// Counts, sums, extremes and ranks over windows of the last n bars: COUNT, SUM, HHV, LLV,
// HHVBARS, LLVBARS, HOD, LOD. A constant n keeps its window incrementally; a series n gives
// every bar a window of its own.
#include "function_ids.h"
#include "library_support.h"
#include "resumable_kernels.h"
#include "window_tracking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <type_traits>
#include <vector>

namespace formula::library {
namespace {

// The threshold of the variable-length COUNT: 1e-6 in single precision, a signed test.
constexpr double kCountThreshold = static_cast<double>(1e-6f);

// ---- COUNT and SUM ------------------------------------------------------------------------

struct AsIs;

// Sum of term(x[j]) over the windows of n bars ending at the bars [from, to) (from s + n - 1
// on), into y[i - from]. The window sum moves bar by bar and is summed afresh at the start of
// every block of n bars from s + n - 1 and whenever a leaving value outweighs the rest, so no
// rounding outlives two windows or a large value; a window of n equal values sums to n times
// the value (SUM only). Every bar's value depends on its block alone, so any range of bars
// gives the same values as the whole.
template <class Term>
void blockSums(const double* x, int s, int, int n, int from, int to, double* y) {
    constexpr bool plain = std::is_same_v<Term, AsIs>;
    const Term term;
    const int first = s + n - 1;
    const int begin = first + (std::max(from, first) - first) / n * n;
    // Whether a window holds one value depends only on its own n bars.
    EqualRun run;
    for (int i = std::max(s, begin - n + 1); i < begin; ++i) run.advance(x, i);
    auto fresh = [&](int low, int high) {
        double sum = 0;
        for (int j = low; j <= high; ++j) sum += term(x[j]);
        return sum;
    };
    for (int block = begin; block < to; block += n) {
        double sum = fresh(block - n + 1, block);
        const int end = std::min(to, block + n);
        for (int i = block; i < end; ++i) {
            if (i > block) {
                const double out = term(x[i - n]);
                sum -= out;
                sum += term(x[i]);
                // A leaving value larger than what remains would leave its rounding behind.
                if (std::fabs(out) > std::fabs(sum)) sum = fresh(i - n + 1, i);
            }
            const int equal = run.advance(x, i);
            if (i >= from) y[i - from] = (plain && equal >= n) ? x[i] * n : sum;
        }
    }
}

// Sum of term(x[j]) over the last n bars (n = 0: from s); first valid, or -1.
template <class Term>
int runningSum(const double* x, int s, int c, int n, double* y, Term term) {
    if (n == 0) {
        double sum = 0;
        for (int i = s; i < c; ++i) {
            sum += term(x[i]);
            y[i] = sum;
        }
        return s;
    }
    if (n < 0 || n > c - s) return -1;
    const int first = s + n - 1;
    blockSums<Term>(x, s, c, n, first, c, y + first);
    return first;
}

struct AsIs {
    double operator()(double v) const { return v; }
};
struct IsNonZero {
    double operator()(double v) const { return nonZero(v) ? 1.0 : 0.0; }
};
struct AboveCountThreshold {
    double operator()(double v) const { return v >= kCountThreshold ? 1.0 : 0.0; }
};

// Variable period: the sum over [max(first valid of X, i - n + 1), i]; n = 0 sums term0 from s.
template <class Term, class Term0>
int variableSum(const ArgView& x, const ArgView& period, int c, double* y, Term term, Term0 term0) {
    const int s = std::max(x.first(), period.first());
    SlidingSum<Term> window(x.data(), term);
    double fromStart = 0;
    for (int i = s; i < c; ++i) {
        fromStart += term0(x[i]);
        const int n = roundedPeriod(period[i]);
        y[i] = n == 0 ? fromStart : window.over(std::max(x.first(), i - n + 1), i);
    }
    return s;
}

// COUNT and SUM: Term over windows of a constant period; VariableTerm over the windows of a
// series period, and Term from s where it is 0.
template <class Term, class VariableTerm>
void windowSum(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    if (call.isSeries(1)) {
        const ArgView period = call.arg(1);
        if (!period.valid()) return returnNoValue(fc);
        return call.finish(variableSum(x, period, call.bars(), call.out(), VariableTerm(), Term()));
    }
    call.finish(runningSum(x.data(), x.first(), call.bars(), periodOf(call.constant(1)), call.out(), Term()));
}

// ---- HHV and LLV --------------------------------------------------------------------------

// The extreme over the last n bars (2 <= n < c - s) at the bars [from, to) of [s, c), into
// y[i - from], in O(1) per bar: the bars from s fall into blocks of n, and every window joins
// the tail of one block, whose extreme a backward pass from the block's last bar leaves where
// the window ends, to the head of the next, whose extreme a forward pass carries; the windows
// of the first block are heads alone. Reads x up to the last bar of the blocks the windows
// touch, so any range of bars gives the same values as the whole.
template <class Better>
void blockExtremes(const double* x, int s, int c, int n, int from, int to, double* y) {
    const Better better;
    auto pick = [&](double a, double b) { return better(b, a) ? b : a; };
    const auto blockOf = [&](int i) { return s + (i - s) / n * n; };
    // The windows ending in [from, to) start in [from - n + 1, to - n]; a tail is taken from
    // its block's last bar down to the lowest start in the block.
    const int lowest = std::max(s, from - n + 1);
    const int highest = to - n;
    for (int block = blockOf(lowest); block <= highest; block += n) {
        const int last = std::min(c, block + n) - 1;
        const int upper = std::min(last, highest);
        const int lower = std::max(block, lowest);
        double tail = x[last];
        int j = last;
        for (; j > upper; --j) tail = pick(tail, x[j]);
        for (; j >= lower; --j) {
            tail = pick(tail, x[j]);
            y[j + n - 1 - from] = tail;
        }
    }
    for (int block = blockOf(from); block < to; block += n) {
        const int end = std::min(to, block + n);
        double head = x[block];
        int i = block;
        for (; i < from; ++i) head = pick(head, x[i]);
        for (; i < end; ++i) {
            head = pick(head, x[i]);
            y[i - from] = block == s ? head : pick(y[i - from], head);
        }
    }
}

// The extreme over [max(s, i - n + 1), i] (n = 0: from s); first valid, or -1.
template <class Better>
int runningExtreme(const double* x, int s, int c, int n, double* y) {
    if (n < 0) return -1;
    if (n == 1) {
        std::memcpy(y, x, sizeof(double) * static_cast<std::size_t>(c));
        return s;
    }
    if (n == 0 || n >= c - s) {
        // No bar ever leaves the window.
        const Better better;
        double m = x[s];
        for (int i = s; i < c; ++i) {
            if (better(x[i], m)) m = x[i];
            y[i] = m;
        }
        return s;
    }
    blockExtremes<Better>(x, s, c, n, s, c, y + s);
    return s;
}

// HHV and LLV. A constant period of 2 bars or more, shorter than the series, hands back its
// blocks as a window function.
template <class Better>
void extreme(FunctionCall& fc) {
    const int c = fc.barCount();
    if (!fc.isSeries(1)) {
        const int s = firstValidOf(fc, 0, c);
        const int n = periodOf(fc.constant(1));
        if (s >= 0 && n >= 2 && n < c - s) return fc.returnWindow(0, blockExtremes<Better>, s, n, s);
    }
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    double* y = call.out();
    if (!call.isSeries(1)) return call.finish(runningExtreme<Better>(x.data(), x.first(), c, periodOf(call.constant(1)), y));

    const ArgView period = call.arg(1);
    if (!period.valid()) return returnNoValue(fc);
    const int s = std::max(x.first(), period.first());
    WindowExtreme<Better> window(x.data());
    WindowExtreme<Better> fromStart(x.data());
    for (int i = s; i < c; ++i) {
        const int n = roundedPeriod(period[i]);
        y[i] = x[n == 0 ? fromStart.over(s, i) : window.over(std::max(x.first(), i - n + 1), i)];
    }
    call.finish(s);
}

// ---- HHVBARS and LLVBARS ------------------------------------------------------------------

// Bars since the running extreme from s; among equal extremes the newest counts.
template <class Better>
void barsSinceRunningExtreme(const double* x, int s, int from, int c, double* y) {
    const Better better;
    int pos = s;
    for (int i = s; i < c; ++i) {
        if (!better(x[pos], x[i])) pos = i;
        if (i >= from) y[i] = i - pos;
    }
}

template <class Better>
void extremeBars(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    const int c = call.bars();
    double* y = call.out();

    if (!call.isSeries(1)) {
        const int s = x.first();
        const int n = periodOf(call.constant(1));
        if (n < 0 || n > c - s) return returnNoValue(fc);
        if (n == 0) {
            barsSinceRunningExtreme<Better>(x.data(), s, s, c, y);
            return call.finish(s);
        }
        MonotonicWindow<Better> window(x.data(), n);
        for (int i = s; i < c; ++i) {
            const int at = window.push(i);
            if (i >= s + n - 1) y[i] = i - at;
        }
        return call.finish(s + n - 1);
    }

    const ArgView period = call.arg(1);
    if (!period.valid()) return returnNoValue(fc);
    const int s = std::max(x.first(), period.first());
    WindowExtreme<Better> window(x.data());
    const Better better;
    int runningPos = s;  // newest position of the extreme over [s, i]
    for (int i = s; i < c; ++i) {
        if (!better(x[runningPos], x[i])) runningPos = i;
        const int n = truncatedPeriod(period[i]);
        y[i] = i - (n == 0 ? runningPos : window.over(std::max(s, i - n + 1), i));
    }
    call.finish(s);
}

// ---- HOD and LOD --------------------------------------------------------------------------

// Rank of x[i] among the last n bars: 1 + the bars of [i - n + 1, i - 1] that are better;
// n = 0 ranks every bar among all bars from s (equal values take consecutive places).
template <class Better>
void rank(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid() || call.isSeries(1)) return returnNoValue(fc);
    const int c = call.bars();
    const int s = x.first();
    const int n = periodOf(call.constant(1));
    if (n < 0 || n > c - s) return returnNoValue(fc);
    const Better better;
    double* y = call.out();

    if (n == 0) {
        std::vector<int> order(static_cast<std::size_t>(c - s));
        std::iota(order.begin(), order.end(), s);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return better(x[a], x[b]); });
        for (std::size_t place = 0; place < order.size(); ++place) y[order[place]] = static_cast<double>(place + 1);
        return call.finish(s);
    }
    for (int i = s + n - 1; i < c; ++i) {
        int above = 0;
        for (int j = i - n + 1; j < i; ++j) above += better(x[j], x[i]) ? 1 : 0;
        y[i] = above + 1;
    }
    call.finish(s + n - 1);
}

}  // namespace

ResumableWindow runningWindowOf(std::uint32_t id, int n, int bars) {
    if ((id == kSum || id == kCount) && n >= 1 && n <= bars)
        return {id == kSum ? blockSums<AsIs> : blockSums<IsNonZero>, n - 1};
    if (n < 2 || n >= bars) return {};
    if (id == kHhv) return {blockExtremes<std::greater<double>>, 0};
    if (id == kLlv) return {blockExtremes<std::less<double>>, 0};
    return {};
}

void registerRunningWindowFunctions(FunctionRegistry& registry) {
    registry.add(kCount, windowSum<IsNonZero, AboveCountThreshold>, Reuse::SameArguments);
    registry.add(kSum, windowSum<AsIs, AsIs>, Reuse::SameArguments);
    registry.add(kHhv, extreme<std::greater<double>>, Reuse::SameArguments);
    registry.add(kLlv, extreme<std::less<double>>, Reuse::SameArguments);
    registry.add(kHhvBars, extremeBars<std::greater<double>>, Reuse::SameArguments);
    registry.add(kLlvBars, extremeBars<std::less<double>>, Reuse::SameArguments);
    registry.add(kHod, rank<std::greater<double>>, Reuse::SameArguments);
    registry.add(kLod, rank<std::less<double>>, Reuse::SameArguments);
}

}  // namespace formula::library
