#include "library/cost_distribution.h"

#include "library_support.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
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
double turnoverCapital(const CostDistribution::Bars& bars, double capital) {
    if (capital >= 1) return capital;
    const std::size_t from = bars.size() - std::min<std::size_t>(bars.size(), kCapitalBars);
    double volume = 0;
    for (std::size_t i = from; i < bars.size(); ++i) volume += static_cast<double>(bars[i].ChengJiaoLiang);
    return volume / 100;
}

}  // namespace

// The price buckets over the range of all bars.
struct CostDistribution::Grid {
    double base = 0;   // lowest low: the price of bucket 0
    double width = 0;  // price width of one bucket
    int count = 0;

    explicit Grid(const Bars& bars) {
        double lowest = bars.front().ZuiDiJia;
        double highest = bars.front().ZuiGaoJia;
        for (const _KLINEDATA& bar : bars) {
            lowest = std::min(lowest, bar.ZuiDiJia);
            highest = std::max(highest, bar.ZuiGaoJia);
        }
        base = lowest;
        width = std::max((highest - lowest) / kGridSteps, kMinWidth);
        count = std::clamp(truncToInt((highest - lowest) / width) + 2, 2, kMaxBuckets);
    }

    // The bucket holding price, not clamped to the grid.
    int bucketOf(double price) const { return truncToInt((price - base) / width); }
    double priceOf(double bucket) const { return bucket * width + base; }
};

// Chip amounts per bucket, with the range of buckets holding chips and their total.
class CostDistribution::Chips {
public:
    Chips() : buckets_(kMaxBuckets) {}

    void clear(int count) {
        std::fill(buckets_.begin(), buckets_.begin() + count, 0.0);
        lowest_ = count - 1;
        highest_ = 0;
        total_ = 0;
        count_ = count;
    }

    // Takes one bar: the chips held so far decay by its turnover (from the second bar on),
    // then the turnover is spread over the buckets from the bar's low to its high.
    void take(const _KLINEDATA& bar, double turnover, bool decay, const Grid& grid) {
        if (decay) {
            const double keep = 1 - turnover;
            for (int i = lowest_; i <= highest_; ++i) buckets_[i] *= keep;
            total_ *= keep;
        }
        const int k = std::clamp(truncToInt((bar.ZuiDiJia - grid.base) / grid.width + 0.5), 0, count_ - 1);
        const int n = std::clamp(truncToInt((bar.ZuiGaoJia - bar.ZuiDiJia) / grid.width), 1, count_ - k);
        lowest_ = std::min(lowest_, k);
        highest_ = std::max(highest_, k + n - 1);
        const double share = turnover / n;
        for (int i = k; i < k + n; ++i) buckets_[i] += share;
        total_ += turnover;
    }

    double operator[](int i) const { return buckets_[i]; }
    int lowest() const { return lowest_; }
    int highest() const { return highest_; }
    double total() const { return total_; }

private:
    std::vector<double> buckets_;
    int lowest_ = 0;
    int highest_ = 0;
    double total_ = 0;
    int count_ = 0;
};

namespace {

// The share of the chips of view at or below price. View gives lowest(), highest(), total()
// and the amount of bucket i through operator[].
template <class View>
double winnerAt(const View& chips, double price, double base, int bucket) {
    if (chips.total() < FLT_MIN) return 1;
    if (price < base) return 0;
    if (bucket >= chips.highest()) return 1;
    if (bucket < chips.lowest()) return 0;
    double sum = 0;
    for (int i = chips.lowest(); i <= bucket; ++i) sum += chips[i];
    return std::min(kMaxWinner, sum / chips.total());
}

// The chips bought in the latest bars: all chips minus the older ones scaled by their decay.
template <class Chips>
class RecentChips {
public:
    RecentChips(const Chips& all, const Chips& past, double pastScale)
        : all_(all), past_(past), scale_(pastScale) {}

    double operator[](int i) const { return all_[i] - scale_ * past_[i]; }
    int lowest() const { return all_.lowest(); }
    int highest() const { return all_.highest(); }
    double total() const { return all_.total() - scale_ * past_.total(); }

private:
    const Chips& all_;
    const Chips& past_;
    double scale_;
};

// The first valid bar of an argument read over bars bars, -1 when it has none there.
int firstOf(const CDataArray& argument, int bars) {
    const int first = argument.firstValid();
    return first >= 0 && first < bars && argument.count() >= bars ? first : -1;
}

}  // namespace

CostDistribution::CostDistribution() : all_(std::make_unique<Chips>()), past_(std::make_unique<Chips>()) {}

CostDistribution::~CostDistribution() = default;

template <class Reading>
int CostDistribution::accumulate(const Bars& bars, double capital, int age, int first, double* out, Reading read) {
    const int c = static_cast<int>(bars.size());
    if (first < 0 || first >= c) return -1;
    capital = turnoverCapital(bars, capital);
    if (!(capital > 0)) {
        std::fill(out + first, out + c, kMissing);
        return first;
    }

    const Grid grid(bars);
    std::vector<double> turnover(bars.size());
    for (int i = 0; i < c; ++i)
        turnover[i] = std::min(kMaxTurnover, static_cast<double>(bars[i].ChengJiaoLiang) / capital);
    // Decay of the chips by bar i, as a logarithm; bar 0 meets no chips.
    const auto decayLog = [&](int i) { return i > 0 ? std::log(1 - turnover[i]) : 0.0; };

    all_->clear(grid.count);
    past_->clear(grid.count);
    double pastDecayLog = 0;  // decay of the bars after the one the older chips end at
    for (int i = 0; i < c; ++i) {
        all_->take(bars[i], turnover[i], i > 0, grid);
        if (age > 0) {
            pastDecayLog += decayLog(i);
            if (i >= age) {
                pastDecayLog -= decayLog(i - age);
                past_->take(bars[i - age], turnover[i - age], i - age > 0, grid);
            }
        }
        if (i >= first) out[i] = read(grid, i, std::exp(pastDecayLog));
    }
    return first;
}

int CostDistribution::cost(const Bars& bars, double capital, const CDataArray& percent, double* out) {
    const double* p = percent.values().data();
    const Chips& chips = *all_;
    return accumulate(bars, capital, 0, firstOf(percent, static_cast<int>(bars.size())), out,
                      [&](const Grid& grid, int i, double) {
                          const double share = std::clamp(p[i], kMinPercent, kMaxPercent);
                          double sum = 0;
                          if (share <= 50) {
                              const double target = share / 100 * chips.total();
                              for (int b = chips.lowest(); b <= chips.highest(); ++b) {
                                  sum += chips[b];
                                  if (sum > target) {
                                      const double e = chips[b] < FLT_MIN ? 0 : (sum - target) / chips[b];
                                      return grid.priceOf(b - e);
                                  }
                              }
                              return grid.priceOf(chips.highest() + 1);
                          }
                          const double target = (100 - share) / 100 * chips.total();
                          for (int b = chips.highest(); b >= chips.lowest(); --b) {
                              sum += chips[b];
                              if (sum > target) {
                                  const double f = chips[b] < FLT_MIN ? 0 : (sum - target) / chips[b];
                                  return grid.priceOf(b + f);
                              }
                          }
                          return grid.priceOf(chips.lowest() - 1);
                      });
}

int CostDistribution::winner(const Bars& bars, double capital, const CDataArray& price, double* out) {
    const double* p = price.values().data();
    return accumulate(bars, capital, 0, firstOf(price, static_cast<int>(bars.size())), out,
                      [&](const Grid& grid, int i, double) {
                          return winnerAt(*all_, p[i], grid.base, grid.bucketOf(p[i]));
                      });
}

int CostDistribution::pastPart(const Bars& bars, double capital, int age, double* out) {
    if (age < 1) return -1;
    return accumulate(bars, capital, age, age, out, [&](const Grid&, int, double pastScale) {
        return all_->total() < FLT_MIN ? 0 : past_->total() * pastScale / all_->total();
    });
}

int CostDistribution::pastWinner(const Bars& bars, double capital, int age, const CDataArray& price, double* out) {
    const int first = firstOf(price, static_cast<int>(bars.size()));
    if (age < 1 || first < 0) return -1;
    const double* p = price.values().data();
    // The decay scales every bucket and the total alike, so the share needs no scaling.
    return accumulate(bars, capital, age, std::max(first, age), out, [&](const Grid& grid, int i, double) {
        return winnerAt(*past_, p[i], grid.base, grid.bucketOf(p[i]));
    });
}

int CostDistribution::recentWinner(const Bars& bars, double capital, int age, const CDataArray& price,
                                   double* out) {
    if (age < 1) return -1;
    const double* p = price.values().data();
    return accumulate(bars, capital, age, firstOf(price, static_cast<int>(bars.size())), out,
                      [&](const Grid& grid, int i, double pastScale) {
                          const RecentChips<Chips> recent(*all_, *past_, pastScale);
                          return winnerAt(recent, p[i], grid.base, grid.bucketOf(p[i]));
                      });
}

}  // namespace formula
