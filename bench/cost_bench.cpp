// The cost distribution over 10,000 and 100,000 daily bars: COST(50) and WINNER(CLOSE), each
// beside a reference measured in the same run: one plain loop over the bars' columns doing the
// whole job (the grid of buckets and the turnovers from the columns, the decay of the chips held,
// the spread of each bar's turnover, the reading) by the fastest exact algorithm for these data:
// the decay kept as one factor, the sums from the lowest bucket read at a cursor that walks from
// one bar's reading to the next, the chips' state in locals. Beside them the reference as it was
// (the same algorithm with that state in the members of a struct, written through references in
// the loop), and the same job by two other algorithms: the buckets' sums kept by a Fenwick tree,
// and the plain loops that decay every bucket and sum the buckets one by one, the algorithm the
// figures are checked against. Before measuring, the outputs of all of them are compared with
// the product's; how far they part is reported (max_rel_diff: the largest difference relative to
// the value, over all bars).
#include "bench_main.h"
#include "formula_bench_support.h"

#include "library/cost_distribution.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

using namespace formula;

namespace {

constexpr double kCapital = 5e7;
// The limits of the definition, which gives them in single precision.
constexpr double kMaxTurnover = 0.99f;
constexpr double kMaxWinner = 0.9999f;
constexpr double kMinWidth = 0.01f;
constexpr double kSmallestScale = 0x1p-500;

// The bars of one size: closes within 2 .. 50, volumes of 1 to 5 million; the same columns as
// plain arrays, and the product's bar set.
struct Market {
    explicit Market(int count)
        : records(formula_bench::randomWalkBars(count, 20240304, 2.0, 50.0, 1000000, 4000000)),
          set(BarSet::fromRecords(records)) {
        for (const _KLINEDATA& bar : records) {
            low.push_back(bar.ZuiDiJia);
            high.push_back(bar.ZuiGaoJia);
            close.push_back(bar.ShouPanJia);
            volume.push_back(static_cast<double>(bar.ChengJiaoLiang));
        }
    }
    int size() const { return static_cast<int>(records.size()); }

    BarSequence records;
    BarSetPtr set;
    std::vector<double> low, high, close, volume;
};

const Market& market(int count) {
    static std::map<int, Market> made;
    return made.try_emplace(count, count).first->second;
}

// What every algorithm works out from the columns at each call: the grid of buckets over the
// range of all bars and each bar's turnover (only its array is kept between calls). Each bar
// spreads its turnover evenly over the buckets from its low to its high.
struct Grid {
    void build(const Market& m) {
        const int n = m.size();
        const double* low = m.low.data();
        const double* high = m.high.data();
        const double* volume = m.volume.data();
        turnover.resize(static_cast<std::size_t>(n));
        lowest = low[0];
        double highest = high[0];
        for (int i = 0; i < n; ++i) {
            lowest = std::min(lowest, low[i]);
            highest = std::max(highest, high[i]);
            turnover[static_cast<std::size_t>(i)] = std::min(kMaxTurnover, volume[i] / kCapital);
        }
        width = std::max((highest - lowest) / 499, kMinWidth);
        count = std::clamp(static_cast<int>((highest - lowest) / width) + 2, 2, 501);
    }

    // The buckets bar i spreads over: k and the n after it.
    void bucketsOf(const Market& m, int i, int& k, int& n) const {
        const double low = m.low[static_cast<std::size_t>(i)];
        k = std::clamp(static_cast<int>((low - lowest) / width + 0.5), 0, count - 1);
        n = std::clamp(static_cast<int>((m.high[static_cast<std::size_t>(i)] - low) / width), 1, count - k);
    }
    // The bucket holding price.
    int bucketOf(double price) const { return static_cast<int>((price - lowest) / width); }
    // The price at a fractional bucket.
    double priceOf(double bucket) const { return bucket * width + lowest; }

    std::vector<double> turnover;
    double lowest = 0, width = 0;
    int count = 0;
};

// Chips whose decay is kept apart: the amounts are kept divided by scale. Take(bar) decays them
// by the bar's turnover (from the second bar on) and returns the bar's buckets and its turnover
// as kept; Derived folds the decay into its amounts when scale grows too small.
template <class Derived>
struct LazyDecay {
    double take(const Market& m, const Grid& g, int i, int& k, int& n) {
        const double t = g.turnover[static_cast<std::size_t>(i)];
        if (i > 0) {
            scale *= 1 - t;
            total *= 1 - t;
            if (scale < kSmallestScale) static_cast<Derived&>(*this).rescale();
        }
        g.bucketsOf(m, i, k, n);
        to = std::max(to, k + n - 1);
        total += t;
        return t / n / scale;
    }

    double scale = 1, total = 0;
    int to = 0;
};

// The chips with the decay kept apart and the sums from bucket 0 read at a cursor: below holds
// the kept amounts of the buckets under bucket at.
struct WalkingChips : LazyDecay<WalkingChips> {
    void clear(const Grid& g) {
        amounts.assign(static_cast<std::size_t>(g.count), 0.0);
        scale = 1;
        total = 0;
        to = 0;
        at = 0;
        below = 0;
    }

    void take(const Market& m, const Grid& g, int i) {
        int k = 0, n = 0;
        const double add = LazyDecay::take(m, g, i, k, n);
        for (int j = k; j < k + n; ++j) amounts[static_cast<std::size_t>(j)] += add;
        if (at > k) below += add * std::min(n, at - k);
    }

    void rescale() {
        below = 0;
        for (int j = 0; j < static_cast<int>(amounts.size()); ++j) {
            amounts[static_cast<std::size_t>(j)] *= scale;
            if (j < at) below += amounts[static_cast<std::size_t>(j)];
        }
        scale = 1;
    }

    std::vector<double> amounts;
    double below = 0;
    int at = 0;
};

// Takes the bars one by one into the chips (the grid made first) and writes read(i) at each.
template <class Chips, class Read>
void overBars(const Market& m, Grid& g, Chips& chips, double* out, Read read) {
    g.build(m);
    chips.clear(g);
    for (int i = 0; i < m.size(); ++i) {
        chips.take(m, g, i);
        out[i] = read(i);
    }
}

// COST(50) at bucket k, the first whose chips from bucket 0 on, itself included, come to sum,
// more than target; the part of bucket k beyond the target lies above the price.
double costIn(const Grid& g, int k, double bucket, double sum, double target) {
    const double e = bucket < FLT_MIN ? 0 : (sum - target) / bucket;
    return g.priceOf(k - e);
}

void walkingCost50(const Market& m, Grid& g, WalkingChips& chips, double* out) {
    overBars(m, g, chips, out, [&](int) {
        const double* a = chips.amounts.data();
        const double target = chips.total / 2;
        const double kept = target / chips.scale;
        // Back to a bucket whose sum below does not pass the target, then up to the first bucket
        // whose sum up to itself does.
        while (chips.at > 0 && chips.below > kept) chips.below -= a[--chips.at];
        while (chips.at < g.count && chips.below + a[chips.at] <= kept) chips.below += a[chips.at++];
        const int k = chips.at;
        if (k > chips.to) return g.priceOf(chips.to + 1);
        return costIn(g, k, a[k] * chips.scale, (chips.below + a[k]) * chips.scale, target);
    });
}

void walkingWinnerClose(const Market& m, Grid& g, WalkingChips& chips, double* out) {
    overBars(m, g, chips, out, [&](int i) {
        const int bucket = g.bucketOf(m.close[static_cast<std::size_t>(i)]);
        if (bucket >= chips.to) return 1.0;
        const double* a = chips.amounts.data();
        while (chips.at <= bucket) chips.below += a[chips.at++];
        while (chips.at > bucket + 1) chips.below -= a[--chips.at];
        return std::min(kMaxWinner, chips.below * chips.scale / chips.total);
    });
}

// The same algorithm as one loop with the chips' state in locals (the decay, the total, the
// highest bucket filled, the cursor and the sum below it), where the compiler keeps it in
// registers across the bucket stores; read(i, amounts, scale, total, to, at, below) answers bar
// i and may move the cursor. The reference for the product's COST and WINNER.
template <class Read>
void walkInLocals(const Market& m, Grid& g, std::vector<double>& amounts, double* out, Read read) {
    g.build(m);
    const int count = g.count;
    const double lowest = g.lowest;
    const double width = g.width;
    amounts.assign(static_cast<std::size_t>(count), 0.0);
    double* a = amounts.data();
    const double* low = m.low.data();
    const double* high = m.high.data();
    const double* turnover = g.turnover.data();
    double scale = 1, total = 0, below = 0;
    int to = 0, at = 0;
    for (int i = 0; i < m.size(); ++i) {
        const double t = turnover[i];
        if (i > 0) {
            scale *= 1 - t;
            total *= 1 - t;
            if (scale < kSmallestScale) {
                below = 0;
                for (int j = 0; j < count; ++j) {
                    a[j] *= scale;
                    if (j < at) below += a[j];
                }
                scale = 1;
            }
        }
        const int k = std::clamp(static_cast<int>((low[i] - lowest) / width + 0.5), 0, count - 1);
        const int n = std::clamp(static_cast<int>((high[i] - low[i]) / width), 1, count - k);
        to = std::max(to, k + n - 1);
        total += t;
        const double add = t / n / scale;
        for (int j = k; j < k + n; ++j) a[j] += add;
        if (at > k) below += add * std::min(n, at - k);
        out[i] = read(i, a, scale, total, to, at, below);
    }
}

// What the walk in locals keeps between calls: the amounts' array alone, as the other algorithms
// keep theirs.
struct LocalChips {
    std::vector<double> amounts;
};

void localCost50(const Market& m, Grid& g, LocalChips& chips, double* out) {
    walkInLocals(m, g, chips.amounts, out,
                 [&g](int, const double* a, double scale, double total, int to, int& at, double& below) {
                     const double target = total / 2;
                     const double kept = target / scale;
                     while (at > 0 && below > kept) below -= a[--at];
                     while (at < g.count && below + a[at] <= kept) below += a[at++];
                     if (at > to) return g.priceOf(to + 1);
                     return costIn(g, at, a[at] * scale, (below + a[at]) * scale, target);
                 });
}

void localWinnerClose(const Market& m, Grid& g, LocalChips& chips, double* out) {
    const double* close = m.close.data();
    walkInLocals(m, g, chips.amounts, out,
                 [&g, close](int i, const double* a, double scale, double total, int to, int& at, double& below) {
                     const int bucket = g.bucketOf(close[i]);
                     if (bucket >= to) return 1.0;
                     while (at <= bucket) below += a[at++];
                     while (at > bucket + 1) below -= a[--at];
                     return std::min(kMaxWinner, below * scale / total);
                 });
}

// The chips with the decay kept apart and the buckets' running sums by a Fenwick tree (node j
// sums the buckets j - lowbit(j) .. j - 1): the algorithm the product used before.
struct FenwickChips : LazyDecay<FenwickChips> {
    void clear(const Grid& g) {
        count = g.count;
        amounts.assign(static_cast<std::size_t>(count), 0.0);
        tree.assign(static_cast<std::size_t>(count) + 1, 0.0);
        scale = 1;
        total = 0;
        to = 0;
        top = 1;
        while (top * 2 <= count) top *= 2;
    }

    void take(const Market& m, const Grid& g, int i) {
        int k = 0, n = 0;
        const double add = LazyDecay::take(m, g, i, k, n);
        for (int j = k; j < k + n; ++j) {
            amounts[static_cast<std::size_t>(j)] += add;
            for (int p = j + 1; p <= count; p += p & -p) tree[static_cast<std::size_t>(p)] += add;
        }
    }

    // The kept amounts of buckets 0 .. i.
    double upTo(int i) const {
        double sum = 0;
        for (int p = i + 1; p > 0; p -= p & -p) sum += tree[static_cast<std::size_t>(p)];
        return sum;
    }

    // The first bucket at which the kept amounts from bucket 0 on pass amount.
    int firstAbove(double amount) const {
        int passed = 0;
        for (int step = top; step > 0; step /= 2) {
            const int p = passed + step;
            if (p <= count && tree[static_cast<std::size_t>(p)] <= amount) {
                passed = p;
                amount -= tree[static_cast<std::size_t>(p)];
            }
        }
        return passed;
    }

    void rescale() {
        std::fill(tree.begin(), tree.end(), 0.0);
        for (int j = 0; j < count; ++j) {
            amounts[static_cast<std::size_t>(j)] *= scale;
            tree[static_cast<std::size_t>(j) + 1] += amounts[static_cast<std::size_t>(j)];
            const int parent = (j + 1) + ((j + 1) & -(j + 1));
            if (parent <= count) tree[static_cast<std::size_t>(parent)] += tree[static_cast<std::size_t>(j) + 1];
        }
        scale = 1;
    }

    std::vector<double> amounts, tree;
    int count = 0, top = 1;
};

void fenwickCost50(const Market& m, Grid& g, FenwickChips& chips, double* out) {
    overBars(m, g, chips, out, [&](int) {
        const double target = chips.total / 2;
        const int k = chips.firstAbove(target / chips.scale);
        if (k > chips.to) return g.priceOf(chips.to + 1);
        return costIn(g, k, chips.amounts[static_cast<std::size_t>(k)] * chips.scale, chips.upTo(k) * chips.scale,
                      target);
    });
}

void fenwickWinnerClose(const Market& m, Grid& g, FenwickChips& chips, double* out) {
    overBars(m, g, chips, out, [&](int i) {
        const int bucket = g.bucketOf(m.close[static_cast<std::size_t>(i)]);
        return bucket >= chips.to ? 1 : std::min(kMaxWinner, chips.upTo(bucket) * chips.scale / chips.total);
    });
}

// The chips decayed bucket by bucket, and read by summing the buckets one by one.
struct BucketChips {
    void clear(const Grid& g) {
        buckets.assign(static_cast<std::size_t>(g.count), 0.0);
        from = g.count - 1;
        to = 0;
        total = 0;
    }

    void take(const Market& m, const Grid& g, int i) {
        const double t = g.turnover[static_cast<std::size_t>(i)];
        if (i > 0) {
            const double keep = 1 - t;
            for (int j = from; j <= to; ++j) buckets[static_cast<std::size_t>(j)] *= keep;
            total *= keep;
        }
        int k = 0, n = 0;
        g.bucketsOf(m, i, k, n);
        from = std::min(from, k);
        to = std::max(to, k + n - 1);
        const double share = t / n;
        for (int j = k; j < k + n; ++j) buckets[static_cast<std::size_t>(j)] += share;
        total += t;
    }

    std::vector<double> buckets;
    double total = 0;
    int from = 0, to = 0;
};

void bucketCost50(const Market& m, Grid& g, BucketChips& chips, double* out) {
    overBars(m, g, chips, out, [&](int) {
        const double target = chips.total / 2;
        const double* b = chips.buckets.data();
        double sum = 0;
        int k = chips.from;
        while (k < chips.to && sum + b[k] <= target) sum += b[k++];
        return costIn(g, k, b[k], sum + b[k], target);
    });
}

void bucketWinnerClose(const Market& m, Grid& g, BucketChips& chips, double* out) {
    overBars(m, g, chips, out, [&](int i) {
        const int bucket = g.bucketOf(m.close[static_cast<std::size_t>(i)]);
        if (bucket >= chips.to) return 1.0;
        double sum = 0;
        for (int j = chips.from; j <= bucket; ++j) sum += chips.buckets[static_cast<std::size_t>(j)];
        return std::min(kMaxWinner, sum / chips.total);
    });
}

// The largest difference of two outputs relative to the value (absolute below 1).
double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::fabs(a[i] - b[i]) / std::max(1.0, std::fabs(b[i])));
    return most;
}

enum class Reading { cost50, winnerClose };

// The product's outputs over the bars.
std::vector<double> productReading(const Market& m, Reading reading) {
    std::vector<double> out(static_cast<std::size_t>(m.size()));
    CDataArray argument(m.size());
    if (reading == Reading::cost50) {
        argument.fill(50);
        CostDistribution().cost(*m.set, kCapital, argument, out.data());
    } else {
        std::copy(m.close.begin(), m.close.end(), argument.values().begin());
        CostDistribution().winner(*m.set, kCapital, argument, out.data());
    }
    return out;
}

// One reading over the bars by one algorithm, compared with the product's first; how far they
// part goes with each figure.
template <class Chips>
void plainReading(benchmark::State& state, Reading reading,
                  void (*cost)(const Market&, Grid&, Chips&, double*),
                  void (*winner)(const Market&, Grid&, Chips&, double*)) {
    // One latch per algorithm (this function's instance), reading and size.
    static std::map<std::pair<Reading, std::int64_t>, benchsupport::FailureLatch> failures;
    benchsupport::FailureLatch& failure = failures[{reading, state.range(0)}];
    if (failure.failedBefore(state)) return;
    const Market& m = market(static_cast<int>(state.range(0)));
    const auto run = reading == Reading::cost50 ? cost : winner;
    Grid grid;
    Chips chips;
    std::vector<double> out(static_cast<std::size_t>(m.size()));
    run(m, grid, chips, out.data());
    const double difference = largestDifference(productReading(m, reading), out);
    if (!(difference < 1e-9)) return failure.fail(state, "the reference parts from the product's values");
    for (auto _ : state) {
        run(m, grid, chips, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["max_rel_diff"] = difference;
    state.SetItemsProcessed(state.iterations() * m.size());
}

void product(benchmark::State& state, Reading reading) {
    const Market& m = market(static_cast<int>(state.range(0)));
    CDataArray argument(m.size());
    if (reading == Reading::cost50)
        argument.fill(50);
    else
        std::copy(m.close.begin(), m.close.end(), argument.values().begin());
    CostDistribution chips;
    std::vector<double> out(static_cast<std::size_t>(m.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(reading == Reading::cost50 ? chips.cost(*m.set, kCapital, argument, out.data())
                                                            : chips.winner(*m.set, kCapital, argument, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * m.size());
}

void walkingInLocals(benchmark::State& state, Reading reading) {
    plainReading<LocalChips>(state, reading, localCost50, localWinnerClose);
}
void walkingInMembers(benchmark::State& state, Reading reading) {
    plainReading<WalkingChips>(state, reading, walkingCost50, walkingWinnerClose);
}
void fenwick(benchmark::State& state, Reading reading) {
    plainReading<FenwickChips>(state, reading, fenwickCost50, fenwickWinnerClose);
}
void bucketByBucket(benchmark::State& state, Reading reading) {
    plainReading<BucketChips>(state, reading, bucketCost50, bucketWinnerClose);
}

BENCHMARK_CAPTURE(walkingInLocals, Reference_COST_50, Reading::cost50)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(walkingInMembers, Reference_as_it_was_COST_50, Reading::cost50)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(product, COST_50, Reading::cost50)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fenwick, Fenwick_COST_50, Reading::cost50)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bucketByBucket, Bucket_by_bucket_COST_50, Reading::cost50)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(walkingInLocals, Reference_WINNER_CLOSE, Reading::winnerClose)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(walkingInMembers, Reference_as_it_was_WINNER_CLOSE, Reading::winnerClose)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(product, WINNER_CLOSE, Reading::winnerClose)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fenwick, Fenwick_WINNER_CLOSE, Reading::winnerClose)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bucketByBucket, Bucket_by_bucket_WINNER_CLOSE, Reading::winnerClose)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
