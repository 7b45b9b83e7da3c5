// The cost distribution over 10,000 daily bars: COST(50) and WINNER(CLOSE), each beside a
// reference measured in the same run: plain loops over the bars' columns doing the whole job
// (the decay of the chips held, the spread of each bar's turnover, the reading).
#include "bench_main.h"
#include "formula_bench_support.h"

#include "library/cost_distribution.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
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

// The references: the whole job as plain loops over the bars' columns. Each bar lets the chips
// held decay by its turnover and spreads that turnover evenly over the buckets from its low to
// its high, on the same grid; then the reading: the price below which half the chips lie, or
// the share of the chips at or below the close.
struct PlainChips {
    PlainChips() {
        const auto& b = bars();
        lowest = b.front().ZuiDiJia;
        double highest = b.front().ZuiGaoJia;
        for (const _KLINEDATA& bar : b) {
            low.push_back(bar.ZuiDiJia);
            high.push_back(bar.ZuiGaoJia);
            close.push_back(bar.ShouPanJia);
            turnover.push_back(std::min(0.99, static_cast<double>(bar.ChengJiaoLiang) / kCapital));
            lowest = std::min(lowest, bar.ZuiDiJia);
            highest = std::max(highest, bar.ZuiGaoJia);
        }
        width = std::max((highest - lowest) / 499, 0.01);
        count = std::clamp(static_cast<int>((highest - lowest) / width) + 2, 2, 501);
        buckets.resize(static_cast<std::size_t>(count));
    }

    // Bar i into the buckets; the range of buckets holding chips and their total follow.
    void take(int i) {
        if (i > 0) {
            const double keep = 1 - turnover[i];
            for (int j = from; j <= to; ++j) buckets[j] *= keep;
            total *= keep;
        }
        const int k = std::clamp(static_cast<int>((low[i] - lowest) / width + 0.5), 0, count - 1);
        const int n = std::clamp(static_cast<int>((high[i] - low[i]) / width), 1, count - k);
        from = std::min(from, k);
        to = std::max(to, k + n - 1);
        const double share = turnover[i] / n;
        for (int j = k; j < k + n; ++j) buckets[j] += share;
        total += turnover[i];
    }

    void clear() {
        std::fill(buckets.begin(), buckets.end(), 0.0);
        from = count - 1;
        to = 0;
        total = 0;
    }

    std::vector<double> low, high, close, turnover, buckets;
    double lowest = 0, width = 0, total = 0;
    int count = 0, from = 0, to = 0;
};

void plainCost50(benchmark::State& state) {
    PlainChips chips;
    std::vector<double> out(kBars);
    for (auto _ : state) {
        chips.clear();
        for (int i = 0; i < kBars; ++i) {
            chips.take(i);
            const double target = chips.total / 2;
            double sum = 0;
            int b = chips.from;
            while (b < chips.to && sum + chips.buckets[b] <= target) sum += chips.buckets[b++];
            sum += chips.buckets[b];
            const double e = chips.buckets[b] < FLT_MIN ? 0 : (sum - target) / chips.buckets[b];
            out[i] = (b - e) * chips.width + chips.lowest;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void plainWinnerClose(benchmark::State& state) {
    PlainChips chips;
    std::vector<double> out(kBars);
    for (auto _ : state) {
        chips.clear();
        for (int i = 0; i < kBars; ++i) {
            chips.take(i);
            const int bucket = static_cast<int>((chips.close[i] - chips.lowest) / chips.width);
            if (bucket >= chips.to) {
                out[i] = 1;
                continue;
            }
            double sum = 0;
            for (int j = chips.from; j <= bucket; ++j) sum += chips.buckets[j];
            out[i] = std::min(0.9999, sum / chips.total);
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

BENCHMARK(plainCost50)->Name("Reference_COST_50_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(cost50)->Name("COST_50_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(plainWinnerClose)->Name("Reference_WINNER_CLOSE_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(winnerClose)->Name("WINNER_CLOSE_10000")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksWithSteadyAllocator(argc, argv); }
