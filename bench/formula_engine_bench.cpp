// Standard indicators written as formulas and run by the interpreter over 1,000,000 bars of a
// prepared bar set, each beside a tight loop over the set's plain column arrays that computes
// the same series in the same run. Before measuring, every formula's outputs are checked
// against its loop. For EMA and MACD also the same loop in the engine's own arithmetic as one
// chain, checked to give the formula's bits. Also the bar set's build from
// records, one appended bar and a new price for the newest bar while a reader holds the set
// before, each beside the same columns gathered into plain arrays; and RSI, KDJ and BOLL
// brought up to date after a new price for the newest bar, beside tight loops updating the
// newest bar alone; and the first run of a sum of 100,000 terms beside the loop adding them.
// MA, EMA and BOLL also run cold, as a chart's indicators do: the other indicators run between
// two runs of one, on each side its own.
#include "bench_main.h"
#include "formula_bench_support.h"
#include "formula_job.h"

#include "archive.h"

#include "formula/bar_set.h"
#include "formula/runner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace formula;
using formula_bench::agrees;

namespace {

constexpr int kBars = 1000000;
using Series = std::vector<double>;
using Outputs = std::vector<Series>;

const BarSequence& records() {
    static const BarSequence data = formula_bench::randomWalkBars(kBars, 20261213, 0.5, 500);
    return data;
}

const BarSetPtr& sharedBarSet() {
    static const BarSetPtr set = BarSet::fromRecords(records());
    return set;
}

const BarSet& barSet() { return *sharedBarSet(); }

// --- the tight loops over the columns ---
// They write into buffers kept from call to call, as the interpreter reuses the series of its
// earlier runs.

// y = a·x + (1 - a)·y with a = 2 / (period + 1): two multiplications and an addition per bar.
void ema(const double* x, std::size_t n, int period, double* y) {
    const double a = 2.0 / (period + 1), b = 1 - a;
    y[0] = x[0];
    for (std::size_t i = 1; i < n; ++i) y[i] = a * x[i] + b * y[i - 1];
}

// The engine's own form of the same recurrence, y = (y·(n - 1) + 2·x) / (n + 1), which it keeps
// so that its results stay what they are, as one chain: the division lies on the chain from bar
// to bar. Not a reference: the form's cost as one chain, beside which the engine runs a long
// series in stretches side by side.
void emaDivisionForm(const double* x, std::size_t n, int period, double* y) {
    y[0] = x[0];
    for (std::size_t i = 1; i < n; ++i) y[i] = (y[i - 1] * (period - 1) + x[i] * 2) / (period + 1);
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

const Outputs& emaFloor(const BarSet& b) {
    static Outputs out;
    emaDivisionForm(b.close(), kBars, 12, outputs(out, 1)[0].data());
    return out;
}

// MACD(12,26,9) in one pass with the averages in the engine's form, one chain each.
const Outputs& macdFloor(const BarSet& b) {
    static Outputs out;
    double* dif = outputs(out, 3)[0].data();
    double* dea = out[1].data();
    double* bar = out[2].data();
    const double* c = b.close();
    double fast = c[0], slow = c[0], signal = 0;
    dif[0] = dea[0] = bar[0] = 0;
    for (std::size_t i = 1; i < kBars; ++i) {
        fast = (fast * 11 + c[i] * 2) / 13;
        slow = (slow * 25 + c[i] * 2) / 27;
        const double d = fast - slow;
        signal = (signal * 8 + d * 2) / 10;
        dif[i] = d;
        dea[i] = signal;
        bar[i] = (d - signal) * 2;
    }
    return out;
}

const Outputs& plainMacd(const BarSet& b) {
    static Outputs out;
    outputs(out, 3);
    formula_bench::macd(b.close(), kBars, out[0].data(), out[1].data(), out[2].data());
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
        up = (1.0 / 14) * std::max(d, 0.0) + (13.0 / 14) * up;
        all = (1.0 / 14) * std::fabs(d) + (13.0 / 14) * all;
        y[i] = (std::fabs(all) <= 1e-6 ? 0 : up / all) * 100;
    }
    return out;
}

// KDJ(9,3,3): the extremes by blocks, then RSV, K, D and J in one pass.
const Outputs& plainKdj(const BarSet& b) {
    static Series high(kBars), low(kBars);
    static Outputs out;
    outputs(out, 3);
    formula_bench::extreme(b.low(), kBars, 9, [](double x, double y) { return x < y; }, low.data());
    formula_bench::extreme(b.high(), kBars, 9, [](double x, double y) { return x > y; }, high.data());
    formula_bench::kdj(b.close(), high.data(), low.data(), kBars, out[0].data(), out[1].data(), out[2].data());
    return out;
}

const Outputs& plainBoll(const BarSet& b) {
    static Outputs out;
    outputs(out, 3);
    formula_bench::bollinger(b.close(), kBars, 20, out[0].data(), out[1].data(), out[2].data());
    return out;
}

const Outputs& plainHhv(const BarSet& b) {
    static Outputs out;
    formula_bench::extreme(b.high(), kBars, 20, [](double x, double y) { return x > y; }, outputs(out, 1)[0].data());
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

// The formula as a chart runs it: compiled, written to a formula file and read back (a formula
// edited since the program started is attached anew on every run).
std::shared_ptr<CFormula> compileOrDie(const char* source) {
    CompileFailure failure;
    auto f = compileFormulaText(source, kIndicatorType, {}, failure);
    if (!f) {
        std::fprintf(stderr, "%s does not compile: error %d\n", source, failure.code);
        std::abort();
    }
    ArchiveWriter out;
    f->save(out, 0);
    ArchiveReader in(out.data());
    std::shared_ptr<CFormula> stored = makeFormula(kIndicatorType);
    stored->load(in, 0);
    return stored;
}

CFormulaRunner& runnerWithBars() {
    static CFormulaRunner* runner = [] {
        auto* r = new CFormulaRunner();
        r->setBars(BarSet::fromRecords(records()));
        return r;
    }();
    return *runner;
}

// Runs the formula once and aborts the benchmark program when its outputs and the loop's
// differ beyond what same allows.
std::shared_ptr<CFormula> runAndCompare(const Indicator& ind, CFormulaRunner& runner, const Outputs& expected,
                                        bool (*same)(double formula, double loop)) {
    const auto formula = compileOrDie(ind.source);
    if (const int error = runner.run(formula)) {
        std::fprintf(stderr, "%s: run error %d\n", ind.source, error);
        std::abort();
    }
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
            if (!same(a, e)) {
                std::fprintf(stderr, "%s: output %zu bar %d: %.17g, loop %.17g\n", ind.source, k, i, a, e);
                std::abort();
            }
        }
    }
    return formula;
}

void runFormula(benchmark::State& state, const Indicator& ind) {
    CFormulaRunner& runner = runnerWithBars();
    const auto formula = runAndCompare(ind, runner, ind.plain(barSet()), agrees);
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

// The loop of a formula in the engine's arithmetic, after checking that it gives the formula's
// results to the bit.
void runFloor(benchmark::State& state, const Outputs& (*floor)(const BarSet&), const Indicator& ind) {
    runAndCompare(ind, runnerWithBars(), floor(barSet()), [](double formula, double loop) { return formula == loop; });
    runPlain(state, Indicator{ind.source, floor, ind.firstValid});
}

// --- cold runs ---
// A chart runs its indicators again one after the other on every change of its data, so that
// between two runs of one indicator the others have run and taken the caches. Each side runs
// the seven indicators in turn, each with what it keeps from run to run (the engine a runner
// per indicator, the loops their own output arrays), and times one of them: its memory is as
// cold as the other six left it.

const std::array<const Indicator*, 7> kChartCycle{&kMa, &kEma, &kMacd, &kRsi, &kKdj, &kBoll, &kHhv};
constexpr int kColdRuns = 40;

std::size_t placeInCycle(const Indicator& ind) {
    return static_cast<std::size_t>(std::find(kChartCycle.begin(), kChartCycle.end(), &ind) - kChartCycle.begin());
}

// The runners of the seven formulas over the loops' bar set, as a chart's indicators share its
// set; each formula checked against its loop once.
struct ChartRunners {
    ChartRunners() {
        for (const Indicator* ind : kChartCycle) {
            runners.push_back(std::make_unique<CFormulaRunner>());
            runners.back()->setBars(sharedBarSet());
            formulas.push_back(runAndCompare(*ind, *runners.back(), ind->plain(barSet()), agrees));
        }
    }
    int run(std::size_t k) { return runners[k]->run(formulas[k]); }

    std::vector<std::unique_ptr<CFormulaRunner>> runners;
    std::vector<std::shared_ptr<CFormula>> formulas;
};

// Runs the others of the cycle after k, untimed, before each timed run of k.
template <class RunOne>
void runCold(benchmark::State& state, std::size_t k, RunOne runOne) {
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t step = 1; step < kChartCycle.size(); ++step) runOne((k + step) % kChartCycle.size());
        state.ResumeTiming();
        runOne(k);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void coldFormula(benchmark::State& state, const Indicator& ind) {
    static ChartRunners chart;
    runCold(state, placeInCycle(ind), [](std::size_t k) {
        benchmark::DoNotOptimize(chart.run(k));
        benchmark::ClobberMemory();
    });
}

void coldPlain(benchmark::State& state, const Indicator& ind) {
    const BarSet& b = barSet();
    for (const Indicator* each : kChartCycle) each->plain(b);
    runCold(state, placeInCycle(ind), [&b](std::size_t k) {
        benchmark::DoNotOptimize(kChartCycle[k]->plain(b).data());
        benchmark::ClobberMemory();
    });
}

// --- the bar set ---

// Plain columns as a skilled hand keeps bars for formulas: the time and the eight double
// columns a formula reads (open, high, low, close, volume, amount, advances, declines).
constexpr std::size_t kPlainColumns = 8;
using PlainColumnSet = std::array<std::vector<double>, kPlainColumns>;

inline void putColumns(const _KLINEDATA& bar, std::size_t i, std::int64_t* times, double* const* columns) {
    times[i] = bar.ShiJian;
    columns[0][i] = bar.KaiPanJia;
    columns[1][i] = bar.ZuiGaoJia;
    columns[2][i] = bar.ZuiDiJia;
    columns[3][i] = bar.ShouPanJia;
    columns[4][i] = static_cast<double>(bar.ChengJiaoLiang);
    columns[5][i] = bar.ChengJiaoE;
    columns[6][i] = static_cast<double>(bar.ShangZhangJiaShu);
    columns[7][i] = static_cast<double>(bar.XiaDieJiaShu);
}

// One pass over the records into the columns.
template <class Records>
void gatherColumns(Records bars, std::size_t n, std::int64_t* times, double* const* columns) {
    for (std::size_t i = 0; i < n; ++i, ++bars) putColumns(*bars, i, times, columns);
}

// The set made from the records (fresh storage, with room for pushes written once), beside a
// one-pass build of the same columns into fresh arrays with the same room written: the same
// job. And the same pass into arrays allocated once, which leaves out the allocation and the
// room. Both sides build once before measuring, so that both start from a heap that has served
// blocks of this size: glibc's allocator, with the defaults the program runs with, maps such a
// block afresh until it has freed one, and takes them from its heap after.
void barSetFromRecords(benchmark::State& state) {
    const auto& r = records();
    BarSet::fromRecords(r);
    for (auto _ : state) {
        BarSetPtr set = BarSet::fromRecords(r);
        benchmark::DoNotOptimize(set.get());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void plainColumnsFromRecords(benchmark::State& state) {
    const auto& r = records();
    const std::size_t room = roomForPushes(kBars);
    const auto build = [&] {
        std::unique_ptr<std::int64_t[]> times(new std::int64_t[room]);
        std::array<std::unique_ptr<double[]>, kPlainColumns> owned;
        std::array<double*, kPlainColumns> columns;
        for (std::size_t c = 0; c < kPlainColumns; ++c) {
            owned[c].reset(new double[room]);
            columns[c] = owned[c].get();
            std::fill(columns[c] + kBars, columns[c] + room, 0.0);
        }
        std::fill(times.get() + kBars, times.get() + room, 0);
        gatherColumns(r.begin(), kBars, times.get(), columns.data());
        benchmark::DoNotOptimize(columns[3]);
        benchmark::DoNotOptimize(times.get());
    };
    build();
    for (auto _ : state) build();
    state.SetItemsProcessed(state.iterations() * kBars);
}

void plainColumnsFromRecordsIntoKeptArrays(benchmark::State& state) {
    const auto& r = records();
    static std::vector<std::int64_t> times(kBars);
    static PlainColumnSet kept;
    std::array<double*, kPlainColumns> columns;
    for (std::size_t c = 0; c < kPlainColumns; ++c) {
        kept[c].resize(kBars);
        columns[c] = kept[c].data();
    }
    for (auto _ : state) {
        gatherColumns(r.begin(), kBars, times.data(), columns.data());
        benchmark::DoNotOptimize(columns[3]);
        benchmark::DoNotOptimize(times.data());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

// One pushed bar appended to a set of 1,000,000 bars (a new set each time, within the room the
// set was made with), beside pushing it onto plain columns whose room was written when it was
// reserved, as the set's was.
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

// Room for n elements, written once, the size kept.
template <class T>
void reserveWritten(std::vector<T>& items, std::size_t n) {
    const std::size_t size = items.size();
    items.reserve(n);
    items.resize(n);
    items.resize(size);
}

void plainAppend(benchmark::State& state) {
    const _KLINEDATA bar = records().back();
    const std::size_t room = kBars + kAppends;
    PlainColumnSet columns;
    std::vector<std::int64_t> times(kBars, 0);
    reserveWritten(times, room);
    for (auto& c : columns) {
        c.assign(kBars, 0.0);
        reserveWritten(c, room);
    }
    for (auto _ : state) {
        times.push_back(bar.ShiJian);
        columns[0].push_back(bar.KaiPanJia);
        columns[1].push_back(bar.ZuiGaoJia);
        columns[2].push_back(bar.ZuiDiJia);
        columns[3].push_back(bar.ShouPanJia);
        columns[4].push_back(static_cast<double>(bar.ChengJiaoLiang));
        columns[5].push_back(bar.ChengJiaoE);
        columns[6].push_back(static_cast<double>(bar.ShangZhangJiaShu));
        columns[7].push_back(static_cast<double>(bar.XiaDieJiaShu));
        benchmark::DoNotOptimize(columns[3].data());
    }
    state.SetItemsProcessed(state.iterations());
}

// A new price for the newest of a chart's 10,000 bars while a reader still holds the set of the
// push before (a runner on another thread reading it), beside replacing the newest bar of plain
// columns.
constexpr std::size_t kChartBars = 10000;

void barSetReplaceBehindAReader(benchmark::State& state) {
    const std::vector<_KLINEDATA> bars(records().begin(), records().begin() + kChartBars);
    _KLINEDATA bar = bars.back();
    std::deque<BarSetPtr> held{BarSet::fromRecords(bars.data(), bars.size())};
    const auto push = [&] {
        bar.ShouPanJia += 0.01;
        held.push_back(held.back()->replaceNewest(bar));
        if (held.size() > 2) held.pop_front();
    };
    // The storages of a line of pushes are made by its first pushes.
    for (int i = 0; i < 4; ++i) push();
    for (auto _ : state) {
        push();
        benchmark::DoNotOptimize(held.back().get());
    }
    state.SetItemsProcessed(state.iterations());
}

void plainReplace(benchmark::State& state) {
    _KLINEDATA bar = records()[kChartBars - 1];
    PlainColumnSet kept;
    std::array<double*, kPlainColumns> columns;
    for (std::size_t c = 0; c < kPlainColumns; ++c) {
        kept[c].assign(kChartBars, 0.0);
        columns[c] = kept[c].data();
    }
    std::vector<std::int64_t> times(kChartBars, 0);
    const std::size_t last = kChartBars - 1;
    for (auto _ : state) {
        bar.ShouPanJia += 0.01;
        putColumns(bar, last, times.data(), columns.data());
        benchmark::DoNotOptimize(columns[3]);
    }
    state.SetItemsProcessed(state.iterations());
}

// --- a pushed newest bar ---
// The newest bar of the 1,000,000-bar set replaced by one with a new close, over and over, and
// the formula run again: the runner brings its lines up to date from its state before the
// newest bar. Beside tight loops updating the newest bar alone from the values at the bar
// before, kept in plain arrays, after writing the new close into the column.

// A new close for the newest bar, alternating between two prices.
double pushedClose(std::size_t push) { return barSet().close()[kBars - 1] + (push % 2 ? 0.01 : 0.02); }

void pushFormula(benchmark::State& state, const Indicator& ind) {
    CFormulaRunner runner;
    BarSetPtr bars = BarSet::fromRecords(records());
    runner.setBars(bars);
    const auto formula = runAndCompare(ind, runner, ind.plain(*bars), agrees);
    _KLINEDATA newest = records().back();
    std::size_t push = 0;
    const auto pushAndRun = [&] {
        newest.ShouPanJia = pushedClose(push++);
        bars = bars->replaceNewest(newest);
        runner.setBars(bars);
        return runner.run(formula);
    };
    // The first pushes make the runner's series and the bar set's second storage, once.
    for (int warm = 0; warm < 3; ++warm) pushAndRun();
    bool resumed = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pushAndRun());
        resumed = resumed && runner.lastRunResumed();
    }
    if (!resumed) state.SkipWithError("a push ran the formula whole");
}

// The plain columns and the outputs of the plain loop over them, with the newest bar replaced.
struct PlainPush {
    explicit PlainPush(const Indicator& ind)
        : high(barSet().high(), barSet().high() + kBars), low(barSet().low(), barSet().low() + kBars),
          close(barSet().close(), barSet().close() + kBars), out(ind.plain(barSet())) {}
    Series high, low, close;
    Outputs out;
};

// SMA(x, n, 1) at the newest bar from its value at the bar before.
double smaStep(double before, double x, int n) { return (before * (n - 1) + x) / n; }

void pushPlainRsi(PlainPush& p) {
    // The smoothed moves at the bar before, kept as the loop left them.
    static const std::array<double, 2> before = [&] {
        const double* c = p.close.data();
        double up = std::max(c[1] - c[0], 0.0), all = std::fabs(c[1] - c[0]);
        for (int i = 2; i < kBars - 1; ++i) {
            up = smaStep(up, std::max(c[i] - c[i - 1], 0.0), 14);
            all = smaStep(all, std::fabs(c[i] - c[i - 1]), 14);
        }
        return std::array<double, 2>{up, all};
    }();
    const double d = p.close[kBars - 1] - p.close[kBars - 2];
    const double all = smaStep(before[1], std::fabs(d), 14);
    p.out[0][kBars - 1] = (std::fabs(all) <= 1e-6 ? 0 : smaStep(before[0], std::max(d, 0.0), 14) / all) * 100;
}

void pushPlainKdj(PlainPush& p) {
    const int i = kBars - 1;
    double highest = p.high[i], lowest = p.low[i];
    for (int j = i - 8; j < i; ++j) {
        highest = std::max(highest, p.high[static_cast<std::size_t>(j)]);
        lowest = std::min(lowest, p.low[static_cast<std::size_t>(j)]);
    }
    const double rsv = (p.close[i] - lowest) / (highest - lowest) * 100;
    const double k = smaStep(p.out[0][i - 1], rsv, 3);
    const double d = smaStep(p.out[1][i - 1], k, 3);
    p.out[0][i] = k;
    p.out[1][i] = d;
    p.out[2][i] = 3 * k - 2 * d;
}

void pushPlainBoll(PlainPush& p) {
    const double* c = p.close.data() + kBars - 20;
    double sum = 0;
    for (int j = 0; j < 20; ++j) sum += c[j];
    const double mean = sum / 20;
    double squares = 0;
    for (int j = 0; j < 20; ++j) squares += (c[j] - mean) * (c[j] - mean);
    const double band = 2 * std::sqrt(squares / 19);
    p.out[0][kBars - 1] = mean;
    p.out[1][kBars - 1] = mean + band;
    p.out[2][kBars - 1] = mean - band;
}

void pushPlain(benchmark::State& state, const Indicator& ind, void (*update)(PlainPush&)) {
    PlainPush p(ind);
    std::size_t push = 0;
    for (auto _ : state) {
        p.close[kBars - 1] = pushedClose(push++);
        update(p);
        benchmark::DoNotOptimize(p.out[0].data());
        benchmark::ClobberMemory();
    }
}

// --- the first run of a formula of 100,000 terms ---
// S:C+C+...+C over 250 bars, run by a runner that did not run it last: each run reads the code
// for resumed pushes (a reading that once looked over every earlier series at each term), checks
// it and runs it. Beside it, the tight loop that adds the same 100,000 closes at every bar.

constexpr int kLongSumTerms = 100000;
constexpr int kLongSumBars = 250;

const BarSequence& longSumRecords() {
    static const BarSequence few(records().begin(), records().begin() + kLongSumBars);
    return few;
}

void plainLongSumInto(const double* c, double* y) {
    for (int i = 0; i < kLongSumBars; ++i) {
        double sum = c[i];
        for (int k = 1; k < kLongSumTerms; ++k) sum += c[i];
        y[i] = sum;
    }
}

void plainLongSum(benchmark::State& state) {
    std::vector<double> close;
    for (const _KLINEDATA& bar : longSumRecords()) close.push_back(bar.ShouPanJia);
    std::vector<double> sums(kLongSumBars);
    for (auto _ : state) {
        plainLongSumInto(close.data(), sums.data());
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
}

void firstRunOfALongSum(benchmark::State& state) {
    std::string source = "S:C";
    for (int k = 1; k < kLongSumTerms; ++k) source += "+C";
    source += ";";
    // As typed or previewed: too long for the store to pack, and read anew at every run.
    CompileFailure failure;
    const std::shared_ptr<CFormula> formula = compileFormulaText(source.c_str(), kIndicatorType, {}, failure);
    if (!formula) {
        std::fprintf(stderr, "the long sum does not compile: error %d\n", failure.code);
        std::abort();
    }
    CFormulaRunner runner;
    runner.setTimeBudget(std::chrono::hours(1));
    const BarSetPtr bars = BarSet::fromRecords(longSumRecords());
    runner.setBars(bars);
    std::vector<double> sums(kLongSumBars);
    plainLongSumInto(bars->column(BarColumn::Close), sums.data());
    if (runner.run(formula) != 0 || runner.resultCount() != 1 ||
        runner.results().at(0).line->data->values()[kLongSumBars - 1] != sums[kLongSumBars - 1]) {
        std::fprintf(stderr, "the long sum does not run as the loop adds\n");
        std::abort();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(runner.run(formula));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(plainLongSum)->Unit(benchmark::kMillisecond);
BENCHMARK(firstRunOfALongSum)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, MA_C_20, kMa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, MA_C_20, kMa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, EMA_C_12, kEma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, EMA_C_12, kEma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFloor, EMA_C_12_division_floor, emaFloor, kEma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, MACD_12_26_9, kMacd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, MACD_12_26_9, kMacd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFloor, MACD_12_26_9_division_floor, macdFloor, kMacd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, RSI_14, kRsi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, RSI_14, kRsi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, KDJ_9_3_3, kKdj)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, KDJ_9_3_3, kKdj)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, BOLL_20_2, kBoll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, BOLL_20_2, kBoll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runPlain, HHV_H_20, kHhv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFormula, HHV_H_20, kHhv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldPlain, MA_C_20, kMa)->Iterations(kColdRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldFormula, MA_C_20, kMa)->Iterations(kColdRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldPlain, EMA_C_12, kEma)->Iterations(kColdRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldFormula, EMA_C_12, kEma)->Iterations(kColdRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldPlain, BOLL_20_2, kBoll)->Iterations(kColdRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldFormula, BOLL_20_2, kBoll)->Iterations(kColdRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(plainColumnsFromRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(barSetFromRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(plainColumnsFromRecordsIntoKeptArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(plainAppend)->Iterations(kAppends);
BENCHMARK(barSetAppend)->Iterations(kAppends);
BENCHMARK(plainReplace)->Iterations(1000);
BENCHMARK(barSetReplaceBehindAReader)->Iterations(1000);
BENCHMARK_CAPTURE(pushPlain, RSI_14_newest_bar, kRsi, pushPlainRsi)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pushFormula, RSI_14_newest_bar, kRsi)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pushPlain, KDJ_9_3_3_newest_bar, kKdj, pushPlainKdj)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pushFormula, KDJ_9_3_3_newest_bar, kKdj)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pushPlain, BOLL_20_2_newest_bar, kBoll, pushPlainBoll)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pushFormula, BOLL_20_2_newest_bar, kBoll)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
