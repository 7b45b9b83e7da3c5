// Standard indicators written as formulas and run by the interpreter over 1,000,000 bars,
// each beside a plain C++ loop that computes the same series from the same bars in the
// same run. Before measuring, every formula's outputs are checked against its loop.
#include "bench_main.h"
#include "formula_bench_support.h"
#include "formula_job.h"

#include "formula/runner.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

using namespace formula;
using formula_bench::agrees;
using formula_bench::ema;
using formula_bench::movingAverage;

namespace {

constexpr int kBars = 1000000;
using Series = std::vector<double>;
using Outputs = std::vector<Series>;

const std::deque<_KLINEDATA>& bars() {
    static const std::deque<_KLINEDATA> data = formula_bench::randomWalkBars(kBars, 20261213);
    return data;
}

// --- the plain loops ---
// They keep their buffers from call to call, as the interpreter keeps its arrays between
// runs, and read each bar field out of the bars once, as the interpreter does.

// Scratch series of one indicator; the pool never grows, so references stay valid.
using Pool = std::array<Series, 6>;

Series& buffer(Pool& pool, std::size_t k, std::size_t n) {
    pool[k].resize(n);
    return pool[k];
}

void field(const std::deque<_KLINEDATA>& b, double _KLINEDATA::*f, Series& x) {
    std::size_t i = 0;
    for (const _KLINEDATA& bar : b) x[i++] = bar.*f;
}

void sma(const Series& x, int n, int m, std::size_t from, Series& y) {
    y[from] = x[from];
    for (std::size_t i = from + 1; i < x.size(); ++i) y[i] = (y[i - 1] * (n - m) + x[i] * m) / n;
}

// Highest value over the last n bars (shorter windows at the start); the window is scanned
// again only when the value leaving it was the highest.
template <class Better>
void extreme(const Series& x, int n, Better better, Series& y) {
    double best = x[0];
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double v = x[i];
        if (i == 0 || !better(best, v)) {
            best = v;
        } else if (i >= static_cast<std::size_t>(n) && x[i - n] == best) {
            best = v;
            for (std::size_t j = i - n + 1; j < i; ++j)
                if (better(x[j], best)) best = x[j];
        }
        y[i] = best;
    }
}

// One average of the closes.
template <void (*Average)(const Series&, int, Series&), int N>
const Outputs& plainAverageOfClose(const std::deque<_KLINEDATA>& b) {
    static Pool pool;
    const std::size_t n = b.size();
    Series& c = buffer(pool, 0, n);
    field(b, &_KLINEDATA::ShouPanJia, c);
    static Outputs out(1);
    out[0].resize(n);
    Average(c, N, out[0]);
    return out;
}

const Outputs& plainMacd(const std::deque<_KLINEDATA>& b) {
    static Pool pool;
    const std::size_t n = b.size();
    Series& c = buffer(pool, 0, n);
    Series& fast = buffer(pool, 1, n);
    Series& slow = buffer(pool, 2, n);
    field(b, &_KLINEDATA::ShouPanJia, c);
    ema(c, 12, fast);
    ema(c, 26, slow);
    static Outputs out(3);
    for (Series& o : out) o.resize(n);
    Series& dif = out[0];
    for (std::size_t i = 0; i < n; ++i) dif[i] = fast[i] - slow[i];
    ema(dif, 9, out[1]);
    for (std::size_t i = 0; i < n; ++i) out[2][i] = (dif[i] - out[1][i]) * 2;
    return out;
}

const Outputs& plainKdj(const std::deque<_KLINEDATA>& b) {
    static Pool pool;
    const std::size_t n = b.size();
    Series& c = buffer(pool, 0, n);
    Series& h = buffer(pool, 1, n);
    Series& l = buffer(pool, 2, n);
    Series& high = buffer(pool, 3, n);
    Series& low = buffer(pool, 4, n);
    Series& rsv = buffer(pool, 5, n);
    field(b, &_KLINEDATA::ShouPanJia, c);
    field(b, &_KLINEDATA::ZuiGaoJia, h);
    field(b, &_KLINEDATA::ZuiDiJia, l);
    extreme(l, 9, [](double a, double b) { return a < b; }, low);
    extreme(h, 9, [](double a, double b) { return a > b; }, high);
    for (std::size_t i = 0; i < n; ++i) {
        const double range = high[i] - low[i];
        rsv[i] = std::fabs(range) <= 1e-6 ? 0 : (c[i] - low[i]) / range * 100;
    }
    static Outputs out(3);
    for (Series& o : out) o.resize(n);
    sma(rsv, 3, 1, 0, out[0]);
    sma(out[0], 3, 1, 1, out[1]);
    for (std::size_t i = 0; i < n; ++i) out[2][i] = 3 * out[0][i] - 2 * out[1][i];
    return out;
}

// --- the formulas ---

struct Indicator {
    const char* source;
    const Outputs& (*plain)(const std::deque<_KLINEDATA>&);
    std::vector<int> firstValid;  // of each output, to compare from
};

const Indicator kMa{"MA20:MA(CLOSE,20);", plainAverageOfClose<movingAverage, 20>, {19}};
const Indicator kEma{"E:EMA(CLOSE,12);", plainAverageOfClose<ema, 12>, {0}};
const Indicator kMacd{"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;", plainMacd,
                      {0, 0, 0}};
const Indicator kKdj{"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
                     plainKdj, {1, 2, 2}};

std::shared_ptr<CFormula> compileOrDie(const char* source) {
    CompileFailure failure;
    auto f = compileFormulaText(source, kIndicatorType, {}, failure);
    if (!f) {
        std::fprintf(stderr, "%s does not compile: error %d\n", source, failure.code);
        std::abort();
    }
    return f;
}

CFormulaRunner& runnerWithBars() {
    static CFormulaRunner* runner = [] {
        auto* r = new CFormulaRunner();
        r->setData(bars());
        return r;
    }();
    return *runner;
}

// Aborts the benchmark program when the formula and its loop disagree.
void checkAgreement(const Indicator& ind, CFormulaRunner& runner) {
    const Outputs& expected = ind.plain(bars());
    if (runner.resultCount() != static_cast<int>(expected.size())) {
        std::fprintf(stderr, "%s: %d outputs\n", ind.source, runner.resultCount());
        std::abort();
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const CDataArray& got = *runner.results().at(k).line->data;
        if (got.firstValid() != ind.firstValid[k]) {
            std::fprintf(stderr, "%s: output %zu valid from %d\n", ind.source, k, got.firstValid());
            std::abort();
        }
        for (int i = got.firstValid(); i < kBars; ++i) {
            const double a = got.values()[static_cast<std::size_t>(i)];
            const double e = expected[k][static_cast<std::size_t>(i)];
            if (!agrees(a, e)) {
                std::fprintf(stderr, "%s: output %zu bar %d: %.12g, loop %.12g\n", ind.source, k, i, a, e);
                std::abort();
            }
        }
    }
}

void runFormula(benchmark::State& state, const Indicator& ind) {
    CFormulaRunner& runner = runnerWithBars();
    const auto formula = compileOrDie(ind.source);
    if (const int error = runner.run(formula)) {
        std::fprintf(stderr, "%s: run error %d\n", ind.source, error);
        std::abort();
    }
    checkAgreement(ind, runner);
    for (auto _ : state) {
        benchmark::DoNotOptimize(runner.run(formula));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void runPlain(benchmark::State& state, const Indicator& ind) {
    const auto& b = bars();
    for (auto _ : state) {
        const Outputs& out = ind.plain(b);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

BENCHMARK_CAPTURE(runPlain, MA_C_20, kMa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, MA_C_20, kMa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, EMA_C_12, kEma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, EMA_C_12, kEma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, MACD_12_26_9, kMacd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, MACD_12_26_9, kMacd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, KDJ_9_3_3, kKdj)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, KDJ_9_3_3, kKdj)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksWithSteadyAllocator(argc, argv); }
