// The cost distribution over 10,000 daily bars: COST(50) and WINNER(CLOSE), each beside a
// reference measured in the same run: plain loops over the bars' columns doing the whole job
// (the decay of the chips held, the spread of each bar's turnover, the reading) by the same
// algorithm, written plainly: the decay kept as one factor, the buckets' sums by a Fenwick tree.
// Beside them the plain loops that decay every bucket and sum the buckets one by one, the
// algorithm the figures are checked against. Before measuring, the outputs of all three are
// compared; how far they part is reported (max_rel_diff: the largest difference relative to the
// value, over all bars).
#include "bench_main.h"
#include "formula_bench_support.h"

#include "library/cost_distribution.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <vector>

using namespace formula;

namespace {

constexpr int kBars = 10000;
constexpr double kCapital = 5e7;
// The limits of the definition, which gives them in single precision.
constexpr double kMaxTurnover = 0.99f;
constexpr double kMaxWinner = 0.9999f;
constexpr double kMinWidth = 0.01f;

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

// The bars' columns and the grid of buckets both references use: each bar spreads its turnover
// evenly over the buckets from its low to its high and lets the chips held decay by it.
struct PlainBars {
    PlainBars() {
        const auto& b = bars();
        lowest = b.front().ZuiDiJia;
        double highest = b.front().ZuiGaoJia;
        for (const _KLINEDATA& bar : b) {
            low.push_back(bar.ZuiDiJia);
            high.push_back(bar.ZuiGaoJia);
            close.push_back(bar.ShouPanJia);
            turnover.push_back(std::min(kMaxTurnover, static_cast<double>(bar.ChengJiaoLiang) / kCapital));
            lowest = std::min(lowest, bar.ZuiDiJia);
            highest = std::max(highest, bar.ZuiGaoJia);
        }
        width = std::max((highest - lowest) / 499, kMinWidth);
        count = std::clamp(static_cast<int>((highest - lowest) / width) + 2, 2, 501);
    }

    // The first bucket of bar i and the number of buckets it spreads over.
    int first(int i) const { return std::clamp(static_cast<int>((low[i] - lowest) / width + 0.5), 0, count - 1); }
    int spread(int i, int k) const { return std::clamp(static_cast<int>((high[i] - low[i]) / width), 1, count - k); }

    std::vector<double> low, high, close, turnover;
    double lowest = 0, width = 0;
    int count = 0;
};

const PlainBars& plainBars() {
    static const PlainBars b;
    return b;
}

// The chips with the decay kept apart (amounts divided by scale) and the buckets' running sums
// by a Fenwick tree (node j sums the buckets j - lowbit(j) .. j - 1).
struct FenwickChips {
    explicit FenwickChips(const PlainBars& b) : b(b), amounts(b.count), tree(b.count + 1) {
        while (top * 2 <= b.count) top *= 2;
    }

    void clear() {
        std::fill(amounts.begin(), amounts.end(), 0.0);
        std::fill(tree.begin(), tree.end(), 0.0);
        scale = 1;
        total = 0;
        to = 0;
    }

    void take(int i) {
        if (i > 0) {
            scale *= 1 - b.turnover[i];
            total *= 1 - b.turnover[i];
            if (scale < 0x1p-500) rescale();
        }
        const int k = b.first(i);
        const int n = b.spread(i, k);
        to = std::max(to, k + n - 1);
        const double add = b.turnover[i] / n / scale;
        for (int j = k; j < k + n; ++j) {
            amounts[j] += add;
            for (int p = j + 1; p <= b.count; p += p & -p) tree[p] += add;
        }
        total += b.turnover[i];
    }

    // The kept amounts of buckets 0 .. i.
    double upTo(int i) const {
        double sum = 0;
        for (int p = i + 1; p > 0; p -= p & -p) sum += tree[p];
        return sum;
    }

    // The first bucket at which the kept amounts from bucket 0 on pass amount.
    int firstAbove(double amount) const {
        int passed = 0;
        for (int step = top; step > 0; step /= 2) {
            const int p = passed + step;
            if (p <= b.count && tree[p] <= amount) {
                passed = p;
                amount -= tree[p];
            }
        }
        return passed;
    }

    void rescale() {
        std::fill(tree.begin(), tree.end(), 0.0);
        for (int j = 0; j < b.count; ++j) {
            amounts[j] *= scale;
            tree[j + 1] += amounts[j];
            const int parent = (j + 1) + ((j + 1) & -(j + 1));
            if (parent <= b.count) tree[parent] += tree[j + 1];
        }
        scale = 1;
    }

    const PlainBars& b;
    std::vector<double> amounts, tree;
    double scale = 1, total = 0;
    int to = 0, top = 1;
};

void fenwickCost50(const PlainBars& b, FenwickChips& chips, double* out) {
    chips.clear();
    for (int i = 0; i < kBars; ++i) {
        chips.take(i);
        const double target = chips.total / 2;
        const int k = chips.firstAbove(target / chips.scale);
        if (k > chips.to) {
            out[i] = (chips.to + 1) * b.width + b.lowest;
            continue;
        }
        const double bucket = chips.amounts[k] * chips.scale;
        const double e = bucket < FLT_MIN ? 0 : (chips.upTo(k) * chips.scale - target) / bucket;
        out[i] = (k - e) * b.width + b.lowest;
    }
}

void fenwickWinnerClose(const PlainBars& b, FenwickChips& chips, double* out) {
    chips.clear();
    for (int i = 0; i < kBars; ++i) {
        chips.take(i);
        const int bucket = static_cast<int>((b.close[i] - b.lowest) / b.width);
        out[i] = bucket >= chips.to ? 1 : std::min(kMaxWinner, chips.upTo(bucket) * chips.scale / chips.total);
    }
}

// The chips decayed bucket by bucket, and read by summing the buckets one by one.
struct BucketChips {
    explicit BucketChips(const PlainBars& b) : b(b), buckets(b.count) {}

    void clear() {
        std::fill(buckets.begin(), buckets.end(), 0.0);
        from = b.count - 1;
        to = 0;
        total = 0;
    }

    void take(int i) {
        if (i > 0) {
            const double keep = 1 - b.turnover[i];
            for (int j = from; j <= to; ++j) buckets[j] *= keep;
            total *= keep;
        }
        const int k = b.first(i);
        const int n = b.spread(i, k);
        from = std::min(from, k);
        to = std::max(to, k + n - 1);
        const double share = b.turnover[i] / n;
        for (int j = k; j < k + n; ++j) buckets[j] += share;
        total += b.turnover[i];
    }

    const PlainBars& b;
    std::vector<double> buckets;
    double total = 0;
    int from = 0, to = 0;
};

void bucketCost50(const PlainBars& b, BucketChips& chips, double* out) {
    chips.clear();
    for (int i = 0; i < kBars; ++i) {
        chips.take(i);
        const double target = chips.total / 2;
        double sum = 0;
        int k = chips.from;
        while (k < chips.to && sum + chips.buckets[k] <= target) sum += chips.buckets[k++];
        sum += chips.buckets[k];
        const double e = chips.buckets[k] < FLT_MIN ? 0 : (sum - target) / chips.buckets[k];
        out[i] = (k - e) * b.width + b.lowest;
    }
}

void bucketWinnerClose(const PlainBars& b, BucketChips& chips, double* out) {
    chips.clear();
    for (int i = 0; i < kBars; ++i) {
        chips.take(i);
        const int bucket = static_cast<int>((b.close[i] - b.lowest) / b.width);
        if (bucket >= chips.to) {
            out[i] = 1;
            continue;
        }
        double sum = 0;
        for (int j = chips.from; j <= bucket; ++j) sum += chips.buckets[j];
        out[i] = std::min(kMaxWinner, sum / chips.total);
    }
}

// The largest difference of two outputs relative to the value (absolute below 1).
double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::fabs(a[i] - b[i]) / std::max(1.0, std::fabs(b[i])));
    return most;
}

// One reading over the bars by each algorithm, compared; how far they part goes with each
// figure.
template <class Chips>
void plainReading(benchmark::State& state, void (*reading)(const PlainBars&, Chips&, double*),
                  const std::vector<double>& product) {
    const PlainBars& b = plainBars();
    Chips chips(b);
    std::vector<double> out(kBars);
    reading(b, chips, out.data());
    const double difference = largestDifference(product, out);
    if (!(difference < 1e-9)) state.SkipWithError("the reference parts from the product's values");
    for (auto _ : state) {
        reading(b, chips, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["max_rel_diff"] = difference;
    state.SetItemsProcessed(state.iterations() * kBars);
}

// The product's outputs over the bars.
std::vector<double> productCost50() {
    std::vector<double> out(kBars);
    CostDistribution().cost(*BarSet::fromRecords(bars()), kCapital, constant(50), out.data());
    return out;
}

std::vector<double> productWinnerClose() {
    std::vector<double> out(kBars);
    CostDistribution().winner(*BarSet::fromRecords(bars()), kCapital, closes(), out.data());
    return out;
}

void cost50(benchmark::State& state) {
    CostDistribution chips;
    const CDataArray percent = constant(50);
    const BarSetPtr set = BarSet::fromRecords(bars());
    std::vector<double> out(kBars);
    for (auto _ : state) {
        benchmark::DoNotOptimize(chips.cost(*set, kCapital, percent, out.data()));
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
        benchmark::DoNotOptimize(chips.winner(*set, kCapital, price, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void referenceCost50(benchmark::State& state) { plainReading<FenwickChips>(state, fenwickCost50, productCost50()); }
void referenceWinnerClose(benchmark::State& state) {
    plainReading<FenwickChips>(state, fenwickWinnerClose, productWinnerClose());
}
void bucketByBucketCost50(benchmark::State& state) { plainReading<BucketChips>(state, bucketCost50, productCost50()); }
void bucketByBucketWinnerClose(benchmark::State& state) {
    plainReading<BucketChips>(state, bucketWinnerClose, productWinnerClose());
}

BENCHMARK(referenceCost50)->Name("Reference_COST_50_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(cost50)->Name("COST_50_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(bucketByBucketCost50)->Name("Bucket_by_bucket_COST_50_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(referenceWinnerClose)->Name("Reference_WINNER_CLOSE_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(winnerClose)->Name("WINNER_CLOSE_10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(bucketByBucketWinnerClose)->Name("Bucket_by_bucket_WINNER_CLOSE_10000")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarksWithSteadyAllocator(argc, argv); }
