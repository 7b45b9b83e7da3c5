// A chart's worth of system indicators (MA with four periods, VOL, MACD, KDJ, RSI, BOLL),
// taken from the build's sysFormula.dat and run by the interpreter over 10,000 daily bars,
// one runner per indicator as a chart keeps them; beside it the same eighteen series computed
// by plain C++ loops in the same run. Before measuring, every line is checked against its
// loop.
#include "bench_main.h"
#include "formula_bench_support.h"

#include "archive.h"
#include "formula/formula_store.h"
#include "formula/runner.h"
#include "store_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace formula;

namespace {

constexpr int kBars = 10000;
constexpr const char* kChart[] = {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL"};

using Series = std::vector<double>;

const std::deque<_KLINEDATA>& bars() {
    static const std::deque<_KLINEDATA> data = formula_bench::randomWalkBars(kBars, 20240101);
    return data;
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "chart_indicators_bench: %s\n", what.c_str());
    std::abort();
}

// --- the plain loops: the system definitions of the six indicators with their defaults ---

struct Line {
    Series values;
    int firstValid = 0;
};

// The chart's lines in the order of the indicators and their outputs. Buffers are kept
// from run to run, as the interpreter keeps its arrays.
class PlainChart {
public:
    void compute(const std::deque<_KLINEDATA>& b) {
        const std::size_t n = b.size();
        for (Series* s : {&c_, &h_, &l_, &v_, &t0_, &t1_, &t2_}) s->resize(n);
        lines_.resize(19);
        for (Line& line : lines_) line.values.resize(n);
        std::size_t i = 0;
        for (const _KLINEDATA& bar : b) {
            c_[i] = bar.ShouPanJia;
            h_[i] = bar.ZuiGaoJia;
            l_[i] = bar.ZuiDiJia;
            v_[i] = static_cast<double>(bar.ChengJiaoLiang);
            ++i;
        }
        // MA: MA1..MA4
        const int periods[] = {5, 10, 20, 60};
        for (int k = 0; k < 4; ++k) movingAverage(c_, periods[k], lines_[k]);
        // VOL: VOLUME, MAVOL1, MAVOL2
        lines_[4].values = v_;
        lines_[4].firstValid = 0;
        movingAverage(v_, 5, lines_[5]);
        movingAverage(v_, 10, lines_[6]);
        // MACD: DIF, DEA, MACD
        formula_bench::ema(c_, 12, t0_);
        formula_bench::ema(c_, 26, t1_);
        for (std::size_t j = 0; j < n; ++j) lines_[7].values[j] = t0_[j] - t1_[j];
        formula_bench::ema(lines_[7].values, 9, lines_[8].values);
        for (std::size_t j = 0; j < n; ++j) lines_[9].values[j] = (lines_[7].values[j] - lines_[8].values[j]) * 2;
        for (int k = 7; k <= 9; ++k) lines_[k].firstValid = 0;
        // KDJ: K, D, J over the 9-bar range (shorter at the start)
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t from = j >= 8 ? j - 8 : 0;
            const double high = *std::max_element(h_.begin() + from, h_.begin() + j + 1);
            const double low = *std::min_element(l_.begin() + from, l_.begin() + j + 1);
            t2_[j] = divided(c_[j] - low, high - low) * 100;
        }
        sma(t2_, 3, 0, lines_[10]);
        sma(lines_[10].values, 3, 1, lines_[11]);
        for (std::size_t j = 0; j < n; ++j) lines_[12].values[j] = 3 * lines_[10].values[j] - 2 * lines_[11].values[j];
        lines_[12].firstValid = 2;
        // RSI: RSI1..RSI3 from the second bar
        for (std::size_t j = 1; j < n; ++j) {
            t0_[j] = std::max(c_[j] - c_[j - 1], 0.0);
            t1_[j] = std::fabs(c_[j] - c_[j - 1]);
        }
        const int rsiPeriods[] = {6, 12, 24};
        for (int k = 0; k < 3; ++k) {
            Line up, all;
            up.values.resize(n);
            all.values.resize(n);
            sma(t0_, rsiPeriods[k], 1, up);
            sma(t1_, rsiPeriods[k], 1, all);
            Line& rsi = lines_[13 + k];
            for (std::size_t j = 2; j < n; ++j) rsi.values[j] = divided(up.values[j], all.values[j]) * 100;
            rsi.firstValid = 2;
        }
        // BOLL: BOLL, UB, LB over 20 bars, sample deviation
        movingAverage(c_, 20, lines_[16]);
        for (std::size_t j = 19; j < n; ++j) {
            const double mean = std::accumulate(c_.begin() + (j - 19), c_.begin() + j + 1, 0.0) / 20;
            double squares = 0;
            for (std::size_t k = j - 19; k <= j; ++k) squares += (c_[k] - mean) * (c_[k] - mean);
            const double sd = std::sqrt(squares / 19);
            lines_[17].values[j] = lines_[16].values[j] + 2 * sd;
            lines_[18].values[j] = lines_[16].values[j] - 2 * sd;
        }
        lines_[17].firstValid = lines_[18].firstValid = 19;
    }

    const std::vector<Line>& lines() const { return lines_; }

private:
    // The interpreter's division: 0 for a divisor within 1e-6 of zero.
    static double divided(double a, double b) { return std::fabs(b) <= 1e-6 ? 0 : a / b; }

    static void movingAverage(const Series& x, int n, Line& y) {
        formula_bench::movingAverage(x, n, y.values);
        y.firstValid = n - 1;
    }

    // SMA(X,N,M) of a series valid from bar from: written from there, reported valid one later.
    static void sma(const Series& x, int n, int from, Line& y) {
        const std::size_t s = static_cast<std::size_t>(from);
        y.values[s] = x[s];
        for (std::size_t i = s + 1; i < x.size(); ++i) y.values[i] = (y.values[i - 1] * (n - 1) + x[i]) / n;
        y.firstValid = from + 1;
    }

    Series c_, h_, l_, v_, t0_, t1_, t2_;
    std::vector<Line> lines_;
};

// --- the formulas of the system file ---

struct ChartFormula {
    std::shared_ptr<CFormula> formula;
    std::unique_ptr<CFormulaRunner> runner;
};

std::vector<ChartFormula>& chart() {
    static std::vector<ChartFormula> formulas = [] {
        std::ifstream in(QV_SYSTEM_FORMULA_FILE, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::uint32_t constant = 0;
        if (bytes.size() < kArchiveHeaderBytes + sizeof constant) die(std::string("cannot read ") + QV_SYSTEM_FORMULA_FILE);
        std::memcpy(&constant, bytes.data() + kArchiveHeaderBytes, sizeof constant);
        // Read without the store's start-up load, so no common file is written at exit.
        static CFormulaMgr store({}, constant);
        std::string error;
        if (!StoreFiles(constant).parseFormulaFile(store, bytes, error)) die(error);
        std::vector<ChartFormula> out;
        for (const char* name : kChart) {
            ChartFormula f{store.findFormula(name), std::make_unique<CFormulaRunner>()};
            if (!f.formula) die(std::string(name) + " is not in the system file");
            f.runner->setData(bars());
            out.push_back(std::move(f));
        }
        return out;
    }();
    return formulas;
}

void runChart() {
    for (ChartFormula& f : chart()) {
        if (const int error = f.runner->run(f.formula)) die(f.formula->getName() + ": run error " + std::to_string(error));
    }
}

// Aborts when a line of the formulas and its loop disagree.
void checkAgreement() {
    runChart();
    PlainChart plain;
    plain.compute(bars());
    std::size_t k = 0;
    for (const ChartFormula& f : chart()) {
        for (const FormulaResult& result : f.runner->results()) {
            if (k >= plain.lines().size()) die("more lines than the loops compute");
            const Line& expected = plain.lines()[k];
            const CDataArray& got = *result.line->data;
            const std::string where = f.formula->getName() + " line " + result.line->name;
            if (got.firstValid() != expected.firstValid)
                die(where + " valid from " + std::to_string(got.firstValid()) + ", loop " + std::to_string(expected.firstValid));
            for (int i = got.firstValid(); i < kBars; ++i) {
                const double a = got.values()[static_cast<std::size_t>(i)];
                const double e = expected.values[static_cast<std::size_t>(i)];
                if (!formula_bench::agrees(a, e))
                    die(where + " bar " + std::to_string(i) + ": " + std::to_string(a) + ", loop " + std::to_string(e));
            }
            ++k;
        }
    }
    if (k != plain.lines().size()) die("the formulas gave " + std::to_string(k) + " lines");
}

void ChartFormulas(benchmark::State& state) {
    checkAgreement();
    for (auto _ : state) {
        runChart();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void ChartLoops(benchmark::State& state) {
    PlainChart plain;
    for (auto _ : state) {
        plain.compute(bars());
        benchmark::DoNotOptimize(plain.lines().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

BENCHMARK(ChartLoops)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartFormulas)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksWithSteadyAllocator(argc, argv); }
