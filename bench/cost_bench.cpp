// The cost distribution over 10,000 daily bars: COST(50) and WINNER(CLOSE), each beside a
// reference measured in the same run, a plain loop that only spreads each bar's volume over the
// same price buckets (no decay of older chips, no reading).
#include "bench_main.h"
#include "formula_bench_support.h"

#include "library/cost_distribution.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <vector>

using namespace formula;

namespace {

constexpr int kBars = 10000;
constexpr double kCapital = 5e7;

const std::deque<_KLINEDATA>& bars() {
    // Closes within 2 .. 50, volumes of 1 to 5 million.
    static const std::deque<_KLINEDATA> data =
        formula_bench::randomWalkBars(kBars, 20240304, 2.0, 50.0, 1000000, 4000000);
    return data;
}

CDataArray closes() {
    CDataArray c(kBars);
    for (int i = 0; i < kBars; ++i) c.values()[i] = bars()[i].ShouPanJia;
    return c;
}

CDataArray constant(double v) {
    CDataArray c(kBars);
    c.fill(v);
    return c;
}

// The reference: each bar's volume spread evenly over the buckets from its low to its high,
// on the grid the calculator uses.
void plainBuckets(benchmark::State& state) {
    const auto& b = bars();
    double lowest = b.front().ZuiDiJia, highest = b.front().ZuiGaoJia;
    for (const _KLINEDATA& bar : b) {
        lowest = std::min(lowest, bar.ZuiDiJia);
        highest = std::max(highest, bar.ZuiGaoJia);
    }
    const double width = std::max((highest - lowest) / 499, static_cast<double>(0.01f));
    std::vector<double> buckets(501);
    std::vector<double> out(kBars);
    for (auto _ : state) {
        std::fill(buckets.begin(), buckets.end(), 0.0);
        for (int i = 0; i < kBars; ++i) {
            const int k = static_cast<int>((b[i].ZuiDiJia - lowest) / width + 0.5);
            const int n = std::clamp(static_cast<int>((b[i].ZuiGaoJia - b[i].ZuiDiJia) / width), 1, 501 - k);
            const double share = static_cast<double>(b[i].ChengJiaoLiang) / kCapital / n;
            for (int j = k; j < k + n; ++j) buckets[j] += share;
            out[i] = buckets[k];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void cost50(benchmark::State& state) {
    CostDistribution chips;
    const CDataArray percent = constant(50);
    const BarSetPtr set = BarSet::fromRecords(bars());
    std::vector<double> out(kBars);
    for (auto _ : state) {
        benchmark::DoNotOptimize(chips.cost(set->records(), kCapital, percent, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void winnerClose(benchmark::State& state) {
    CostDistribution chips;
    const CDataArray price = closes();
    const BarSetPtr set = BarSet::fromRecords(bars());
    std::vector<double> out(kBars);
    for (auto _ : state) {
        benchmark::DoNotOptimize(chips.winner(set->records(), kCapital, price, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

BENCHMARK(plainBuckets)->Name("Reference_SpreadVolume_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(cost50)->Name("COST_50_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(winnerClose)->Name("WINNER_CLOSE_10000")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksWithSteadyAllocator(argc, argv); }
