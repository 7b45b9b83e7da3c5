// Moving averages: MA, EMA, SMA, TMA, DMA, WMA and the adaptive MD. The recursive ones start
// from the first valid value and carry one running value from bar to bar; EMA and SMA hand
// back their recurrence, to be computed when it is read.
#include "function_ids.h"
#include "library_support.h"
#include "moving_average.h"
#include "window_tracking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace formula::library {
namespace {

// Mean over [i - n + 1, i] with n = trunc(|N[i]|) (n = 0: x[i]), for the bars variableWindows
// leaves in.
int variableAverage(const ArgView& x, const ArgView& period, int c, double* y) {
    SlidingSum window(x.data(), [](double v) { return v; });
    return variableWindows(x, period, c, y,
                           [&](int i, int n) { return n == 0 ? x[i] : window.over(i - n + 1, i) / n; });
}

// y[s] = start, y[i] = step(y[i - 1], i) up to the last bar: the recursion of TMA and DMA.
template <class Step>
void recurrence(double start, int s, int c, double* y, Step step) {
    double prev = start;
    y[s] = prev;
    for (int i = s + 1; i < c; ++i) {
        prev = step(prev, i);
        y[i] = prev;
    }
}

void ma(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid()) return returnNoValue(fc);
    if (call.isSeries(1)) {
        const ArgView period = call.arg(1);
        if (!period.valid()) return returnNoValue(fc);
        return call.finish(variableAverage(x, period, call.bars(), call.out()));
    }
    call.finish(movingAverage(x.data(), x.first(), call.bars(), periodOf(call.constant(1)), call.out()));
}

// y[s] = x[s]; y[i] = (y[i-1]·(n - 1) + 2·x[i]) / (n + 1).
void ema(FunctionCall& fc) {
    const int c = fc.barCount();
    const int s = firstValidOf(fc, 0, c);
    if (s < 0 || fc.isSeries(1)) return returnNoValue(fc);
    const int n = periodOf(fc.constant(1));
    if (n < 1 || s >= c - 1) return returnNoValue(fc);
    fc.returnRecurrence(0, LinearRecurrence{n - 1.0, 2, n + 1.0}, s, s);
}

// y[s] = x[s]; y[i] = (y[i-1]·(n - m) + x[i]·m) / n, valid from the bar after s.
void sma(FunctionCall& fc) {
    const int c = fc.barCount();
    const int s = firstValidOf(fc, 0, c);
    if (s < 0 || fc.isSeries(1) || fc.isSeries(2)) return returnNoValue(fc);
    const int n = periodOf(fc.constant(1));
    const int m = periodOf(fc.constant(2));
    if (n <= 0 || m <= 0 || m >= n || s + 1 >= c) return returnNoValue(fc);
    fc.returnRecurrence(0, LinearRecurrence{static_cast<double>(n - m), static_cast<double>(m), static_cast<double>(n)},
                        s, s + 1);
}

// y[s] = B·x[s]; y[i] = A·y[i-1] + B·x[i]; A and B constants or series.
void tma(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.arg(0), a = call.arg(1), b = call.arg(2);
    if (!x.valid() || !a.valid() || !b.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max({x.first(), a.first(), b.first()});
    recurrence(b[s] * x[s], s, c, call.out(), [&](double prev, int i) { return a[i] * prev + b[i] * x[i]; });
    call.finish(s);
}

// y[s] = x[s]; y[i] = a·x[i] + (1 - a)·y[i-1] with a the weight clamped to [0, 1].
void dma(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.arg(0), weight = call.arg(1);
    if (!x.valid() || !weight.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max(x.first(), weight.first());
    recurrence(x[s], s, c, call.out(), [&](double prev, int i) {
        const double a = std::clamp(weight[i], 0.0, 1.0);
        return a * x[i] + (1 - a) * prev;
    });
    call.finish(s);
}

// Weights 1..n from the oldest bar to the newest, over n(n + 1)/2. The weighted sum moves by
// dropping one unweighted window sum and adding the new bar with weight n.
void wma(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid() || call.isSeries(1)) return returnNoValue(fc);
    const int c = call.bars();
    const int s = x.first();
    const int n = periodOf(call.constant(1));
    if (n < 1 || n > c - s) return returnNoValue(fc);
    const double divisor = static_cast<double>(std::int64_t{n} * (n + 1) / 2);
    const double* in = x.data();
    double* y = call.out();
    const int first = s + n - 1;
    double weighted = 0;
    double plain = 0;
    for (int k = 1; k <= n; ++k) {
        weighted += k * in[s + k - 1];
        plain += in[s + k - 1];
    }
    y[first] = weighted / divisor;
    for (int i = first + 1; i < c; ++i) {
        weighted += n * in[i] - plain;
        plain += in[i] - in[i - n];
        y[i] = weighted / divisor;
    }
    call.finish(first);
}

// Adaptive average: the efficiency ratio of the last n steps (the net move over the summed
// absolute steps, in single precision) sets the smoothing constant of each bar.
void md(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid() || call.isSeries(1)) return returnNoValue(fc);
    const int c = call.bars();
    const int s = x.first();
    const int n = periodOf(call.constant(1));
    if (n < 1 || n >= c - s) return returnNoValue(fc);
    const double* in = x.data();
    double* y = call.out();
    auto step = [in](int j) { return static_cast<float>(std::fabs(in[j] - in[j - 1])); };

    float volatility = 0;
    for (int j = s + 1; j < s + n; ++j) volatility += step(j);
    double prev = in[s + n - 1];
    y[s + n - 1] = prev;
    for (int i = s + n; i < c; ++i) {
        volatility += step(i);
        const float ratio = volatility < 0.0001f ? 1.0f : static_cast<float>(in[i] - in[i - n]) / volatility;
        const float k = ratio * 0.60215056f + 0.06451613f;
        prev += static_cast<double>(k * k) * (in[i] - prev);
        y[i] = prev;
        volatility -= step(i - n + 1);
    }
    call.finish(s + n);
}

}  // namespace

void registerAverageFunctions(FunctionRegistry& registry) {
    registry.add(kMa, ma, Reuse::SameArguments);
    registry.add(kEma, ema, Reuse::SameArguments);
    registry.add(kSma, sma, Reuse::SameArguments);
    registry.add(kTma, tma, Reuse::SameArguments);
    registry.add(kDma, dma, Reuse::SameArguments);
    registry.add(kWma, wma, Reuse::SameArguments);
    registry.add(kMd, md, Reuse::SameArguments);
}

}  // namespace formula::library
