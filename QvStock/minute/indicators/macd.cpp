#include "minute/indicators/minute_indicators.h"
#include "minute/indicators/series_ops.h"
#include "minute/price_base.h"

namespace minute {

MACD::MACD() { params = defaultParams(); }

const std::vector<std::int32_t>& MACD::defaultParams() const {
    static const std::vector<std::int32_t> defaults{12, 26, 9};
    return defaults;
}

namespace {

// One step of the exponential average over n: (2 x + (n - 1) previous) / (n + 1).
struct ExpStep {
    explicit ExpStep(int n) : keep(n - 1), divisor(n + 1.0) {}
    double operator()(double previous, double x) const { return (previous * keep + 2 * x) / divisor; }
    double keep;
    double divisor;
};

}  // namespace

// DIFF = EMA(C, S) - EMA(C, L), DEA = EMA(DIFF, M), MACD = 2 (DIFF - DEA), each average starting
// at the first price. The three averages run side by side in one pass: each step waits on a
// division, and three independent ones overlap.
const QvFormula::Lines* MACD::compute() {
    startRun();
    const auto close = column(&_KLINEDATA::ChengJiaoJia);
    const std::size_t n = close.size();
    std::vector<double> diff(n, kMissing);
    std::vector<double> dea(n, kMissing);
    std::vector<double> macd(n, kMissing);
    const std::size_t first = series::firstValid(close);
    if (first < n) {
        const ExpStep fastStep(param(0));
        const ExpStep slowStep(param(1));
        const ExpStep signalStep(param(2));
        double fast = close[first];
        double slow = close[first];
        double signal = fast - slow;
        for (std::size_t i = first; i < n; ++i) {
            if (i > first) {
                fast = fastStep(fast, close[i]);
                slow = slowStep(slow, close[i]);
            }
            diff[i] = fast - slow;
            if (i > first) signal = signalStep(signal, diff[i]);
            dea[i] = signal;
            macd[i] = (diff[i] - signal) * 2.0;
        }
    }
    addLine("DIFF", std::move(diff));
    addLine("DEA", std::move(dea));
    addLine("MACD", std::move(macd), QvFormulaLine::sticks);
    return &getLines();
}

}  // namespace minute
