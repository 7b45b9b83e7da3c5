#include "library/cost_distribution.h"

#include "library_support.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace formula {

using library::truncToInt;

namespace {

constexpr int kMaxBuckets = 501;
constexpr int kGridSteps = 499;
constexpr double kMinWidth = 0.01f;
constexpr double kMaxTurnover = 0.99f;
constexpr double kMaxWinner = 0.9999f;
constexpr double kMinPercent = 0.0001f;
constexpr double kMaxPercent = 99.99f;
constexpr int kCapitalBars = 220;

// The capital that turns volume into turnover; 0 when neither the security nor its latest
// bars give one.
double turnoverCapital(const BarSet& bars, double capital) {
    if (capital >= 1) return capital;
    const int from = bars.size() - std::min(bars.size(), kCapitalBars);
    const double* volume = bars.volume();
    double sum = 0;
    for (int i = from; i < bars.size(); ++i) sum += volume[i];
    return sum / 100;
}

// truncToInt(v) clamped to [lo, hi] (lo for NaN; lo at most hi), as selects, which a loop over
// the bars runs in SIMD lanes.
int truncClamped(double v, int lo, int hi) {
    const double above = v >= lo ? v : lo;
    return static_cast<int>(above >= hi ? hi : above);
}

// Below this the decay kept apart is folded into the amounts, long before their quotients
// could overflow.
constexpr double kSmallestScale = 0x1p-500;

// A bar's share is added to its buckets in blocks of this many, the lanes past its last bucket
// adding 0: most bars fill no more buckets than one block holds, so the loop over blocks ends
// where the processor foresaw, where a loop over a bar's buckets would end at a count it
// cannot foresee. The amounts are kept with kBlock - 1 buckets more than the grid's.
constexpr int kBlock = 8;

// Two amounts, loaded, added and stored as one (the compiler's vector extension), and the
// result of comparing two: all bits set in a lane that holds.
using Pair = double __attribute__((vector_size(16)));
using PairMask = decltype(Pair{} < Pair{});

// Adds share to the first left of the kBlock amounts from amount on, 0 to the others.
[[gnu::always_inline]] inline void addToBlock(double* amount, double left, double share) {
    const Pair lanesLeft = {left, left};
    const Pair shares = {share, share};
#pragma GCC unroll 4
    for (int i = 0; i < kBlock; i += 2) {
        const Pair lane = {static_cast<double>(i), static_cast<double>(i + 1)};
        Pair pair;
        std::memcpy(&pair, amount + i, sizeof pair);
        pair += reinterpret_cast<Pair>((lane < lanesLeft) & reinterpret_cast<PairMask>(shares));
        std::memcpy(amount + i, &pair, sizeof pair);
    }
}

}  // namespace

// The price buckets over the range of all bars.
struct CostDistribution::Grid {
    double base = 0;   // lowest low: the price of bucket 0
    double width = 0;  // price width of one bucket
    int count = 0;

    // The grid over prices from lowest to highest.
    Grid(double lowest, double highest) {
        base = lowest;
        width = std::max((highest - lowest) / kGridSteps, kMinWidth);
        count = std::clamp(truncToInt((highest - lowest) / width) + 2, 2, kMaxBuckets);
    }

    // The bucket holding price, not clamped to the grid.
    int bucketOf(double price) const { return truncToInt((price - base) / width); }
    double priceOf(double bucket) const { return bucket * width + base; }

    // Where each of the bars spreads its turnover: the first of its buckets (the one nearest
    // its low), how many (at least 1, up to its high), and the turnover's share of one. One
    // pass in SIMD lanes, so that the bar loop does not divide for them.
    void spread(const double* low, const double* high, const double* turnover, int bars, int* from, int* buckets,
                double* share) const {
#pragma omp simd
        for (int i = 0; i < bars; ++i) {
            const int k = truncClamped((low[i] - base) / width + 0.5, 0, count - 1);
            const int n = truncClamped((high[i] - low[i]) / width, 1, count - k);
            from[i] = k;
            buckets[i] = n;
            share[i] = turnover[i] / n;
        }
    }
};

// Chip amounts per bucket, with the range of buckets holding chips and their total. Every
// amount is kept divided by the decay since the amounts were last rescaled (scale_), so that a
// bar's decay is one multiplication. The sums from bucket 0 are read at a cursor: the sum of the
// kept amounts below one bucket, which walks bucket by bucket to each reading. A bar spreads over
// a few buckets and the readings of one bar lie near those of the bar before, so a walk is
// short; the buckets a bar fills below the cursor add to its sum at once.
// One calculation's chips live in its locals over amounts kept by the CostDistribution, so that
// their state stays in registers while a bar's loop writes the amounts.
class CostDistribution::Chips {
public:
    // No chips over count buckets, whose amounts it clears: count + kBlock - 1 of them, as the
    // last block of a bar may reach past the grid.
    Chips(double* amounts, int count) : amounts_(amounts), lowest_(count - 1), count_(count) {
        std::fill(amounts, amounts + count + kBlock - 1, 0.0);
    }

    // Takes one bar: the chips held so far decay by its turnover (from the second bar on),
    // then share is added to each of the n buckets from bucket k on (Grid::spread). Always in
    // the bar loop, which keeps the chips' state in registers only so.
    [[gnu::always_inline]] void take(int k, int n, double share, double turnover, bool decay) {
        if (decay) {
            const double keep = 1 - turnover;
            scale_ *= keep;
            total_ *= keep;
            if (scale_ < kSmallestScale) rescale();
        }
        lowest_ = std::min(lowest_, k);
        highest_ = std::max(highest_, k + n - 1);
        const double kept = share / scale_;
        for (int from = 0; from < n; from += kBlock) addToBlock(amounts_ + k + from, n - from, kept);
        // The buckets filled below the cursor add to its sum; none adds 0, without a branch.
        keptBelow_ += kept * std::clamp(cursor_ - k, 0, n);
        keptAll_ += kept * n;
        total_ += turnover;
    }

    double operator[](int i) const { return amounts_[i] * scale_; }
    // The chips in buckets 0 .. i; 0 for i below 0. A reading of the bucket a seek stopped at
    // (the cursor's) leaves the cursor there, where the next bar's seek most likely starts.
    double upTo(int i) const {
        if (i == cursor_ && i < count_) return (keptBelow_ + amounts_[i]) * scale_;
        moveTo(std::clamp(i + 1, 0, count_));
        return keptBelow_ * scale_;
    }
    // The chips of all buckets.
    double all() const { return keptAll_ * scale_; }
    // The first bucket at which the chips from bucket 0 on come to more than amount; the bucket
    // count when they never do.
    int firstAbove(double amount) const {
        const double kept = amount / scale_;
        return seek([kept](double sum) { return sum <= kept; });
    }
    // The same, for at least amount.
    int firstReaching(double amount) const {
        const double kept = amount / scale_;
        return seek([kept](double sum) { return sum < kept; });
    }
    int lowest() const { return lowest_; }
    int highest() const { return highest_; }
    double total() const { return total_; }

private:
    void moveTo(int bucket) const {
        const double* amount = amounts_;
        int at = cursor_;
        double below = keptBelow_;
        while (at < bucket) below += amount[at++];
        while (at > bucket) below -= amount[--at];
        cursor_ = at;
        keptBelow_ = at == 0 ? 0 : below;
    }

    // The first bucket whose sum from bucket 0 on, itself included, is not `before` the amount
    // sought (the sums grow with the bucket); the bucket count when none.
    template <class Before>
    int seek(Before before) const {
        const double* amount = amounts_;
        int at = cursor_;
        double below = keptBelow_;
        while (at > 0 && !before(below)) below -= amount[--at];
        if (at == 0) below = 0;
        while (at < count_ && before(below + amount[at])) below += amount[at++];
        cursor_ = at;
        keptBelow_ = below;
        return at;
    }

    // Folds the decay into the amounts and sums them again.
    void rescale() {
        keptAll_ = 0;
        keptBelow_ = 0;
        for (int i = 0; i < count_; ++i) {
            double& amount = amounts_[i];
            amount *= scale_;
            keptAll_ += amount;
            if (i < cursor_) keptBelow_ += amount;
        }
        scale_ = 1;
    }

    double* amounts_;
    int lowest_ = 0;
    int highest_ = 0;
    double total_ = 0;
    double scale_ = 1;
    int count_ = 0;
    // The sum of all kept amounts.
    double keptAll_ = 0;
    // The cursor: a bucket, and the sum of the kept amounts of the buckets below it. Readings
    // move it and leave the chips as they are.
    mutable int cursor_ = 0;
    mutable double keptBelow_ = 0;
};

namespace {

// The share of the chips of view at or below price. View gives lowest(), highest(), total()
// and the chips of buckets 0 .. i through upTo(i).
template <class View>
double winnerAt(const View& chips, double price, double base, int bucket) {
    if (chips.total() < FLT_MIN) return 1;
    if (price < base) return 0;
    if (bucket >= chips.highest()) return 1;
    if (bucket < chips.lowest()) return 0;
    return std::min(kMaxWinner, chips.upTo(bucket) / chips.total());
}

// The chips bought in the latest bars: all chips minus the older ones scaled by their decay.
template <class Chips>
class RecentChips {
public:
    RecentChips(const Chips& all, const Chips& past, double pastScale)
        : all_(all), past_(past), scale_(pastScale) {}

    double upTo(int i) const { return all_.upTo(i) - scale_ * past_.upTo(i); }
    int lowest() const { return all_.lowest(); }
    int highest() const { return all_.highest(); }
    double total() const { return all_.total() - scale_ * past_.total(); }

private:
    const Chips& all_;
    const Chips& past_;
    double scale_;
};

// COST's percent at one bar: the share of the chips it reads below the price, from below up to
// 50 and from above beyond. A percent with the bits of the one before (a constant's at every
// bar) keeps its share, so that a bar does not divide again.
class PercentShare {
public:
    void read(double percent) {
        std::uint64_t bits;
        std::memcpy(&bits, &percent, sizeof bits);
        if (bits == bits_) return;
        bits_ = bits;
        const double clamped = std::clamp(percent, kMinPercent, kMaxPercent);
        upward_ = clamped <= 50;
        part_ = (upward_ ? clamped : 100 - clamped) / 100;
    }
    // Whether the share is read from the lowest bucket up.
    bool upward() const { return upward_; }
    // The share of all chips.
    double part() const { return part_; }

private:
    // As read from the percent of all bits set, a NaN.
    std::uint64_t bits_ = ~std::uint64_t{0};
    bool upward_ = false;
    double part_ = std::nan("");
};

// The first valid bar of an argument read over bars bars, -1 when it has none there.
int firstOf(const CDataArray& argument, int bars) {
    const int first = argument.firstValid();
    return first >= 0 && first < bars && argument.count() >= bars ? first : -1;
}

}  // namespace

CostDistribution::CostDistribution() : allAmounts_(kMaxBuckets + kBlock - 1), pastAmounts_(kMaxBuckets + kBlock - 1) {}

CostDistribution::~CostDistribution() = default;

template <class Reading>
int CostDistribution::accumulate(const Bars& bars, double capital, int age, int first, double* out, Reading read) {
    const int c = bars.size();
    if (first < 0 || first >= c) return -1;
    capital = turnoverCapital(bars, capital);
    if (!(capital > 0)) {
        std::fill(out + first, out + c, kMissing);
        return first;
    }

    const double* low = bars.low();
    const double* high = bars.high();
    const double* volume = bars.volume();
    turnover_.resize(static_cast<std::size_t>(c));
    double* turnover = turnover_.data();
    // The range of all bars and each bar's turnover, in one pass.
    double lowest = low[0];
    double highest = high[0];
    for (int i = 0; i < c; ++i) {
        lowest = std::min(lowest, low[i]);
        highest = std::max(highest, high[i]);
        turnover[i] = std::min(kMaxTurnover, volume[i] / capital);
    }
    const Grid grid(lowest, highest);
    firstBucket_.resize(static_cast<std::size_t>(c));
    buckets_.resize(static_cast<std::size_t>(c));
    share_.resize(static_cast<std::size_t>(c));
    int* from = firstBucket_.data();
    int* buckets = buckets_.data();
    double* share = share_.data();
    grid.spread(low, high, turnover, c, from, buckets, share);
    // Decay of the chips by bar i, as a logarithm; bar 0 meets no chips.
    const auto decayLog = [&](int i) { return i > 0 ? std::log(1 - turnover[i]) : 0.0; };

    Chips all(allAmounts_.data(), grid.count);
    Chips past(pastAmounts_.data(), age > 0 ? grid.count : 0);
    double pastDecayLog = 0;  // decay of the bars after the one the older chips end at
    for (int i = 0; i < c; ++i) {
        all.take(from[i], buckets[i], share[i], turnover[i], i > 0);
        if (age > 0) {
            pastDecayLog += decayLog(i);
            if (i >= age) {
                pastDecayLog -= decayLog(i - age);
                past.take(from[i - age], buckets[i - age], share[i - age], turnover[i - age], i - age > 0);
            }
        }
        if (i >= first) out[i] = read(all, past, grid, i, age > 0 ? std::exp(pastDecayLog) : 1.0);
    }
    return first;
}

int CostDistribution::cost(const Bars& bars, double capital, const CDataArray& percent, double* out) {
    const double* p = percent.values().data();
    return accumulate(bars, capital, 0, firstOf(percent, bars.size()), out,
                      [p, share = PercentShare()](const Chips& chips, const Chips&, const Grid& grid, int i,
                                                   double) mutable {
                          share.read(p[i]);
                          // Laid out for the common reading, from below (COST(50) and less)
                          // inside the chips.
                          if (__builtin_expect(share.upward(), 1)) {
                              // From the lowest bucket up, the first whose chips pass the share.
                              const double target = share.part() * chips.total();
                              const int b = chips.firstAbove(target);
                              if (__builtin_expect(b > chips.highest(), 0))
                                  return grid.priceOf(chips.highest() + 1);
                              const double e = chips[b] < FLT_MIN ? 0 : (chips.upTo(b) - target) / chips[b];
                              return grid.priceOf(b - e);
                          }
                          // From the highest bucket down, the first whose chips pass the rest:
                          // the first bucket b up to which the chips come to all but that rest.
                          const double target = share.part() * chips.total();
                          const double all = chips.all();
                          if (!(all - target > 0)) return grid.priceOf(chips.lowest() - 1);
                          const int b = std::min(chips.firstReaching(all - target), chips.highest());
                          const double f = chips[b] < FLT_MIN ? 0 : (all - chips.upTo(b - 1) - target) / chips[b];
                          return grid.priceOf(b + f);
                      });
}

int CostDistribution::winner(const Bars& bars, double capital, const CDataArray& price, double* out) {
    const double* p = price.values().data();
    return accumulate(bars, capital, 0, firstOf(price, bars.size()), out,
                      [p](const Chips& all, const Chips&, const Grid& grid, int i, double) {
                          return winnerAt(all, p[i], grid.base, grid.bucketOf(p[i]));
                      });
}

int CostDistribution::pastPart(const Bars& bars, double capital, int age, double* out) {
    if (age < 1) return -1;
    return accumulate(bars, capital, age, age, out,
                      [](const Chips& all, const Chips& past, const Grid&, int, double pastScale) {
                          return all.total() < FLT_MIN ? 0 : past.total() * pastScale / all.total();
                      });
}

int CostDistribution::pastWinner(const Bars& bars, double capital, int age, const CDataArray& price, double* out) {
    const int first = firstOf(price, bars.size());
    if (age < 1 || first < 0) return -1;
    const double* p = price.values().data();
    // The decay scales every bucket and the total alike, so the share needs no scaling.
    return accumulate(bars, capital, age, std::max(first, age), out,
                      [p](const Chips&, const Chips& past, const Grid& grid, int i, double) {
                          return winnerAt(past, p[i], grid.base, grid.bucketOf(p[i]));
                      });
}

int CostDistribution::recentWinner(const Bars& bars, double capital, int age, const CDataArray& price,
                                   double* out) {
    if (age < 1) return -1;
    const double* p = price.values().data();
    return accumulate(bars, capital, age, firstOf(price, bars.size()), out,
                      [p](const Chips& all, const Chips& past, const Grid& grid, int i, double pastScale) {
                          const RecentChips<Chips> recent(all, past, pastScale);
                          return winnerAt(recent, p[i], grid.base, grid.bucketOf(p[i]));
                      });
}

}  // namespace formula
