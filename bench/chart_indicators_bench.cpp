// A chart's worth of system indicators (MA with four periods, VOL, MACD, KDJ, RSI, BOLL),
// taken from the build's sysFormula.dat and run by the interpreter over 10,000 daily bars,
// one runner per indicator as a chart keeps them; beside it the same nineteen series computed
// by tight C++ loops over the bars' columns in the same run. Before measuring, every line is checked against its
// loop.
#include "qv_build_paths.h"
#include "bench_main.h"
#include "formula_bench_support.h"

#include "archive.h"
#include "formula/bar_set.h"
#include "formula/formula_store.h"
#include "formula/runner.h"
#include "store_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace formula;

namespace {

constexpr int kBars = 10000;
constexpr const char* kChart[] = {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL"};

using Series = std::vector<double>;

const BarSequence& bars() {
    static const BarSequence data = formula_bench::randomWalkBars(kBars, 20240101);
    return data;
}

// The same bars as columns, made once as the runners' bar set is.
const BarSet& columns() {
    static const BarSetPtr set = BarSet::fromRecords(bars());
    return *set;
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

// The chart's lines in the order of the indicators and their outputs, computed by tight loops
// over the bar set's columns (read in place, as the runners read them). Buffers are kept from
// run to run, as the interpreter keeps its arrays.
class PlainChart {
public:
    void compute(const BarSet& b) {
        const std::size_t n = static_cast<std::size_t>(b.size());
        const double* c = b.close();
        const double* v = b.volume();
        for (Series* s : {&high_, &low_}) s->resize(n);
        lines_.resize(19);
        for (Line& line : lines_) line.values.resize(n);
        // MA: MA1..MA4
        const int periods[] = {5, 10, 20, 60};
        for (int k = 0; k < 4; ++k) movingAverage(c, n, periods[k], lines_[static_cast<std::size_t>(k)]);
        // VOL: VOLUME, MAVOL1, MAVOL2
        std::copy(v, v + n, lines_[4].values.begin());
        lines_[4].firstValid = 0;
        movingAverage(v, n, 5, lines_[5]);
        movingAverage(v, n, 10, lines_[6]);
        // MACD: DIF, DEA, MACD in one pass, each average as a·x + b·y
        formula_bench::macd(c, n, lines_[7].values.data(), lines_[8].values.data(), lines_[9].values.data());
        for (std::size_t k = 7; k <= 9; ++k) lines_[k].firstValid = 0;
        // KDJ: K, D, J over the 9-bar range (shorter at the start), in one pass after the extremes
        formula_bench::extreme(b.high(), n, 9, [](double x, double y) { return x > y; }, high_.data());
        formula_bench::extreme(b.low(), n, 9, [](double x, double y) { return x < y; }, low_.data());
        formula_bench::kdj(c, high_.data(), low_.data(), n, lines_[10].values.data(), lines_[11].values.data(),
                           lines_[12].values.data());
        lines_[10].firstValid = 1;
        lines_[11].firstValid = lines_[12].firstValid = 2;
        // RSI: RSI1..RSI3 in one pass from the second bar
        {
            const double rsiPeriods[] = {6, 12, 24};
            double up[3], all[3];
            for (int k = 0; k < 3; ++k) {
                up[k] = std::max(c[1] - c[0], 0.0);
                all[k] = std::fabs(c[1] - c[0]);
            }
            for (std::size_t j = 2; j < n; ++j) {
                const double move = c[j] - c[j - 1];
                const double rise = std::max(move, 0.0), size = std::fabs(move);
                for (std::size_t k = 0; k < 3; ++k) {
                    const double a = 1 / rsiPeriods[k];
                    up[k] = a * rise + (1 - a) * up[k];
                    all[k] = a * size + (1 - a) * all[k];
                    lines_[13 + k].values[j] = divided(up[k], all[k]) * 100;
                }
            }
            for (std::size_t k = 13; k <= 15; ++k) lines_[k].firstValid = 2;
        }
        // BOLL: BOLL, UB, LB over 20 bars, sample deviation, in one pass
        formula_bench::bollinger(c, n, 20, lines_[16].values.data(), lines_[17].values.data(),
                                 lines_[18].values.data());
        lines_[16].firstValid = lines_[17].firstValid = lines_[18].firstValid = 19;
    }

    const std::vector<Line>& lines() const { return lines_; }

private:
    // The interpreter's division: 0 for a divisor within 1e-6 of zero.
    static double divided(double a, double b) { return std::fabs(b) <= 1e-6 ? 0 : a / b; }

    // The mean of the last n values as a running sum, valid from bar n - 1.
    static void movingAverage(const double* x, std::size_t count, int n, Line& y) {
        double sum = 0;
        const auto window = static_cast<std::size_t>(n);
        for (std::size_t i = 0; i < count; ++i) {
            sum += x[i];
            if (i >= window) sum -= x[i - window];
            y.values[i] = sum / n;
        }
        y.firstValid = n - 1;
    }

    Series high_, low_;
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
    plain.compute(columns());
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
        plain.compute(columns());
        benchmark::DoNotOptimize(plain.lines().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

BENCHMARK(ChartLoops)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartFormulas)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
