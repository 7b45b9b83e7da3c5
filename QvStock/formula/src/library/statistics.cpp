// Dispersion and regression over the last n bars: STD, STDP, VAR, VARP, AVEDEV, DEVSQ, SLOPE,
// FORCAST. With a constant n the squared deviations move with the window (see
// slidingDeviations); the others, and every window of a series n, are computed anew around
// the window's own mean. A statistic whose divisor is 0 (a sample statistic of one bar, a
// regression over one bar) is the missing value; a window of equal values has no deviation.
#include "function_ids.h"
#include "library_support.h"
#include "map_kernels.h"
#include "resumable_kernels.h"
#include "window_tracking.h"

#include <algorithm>
#include <cmath>

namespace formula::library {
namespace {

enum class Statistic { Std, StdP, Var, VarP, AveDev, DevSq, Slope, Forcast };

double meanOf(const double* x, int from, int to) {
    double sum = 0;
    for (int j = from; j <= to; ++j) sum += x[j];
    return sum / (to - from + 1);
}

double squaredDeviations(const double* x, int from, int to, double mean) {
    double sum = 0;
    for (int j = from; j <= to; ++j) sum += (x[j] - mean) * (x[j] - mean);
    return sum;
}

// Least squares over the window [i - n + 1, i] against the bar positions, centred on the
// window's middle in single precision.
double slopeAt(const double* x, int i, int n, double mean) {
    const float centre = static_cast<float>(2 * i - n + 1) / 2.0f;
    double numerator = 0;
    float spread = 0;
    for (int j = i - n + 1; j <= i; ++j) {
        const float t = static_cast<float>(j) - centre;
        numerator += (x[j] - mean) * t;
        spread += t * t;
    }
    return spread == 0 ? kMissing : numerator / spread;
}

double forcastAt(const double* x, int i, int n, double mean) {
    const float centre = static_cast<float>(2 * i - n + 1) / 2.0f;
    float numerator = 0;
    float spread = 0;
    for (int j = i - n + 1; j <= i; ++j) {
        const float t = static_cast<float>(j) - centre;
        numerator += static_cast<float>(x[j] - mean) * t;
        spread += t * t;
    }
    if (spread == 0) return kMissing;
    const float b = numerator / spread;
    return static_cast<float>(mean) - b * centre + static_cast<float>(i) * b;
}

template <Statistic K>
double fromDeviations(double deviations, int n) {
    if constexpr (K == Statistic::DevSq) return deviations;
    if constexpr (K == Statistic::VarP) return deviations / n;
    if constexpr (K == Statistic::StdP) return std::sqrt(deviations / n);
    if (n == 1) return kMissing;
    if constexpr (K == Statistic::Var) return deviations / (n - 1);
    return std::sqrt(deviations / (n - 1));
}

template <Statistic K>
double statisticAt(const double* x, int i, int n) {
    const int from = i - n + 1;
    const double mean = meanOf(x, from, i);
    if constexpr (K == Statistic::Slope) return slopeAt(x, i, n, mean);
    if constexpr (K == Statistic::Forcast) return forcastAt(x, i, n, mean);
    if constexpr (K == Statistic::AveDev) {
        double sum = 0;
        for (int j = from; j <= i; ++j) sum += static_cast<float>(std::fabs(x[j] - mean));
        return sum / n;
    }
    return fromDeviations<K>(squaredDeviations(x, from, i, mean), n);
}

constexpr bool movesWithWindow(Statistic k) {
    return k == Statistic::Std || k == Statistic::StdP || k == Statistic::Var || k == Statistic::VarP ||
           k == Statistic::DevSq;
}

// The statistic of count windows from the sums of their deviations from a value of the window
// (sums) and of the squares of those (squares), a window of one value carrying 0 in both. The
// windows are independent of one another and run in SIMD lanes.
template <Statistic K>
QV_KERNEL_CLONES void fromSums(const double* sums, const double* squares, int count, int n, double* y) {
#pragma omp simd
    for (int k = 0; k < count; ++k) y[k] = fromDeviations<K>(std::max(0.0, squares[k] - sums[k] * sums[k] / n), n);
}

// The statistic over the windows of n bars ending at the bars [from, to) (from s + n - 1 on),
// into y[i - from], in O(1) per bar: sums of the values and of their squares, both taken from
// a value of the window (the first bar of each block of n from s + n - 1), move with the
// window and are summed afresh at every block and whenever a leaving value outweighs the rest.
// Measured from a value inside the window the two sums cancel little, and no rounding outlives
// two windows. Every bar's value depends on its block alone, so any range of bars gives the
// same values as the whole. The sums go bar by bar through a chain; the statistic from them,
// with its divisions and root, follows for a stretch of bars at a time in SIMD lanes.
template <Statistic K>
void slidingDeviations(const double* x, int s, int, int n, int from, int to, double* y) {
    const int first = s + n - 1;
    const int begin = first + (std::max(from, first) - first) / n * n;
    constexpr int kStretch = 256;
    double sums[kStretch];
    double squareSums[kStretch];
    int held = 0;
    int heldFrom = from;
    const auto finish = [&] {
        fromSums<K>(sums, squareSums, held, n, y + (heldFrom - from));
        heldFrom += held;
        held = 0;
    };
    for (int block = begin; block < to; block += n) {
        const double origin = x[block];
        double sum = 0;
        double squares = 0;
        auto fresh = [&](int low, int high) {
            sum = 0;
            squares = 0;
            for (int j = low; j <= high; ++j) {
                const double d = x[j] - origin;
                sum += d;
                squares += d * d;
            }
        };
        fresh(block - n + 1, block);
        const int end = std::min(to, block + n);
        // Every window ending in the block holds its first bar and the bar before or after
        // it: only a block whose first bar equals one of them can hold a window of one value.
        const bool mayBeFlat = n == 1 || x[block] == x[block - 1] || (block + 1 < end && x[block] == x[block + 1]);
        EqualRun run;
        if (mayBeFlat)
            for (int i = std::max(s, block - n + 1); i < block; ++i) run.advance(x, i);
        for (int i = block; i < end; ++i) {
            if (i > block) {
                const double out = x[i - n] - origin;
                const double in = x[i] - origin;
                sum -= out;
                sum += in;
                squares -= out * out;
                squares += in * in;
                // A leaving value larger than what remains would leave its rounding behind.
                if (out * out > squares) fresh(i - n + 1, i);
            }
            const bool flat = mayBeFlat && run.advance(x, i) >= n;
            if (i < from) continue;
            sums[held] = flat ? 0.0 : sum;
            squareSums[held] = flat ? 0.0 : squares;
            if (++held == kStretch) finish();
        }
    }
    finish();
}

// Constant N: windows of n = trunc(N + 0.1f) bars. Series N: n = trunc(|N[i]|) at each bar; a
// bar whose window starts before the first valid value of X is left out and the result is
// valid after the last such bar; an empty window (n = 0) is the missing value.
template <Statistic K>
void statistic(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const double* in = x.data();
    double* y = call.out();

    if (!call.isSeries(1)) {
        const int s = x.first();
        const int n = periodOf(call.constant(1));
        if (n < 1 || n > c - s) return returnNoValue(fc);
        if constexpr (movesWithWindow(K)) {
            slidingDeviations<K>(in, s, c, n, s + n - 1, c, y + s + n - 1);
        } else {
            EqualRun run;
            for (int i = s; i < s + n - 1; ++i) run.advance(in, i);
            for (int i = s + n - 1; i < c; ++i) {
                const bool flat = run.advance(in, i) >= n;
                y[i] = (flat && K == Statistic::AveDev) ? 0.0 : statisticAt<K>(in, i, n);
            }
        }
        return call.finish(s + n - 1);
    }

    const ArgView period = call.arg(1);
    if (!period.valid()) return returnNoValue(fc);
    call.finish(
        variableWindows(x, period, c, y, [in](int i, int n) { return n == 0 ? kMissing : statisticAt<K>(in, i, n); }));
}

}  // namespace

ResumableWindow deviationWindowOf(std::uint32_t id, int n, int bars) {
    if (id != kStd || n < 1 || n > bars) return {};
    return {slidingDeviations<Statistic::Std>, n - 1};
}

void registerStatisticsFunctions(FunctionRegistry& registry) {
    registry.add(kStd, statistic<Statistic::Std>, Reuse::SameArguments);
    registry.add(kStdP, statistic<Statistic::StdP>, Reuse::SameArguments);
    registry.add(kVar, statistic<Statistic::Var>, Reuse::SameArguments);
    registry.add(kVarP, statistic<Statistic::VarP>, Reuse::SameArguments);
    registry.add(kAveDev, statistic<Statistic::AveDev>, Reuse::SameArguments);
    registry.add(kDevSq, statistic<Statistic::DevSq>, Reuse::SameArguments);
    registry.add(kSlope, statistic<Statistic::Slope>, Reuse::SameArguments);
    registry.add(kForcast, statistic<Statistic::Forcast>, Reuse::SameArguments);
}

}  // namespace formula::library
