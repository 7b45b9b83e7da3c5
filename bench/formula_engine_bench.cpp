// Standard indicators written as formulas and run by the interpreter over 1,000,000 bars of a
// prepared bar set, each beside a tight loop over the set's plain column arrays that computes
// the same series in the same run. Before measuring, every formula's outputs are checked
// against its loop. Also the bar set's build from records and one appended bar, each beside
// the plain copy into arrays.
#include "bench_main.h"
#include "formula_bench_support.h"
#include "formula_job.h"

#include "formula/bar_set.h"
#include "formula/runner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

using namespace formula;
using formula_bench::agrees;

namespace {

constexpr int kBars = 1000000;
using Series = std::vector<double>;
using Outputs = std::vector<Series>;

const std::deque<_KLINEDATA>& records() {
    static const std::deque<_KLINEDATA> data = formula_bench::randomWalkBars(kBars, 20261213, 0.5, 500);
    return data;
}

const BarSet& barSet() {
    static const BarSetPtr set = BarSet::fromRecords(records());
    return *set;
}

// --- the tight loops over the columns ---
// They write into buffers kept from call to call, as the interpreter reuses the series of its
// earlier runs.

void ema(const double* x, std::size_t n, int period, double* y) {
    y[0] = x[0];
    for (std::size_t i = 1; i < n; ++i) y[i] = (y[i - 1] * (period - 1) + 2 * x[i]) / (period + 1);
}

// The mean of the last period values as a running sum.
void movingAverage(const double* x, std::size_t n, int period, double* y) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += x[i];
        if (i >= static_cast<std::size_t>(period)) sum -= x[i - static_cast<std::size_t>(period)];
        y[i] = sum / period;
    }
}

// The extreme of the last period values (fewer at the start): blocks of period values, the
// extreme of each block's tail from a backward pass written where each window ends, joined
// with the running extreme of the next block's head.
template <class Better>
void extreme(const double* x, std::size_t n, std::size_t period, Better better, double* y) {
    for (std::size_t block = 0; block < n; block += period) {
        const std::size_t last = std::min(n, block + period) - 1;
        double tail = x[last];
        for (std::size_t j = last + 1; j-- > block;) {
            if (better(x[j], tail)) tail = x[j];
            if (j + period - 1 < n) y[j + period - 1] = tail;
        }
    }
    for (std::size_t block = 0; block < n; block += period) {
        const std::size_t end = std::min(n, block + period);
        double head = x[block];
        for (std::size_t i = block; i < end; ++i) {
            if (better(x[i], head)) head = x[i];
            y[i] = (block == 0 || better(head, y[i])) ? head : y[i];
        }
    }
}

Outputs& outputs(Outputs& out, std::size_t count) {
    out.resize(count);
    for (Series& o : out) o.resize(kBars);
    return out;
}

const Outputs& plainMa(const BarSet& b) {
    static Outputs out;
    movingAverage(b.close(), kBars, 20, outputs(out, 1)[0].data());
    return out;
}

const Outputs& plainEma(const BarSet& b) {
    static Outputs out;
    ema(b.close(), kBars, 12, outputs(out, 1)[0].data());
    return out;
}

// MACD(12,26,9) in one pass: the two averages of the close and the average of their
// difference advance together, so that their divisions overlap.
const Outputs& plainMacd(const BarSet& b) {
    static Outputs out;
    outputs(out, 3);
    const double* c = b.close();
    double* dif = out[0].data();
    double* dea = out[1].data();
    double* macd = out[2].data();
    double fast = c[0], slow = c[0];
    double signal = fast - slow;
    dif[0] = dea[0] = signal;
    macd[0] = 0;
    for (std::size_t i = 1; i < kBars; ++i) {
        fast = (fast * 11 + 2 * c[i]) / 13;
        slow = (slow * 25 + 2 * c[i]) / 27;
        const double d = fast - slow;
        signal = (signal * 8 + 2 * d) / 10;
        dif[i] = d;
        dea[i] = signal;
        macd[i] = (d - signal) * 2;
    }
    return out;
}

// RSI(14): both smoothed moves in one pass.
const Outputs& plainRsi(const BarSet& b) {
    static Outputs out;
    double* y = outputs(out, 1)[0].data();
    const double* c = b.close();
    double up = std::max(c[1] - c[0], 0.0);
    double all = std::fabs(c[1] - c[0]);
    for (std::size_t i = 2; i < kBars; ++i) {
        const double d = c[i] - c[i - 1];
        up = (up * 13 + std::max(d, 0.0)) / 14;
        all = (all * 13 + std::fabs(d)) / 14;
        y[i] = (std::fabs(all) <= 1e-6 ? 0 : up / all) * 100;
    }
    return out;
}

// KDJ(9,3,3): the extremes by blocks, then RSV, K, D and J in one pass, D following K.
const Outputs& plainKdj(const BarSet& b) {
    static Series high(kBars), low(kBars);
    static Outputs out;
    outputs(out, 3);
    const double* c = b.close();
    extreme(b.low(), kBars, 9, [](double x, double y) { return x < y; }, low.data());
    extreme(b.high(), kBars, 9, [](double x, double y) { return x > y; }, high.data());
    double* k = out[0].data();
    double* d = out[1].data();
    double* j = out[2].data();
    const auto rsv = [&](std::size_t i) {
        const double range = high[i] - low[i];
        return std::fabs(range) <= 1e-6 ? 0 : (c[i] - low[i]) / range * 100;
    };
    double kv = rsv(0);
    k[0] = kv;
    kv = (kv * 2 + rsv(1)) / 3;
    double dv = kv;
    k[1] = d[1] = kv;
    j[1] = 3 * kv - 2 * dv;
    for (std::size_t i = 2; i < kBars; ++i) {
        kv = (kv * 2 + rsv(i)) / 3;
        dv = (dv * 2 + kv) / 3;
        k[i] = kv;
        d[i] = dv;
        j[i] = 3 * kv - 2 * dv;
    }
    return out;
}

// BOLL(20,2) in one pass: the window's sums of values and squares, taken from a value of the
// window and summed afresh every 20 bars so that they neither cancel nor drift.
const Outputs& plainBoll(const BarSet& b) {
    constexpr int n = 20;
    static Outputs out;
    outputs(out, 3);
    const double* c = b.close();
    for (std::size_t block = n - 1; block < kBars; block += n) {
        const double origin = c[block];
        double sum = 0, squares = 0;
        for (std::size_t j = block + 1 - n; j <= block; ++j) {
            sum += c[j] - origin;
            squares += (c[j] - origin) * (c[j] - origin);
        }
        const std::size_t end = std::min<std::size_t>(kBars, block + n);
        for (std::size_t i = block; i < end; ++i) {
            if (i > block) {
                const double leaving = c[i - n] - origin, entering = c[i] - origin;
                sum += entering - leaving;
                squares += entering * entering - leaving * leaving;
            }
            const double mean = origin + sum / n;
            const double sd = std::sqrt(std::max(0.0, squares - sum * sum / n) / (n - 1));
            out[0][i] = mean;
            out[1][i] = mean + 2 * sd;
            out[2][i] = mean - 2 * sd;
        }
    }
    return out;
}

const Outputs& plainHhv(const BarSet& b) {
    static Outputs out;
    extreme(b.high(), kBars, 20, [](double x, double y) { return x > y; }, outputs(out, 1)[0].data());
    return out;
}

// --- the formulas ---

struct Indicator {
    const char* source;
    const Outputs& (*plain)(const BarSet&);
    std::vector<int> firstValid;  // of each output, to compare from
};

const Indicator kMa{"MA20:MA(CLOSE,20);", plainMa, {19}};
const Indicator kEma{"E:EMA(CLOSE,12);", plainEma, {0}};
const Indicator kMacd{"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;", plainMacd,
                      {0, 0, 0}};
const Indicator kRsi{"LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),14,1)/SMA(ABS(CLOSE-LC),14,1)*100;", plainRsi, {2}};
const Indicator kKdj{"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
                     plainKdj, {1, 2, 2}};
const Indicator kBoll{"BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20);", plainBoll, {19, 19, 19}};
const Indicator kHhv{"H20:HHV(HIGH,20);", plainHhv, {0}};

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
        r->setBars(BarSet::fromRecords(records()));
        return r;
    }();
    return *runner;
}

// Aborts the benchmark program when the formula and its loop disagree.
void checkAgreement(const Indicator& ind, CFormulaRunner& runner) {
    const Outputs& expected = ind.plain(barSet());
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
    const BarSet& b = barSet();
    ind.plain(b);  // its buffers are made before the timing, as the runner's are
    for (auto _ : state) {
        const Outputs& out = ind.plain(b);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

// --- the bar set ---

// The set made from the records, beside gathering the six double columns into plain arrays.
void barSetFromRecords(benchmark::State& state) {
    const auto& r = records();
    for (auto _ : state) {
        BarSetPtr set = BarSet::fromRecords(r);
        benchmark::DoNotOptimize(set.get());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void plainColumnsFromRecords(benchmark::State& state) {
    const auto& r = records();
    static std::vector<_KLINEDATA> copy(kBars);
    static std::array<std::vector<double>, 6> columns;
    static std::vector<std::int64_t> times(kBars);
    for (auto& c : columns) c.resize(kBars);
    for (auto _ : state) {
        std::copy(r.begin(), r.end(), copy.begin());
        for (std::size_t i = 0; i < kBars; ++i) {
            const _KLINEDATA& bar = copy[i];
            times[i] = bar.ShiJian;
            columns[0][i] = bar.KaiPanJia;
            columns[1][i] = bar.ZuiGaoJia;
            columns[2][i] = bar.ZuiDiJia;
            columns[3][i] = bar.ShouPanJia;
            columns[4][i] = static_cast<double>(bar.ChengJiaoLiang);
            columns[5][i] = bar.ChengJiaoE;
        }
        benchmark::DoNotOptimize(columns[3].data());
        benchmark::DoNotOptimize(times.data());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

// One pushed bar appended to a set of 1,000,000 bars (a new set each time, within the room the
// set was made with), beside pushing it onto plain arrays with the same room.
constexpr int kAppends = 100000;

void barSetAppend(benchmark::State& state) {
    const _KLINEDATA bar = records().back();
    BarSetPtr set = BarSet::fromRecords(records());
    for (auto _ : state) {
        set = set->append(bar);
        benchmark::DoNotOptimize(set.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void plainAppend(benchmark::State& state) {
    const _KLINEDATA bar = records().back();
    const std::size_t room = kBars + kAppends;
    std::vector<_KLINEDATA> copy;
    copy.reserve(room);
    copy.assign(records().begin(), records().end());
    std::array<std::vector<double>, 6> columns;
    std::vector<std::int64_t> times;
    times.reserve(room);
    times.assign(kBars, 0);
    for (auto& c : columns) {
        c.reserve(room);
        c.assign(kBars, 0.0);
    }
    for (auto _ : state) {
        copy.push_back(bar);
        times.push_back(bar.ShiJian);
        columns[0].push_back(bar.KaiPanJia);
        columns[1].push_back(bar.ZuiGaoJia);
        columns[2].push_back(bar.ZuiDiJia);
        columns[3].push_back(bar.ShouPanJia);
        columns[4].push_back(static_cast<double>(bar.ChengJiaoLiang));
        columns[5].push_back(bar.ChengJiaoE);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(runPlain, MA_C_20, kMa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, MA_C_20, kMa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, EMA_C_12, kEma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, EMA_C_12, kEma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, MACD_12_26_9, kMacd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, MACD_12_26_9, kMacd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, RSI_14, kRsi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, RSI_14, kRsi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, KDJ_9_3_3, kKdj)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, KDJ_9_3_3, kKdj)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, BOLL_20_2, kBoll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, BOLL_20_2, kBoll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, HHV_H_20, kHhv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, HHV_H_20, kHhv)->Unit(benchmark::kMillisecond);
BENCHMARK(plainColumnsFromRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(barSetFromRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(plainAppend)->Iterations(kAppends);
BENCHMARK(barSetAppend)->Iterations(kAppends);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksWithSteadyAllocator(argc, argv); }
