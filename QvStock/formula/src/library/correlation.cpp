// Two series over a window of the last n bars: RELATE (CORR), COVAR, BETA2; and VOLO, the
// annualised volatility of one series' log returns.
#include "function_ids.h"
#include "library_support.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace formula::library {
namespace {

enum class Pairing { Relate, Covar, Beta2 };

struct Moments {
    double covariance;  // Σ(x - mx)(y - my) / n
    double varianceX;   // Σ(x - mx)² / n
    double varianceY;
};

Moments momentsAt(const ArgView& x, const ArgView& y, int i, int n) {
    const int from = i - n + 1;
    double sx = 0, sy = 0;
    for (int j = from; j <= i; ++j) {
        sx += x[j];
        sy += y[j];
    }
    const double mx = sx / n, my = sy / n;
    double cov = 0, vx = 0, vy = 0;
    for (int j = from; j <= i; ++j) {
        const double dx = x[j] - mx, dy = y[j] - my;
        cov += dx * dy;
        vx += dx * dx;
        vy += dy * dy;
    }
    return {cov / n, vx / n, vy / n};
}

double correlation(const Moments& m) {
    const double spread = std::sqrt(m.varianceX) * std::sqrt(m.varianceY);
    const double r = spread > FLT_MIN ? m.covariance / spread : 0;
    // A flat X correlates fully.
    return (m.varianceX <= FLT_MIN && r == 0) ? 1 : r;
}

template <Pairing K>
void pairing(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.arg(0), y = call.arg(1);
    if (!x.valid() || !y.valid() || call.isSeries(2)) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max(x.first(), y.first());
    int n = periodOf(call.constant(2));
    if constexpr (K == Pairing::Beta2) {
        if (n < 2 || n > c - s) return returnNoValue(fc);
    } else if (n < 1 || n > c - s) {
        n = c - s;
    }
    double* out = call.out();
    for (int i = s + n - 1; i < c; ++i) {
        const Moments m = momentsAt(x, y, i, n);
        if constexpr (K == Pairing::Relate) out[i] = correlation(m);
        if constexpr (K == Pairing::Covar) out[i] = m.covariance;
        if constexpr (K == Pairing::Beta2)
            out[i] = static_cast<float>(m.varianceY) > FLT_MIN ? m.covariance / m.varianceY : 0;
    }
    call.finish(s + n - 1);
}

// The sample standard deviation of the n log returns ending at each bar, times √m, in percent.
// The returns are first written into the result buffer; the bars are then computed from the
// last one down, each overwriting the return that no lower window needs any more.
void volo(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView x = call.series(0);
    if (!x.valid() || call.isSeries(1) || call.isSeries(2)) return returnNoValue(fc);
    const int c = call.bars();
    const int s = x.first();
    const int n = periodOf(call.constant(1));
    const int m = periodOf(call.constant(2));
    if (n <= 0 || m <= 0 || n >= c - s) return returnNoValue(fc);
    const double* in = x.data();
    double* r = call.out();
    for (int i = s + 1; i < c; ++i) r[i] = std::log(in[i] / in[i - 1]);

    const double scale = std::sqrt(static_cast<double>(m)) * 100;
    double sum = 0;
    for (int j = c - n; j < c; ++j) sum += r[j];
    for (int i = c - 1; i >= s + n; --i) {
        const double mean = sum / n;
        double deviations = 0;
        for (int j = i - n + 1; j <= i; ++j) deviations += (r[j] - mean) * (r[j] - mean);
        sum -= r[i];
        if (i - n >= s + 1) sum += r[i - n];
        r[i] = n > 1 ? std::sqrt(deviations / (n - 1)) * scale : kMissing;
    }
    call.finish(s + n);
}

}  // namespace

void registerCorrelationFunctions(FunctionRegistry& registry) {
    registry.add(kRelate, pairing<Pairing::Relate>);
    registry.add(kCovar, pairing<Pairing::Covar>);
    registry.add(kBeta2, pairing<Pairing::Beta2>);
    registry.add(kVolo, volo);
}

}  // namespace formula::library
