// Cost distribution: COST, WINNER, PPART, LWINNER, PWINNER over three bars whose chips are
// easy to follow. The range 10 .. 10.5 makes buckets 0.01 wide (the smallest width):
//   bar 0: flat at 10, turnover 0.5                -> bucket 0 holds 0.5
//   bar 1: flat at 10.5, turnover 0.2              -> bucket 0 0.4, bucket 50 0.2 (total 0.6)
//   bar 2: 10.1 .. 10.3, turnover capped at 0.99   -> buckets 0 and 50 keep 1 %, buckets
//          10 .. 29 receive 0.0495 each (total 0.996)
#include "library/library_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace library_test {
namespace {

constexpr double kCapital = 1000;

BarSequence chipBars() {
    return makeBars({{10, 10, 10, 10, 500}, {10.5, 10.5, 10.5, 10.5, 200}, {10.2, 10.3, 10.1, 10.2, 2000}});
}

TEST(CostDistribution, ReadingsOfTheChips) {
    runCases(
        {
            // COST: the percentage is reached inside a bucket, in proportion to its chips.
            {"COST(50) scans upward", "COST", {K(50)}, series("9.995,9.9975,10.189798", 0)},
            {"COST(50.5) scans downward", "COST", {K(50.5)}, series("10.00505,10.007575,10.200804", 0)},
            {"COST(90)", "COST", {K(90)}, series("10.009,10.507,10.280283", 0)},
            {"COST(0) is COST(0.0001)", "COST", {K(0)}, series("9.99,9.99,9.9900025", 0)},
            {"COST(100) is COST(99.99)", "COST", {K(100)}, series("10.01,10.509997,10.509502", 0)},
            {"COST(X) writes from the first valid bar of X", "COST", {S("-,-,50")}, series("-,-,10.189798", 2)},
            {"COST of a series without valid bars", "COST", {Invalid(3)}, noValidValue()},

            // WINNER: 1 in the highest bucket holding chips, 0 below the lowest low.
            {"WINNER(C)", "WINNER", {S("10,10.5,10.2")}, series("1,1,0.55070281", 0)},
            {"WINNER(10.3)", "WINNER", {K(10.3)}, series("1,0.66666667,0.99799197", 0)},
            {"WINNER(0) is 0", "WINNER", {K(0)}, series("0,0,0", 0)},
            {"WINNER(1000000) is 1", "WINNER", {K(1000000)}, series("1,1,1", 0)},
            {"WINNER(X) writes from the first valid bar of X", "WINNER", {S("-,10.2,10.2")},
             series("-,0.66666667,0.55070281", 1)},

            // The chips bought more than one bar ago, and those of the latest bar.
            {"PPART(1)", "PPART", {K(1)}, series("-,0.66666667,0.0060240964", 1)},
            {"PPART(0) has no value", "PPART", {K(0)}, noValidValue()},
            {"PPART(3) starts after the last bar", "PPART", {K(3)}, noValidValue()},
            {"PWINNER(1,10.2)", "PWINNER", {K(1), K(10.2)}, series("-,1,0.66666667", 1)},
            {"PWINNER from the later of N and X's first bar", "PWINNER", {K(1), S("-,-,10.2")},
             series("-,-,0.66666667", 2)},
            {"LWINNER(1,10.2)", "LWINNER", {K(1), K(10.2)}, series("1,0,0.55", 0)},
            {"LWINNER(0,X) has no value", "LWINNER", {K(0), K(10.2)}, noValidValue()},
        },
        kFullPrecision, chipBars(), kCapital);
}

TEST(CostDistribution, FlatPriceSitsInOneBucket) {
    runCases({{"COST(50)", "COST", {K(50)}, series("9.995,9.995,9.995,9.995", 0)},
              {"WINNER(10)", "WINNER", {K(10)}, series("1,1,1,1", 0)}},
             kFullPrecision, flatBars({10, 10, 10, 10}), 1e6);
}

// Without capital, the turnover divisor is the volume of the latest 220 bars / 100: a run with
// that capital given gives the same values, one with the volume of all bars does not.
TEST(CostDistribution, MissingCapitalComesFromTheLatest220Bars) {
    std::vector<BarRow> rows;
    for (int i = 0; i < 230; ++i) {
        const double low = 10 + (i % 7) * 0.1;
        rows.push_back({low, low + 0.3, low, low + 0.1, i < 10 ? 5000 : 100});
    }
    const auto bars = makeBars(rows);
    const auto winner = [&](double capital) {
        LibraryCall call("WINNER", {K(10.35)}, bars);
        call.setShareCapital(capital);
        EXPECT_TRUE(call.run());
        return call.resultValues();
    };
    const std::vector<double> derived = winner(0);
    EXPECT_EQ(derived, winner(220 * 100 / 100.0));
    EXPECT_NE(derived, winner((220 * 100 + 10 * 5000) / 100.0));
}

// Without capital and without volume no bar has a turnover: every value is the missing value,
// never the result of a division by zero.
TEST(CostDistribution, ZeroVolumeWithoutCapitalIsMissing) {
    runCases({{"COST(50)", "COST", {K(50)}, series("miss,miss,miss", 0)},
              {"WINNER(C)", "WINNER", {S("10,10.5,10.2")}, series("miss,miss,miss", 0)},
              {"PPART(1)", "PPART", {K(1)}, series("-,miss,miss", 1)},
              {"LWINNER(1,C)", "LWINNER", {K(1), S("10,10.5,10.2")}, series("miss,miss,miss", 0)}},
             kFullPrecision, flatBars({10, 10.5, 10.2}, 0), 0);
}

// With capital but no volume there are no chips: WINNER counts every holder in profit.
TEST(CostDistribution, ZeroVolumeWithCapitalHasNoChips) {
    runCases({{"WINNER(C)", "WINNER", {S("10,10.5,10.2")}, series("1,1,1", 0)}}, kFullPrecision,
             flatBars({10, 10.5, 10.2}, 0), kCapital);
}

TEST(CostDistribution, NoBarsNoValue) {
    runCases({{"COST(50)", "COST", {K(50)}, noValidValue()}, {"WINNER(10)", "WINNER", {K(10)}, noValidValue()}},
             kFullPrecision, {}, kCapital);
}

// The calculator keeps nothing between calls but its storage: a second run over other bars
// gives what a fresh calculator gives.
TEST(CostDistribution, EachCallStartsFromTheOldestBar) {
    formula::CostDistribution reused;
    std::vector<double> first(3), again(3), fresh(3);
    CDataArray percent(3);
    percent.fill(50);
    const formula::BarSetPtr flat = formula::BarSet::fromRecords(flatBars({20, 21, 22}, 900));
    const formula::BarSetPtr chips = formula::BarSet::fromRecords(chipBars());
    reused.cost(*flat, kCapital, percent, first.data());
    reused.cost(*chips, kCapital, percent, again.data());
    formula::CostDistribution().cost(*chips, kCapital, percent, fresh.data());
    EXPECT_EQ(again, fresh);
}

// The chips as the definition reads: every bucket decayed by every bar, the readings summing the
// buckets one by one.
class BucketByBucket {
public:
    explicit BucketByBucket(const BarSequence& bars, double capital) {
        lowest_ = bars.front().ZuiDiJia;
        double highest = bars.front().ZuiGaoJia;
        for (const _KLINEDATA& b : bars) {
            lowest_ = std::min(lowest_, b.ZuiDiJia);
            highest = std::max(highest, b.ZuiGaoJia);
        }
        width_ = std::max((highest - lowest_) / 499, static_cast<double>(0.01f));
        buckets_.assign(static_cast<std::size_t>(std::clamp(static_cast<int>((highest - lowest_) / width_) + 2, 2, 501)), 0.0);
        for (const _KLINEDATA& b : bars)
            turnovers_.push_back(std::min(static_cast<double>(0.99f), static_cast<double>(b.ChengJiaoLiang) / capital));
    }

    // Bar i into the buckets.
    void take(const _KLINEDATA& bar, int i) {
        const int count = static_cast<int>(buckets_.size());
        if (i > 0) {
            for (double& b : buckets_) b *= 1 - turnovers_[static_cast<std::size_t>(i)];
            total_ *= 1 - turnovers_[static_cast<std::size_t>(i)];
        }
        const int k = std::clamp(static_cast<int>((bar.ZuiDiJia - lowest_) / width_ + 0.5), 0, count - 1);
        const int n = std::clamp(static_cast<int>((bar.ZuiGaoJia - bar.ZuiDiJia) / width_), 1, count - k);
        for (int j = k; j < k + n; ++j) buckets_[static_cast<std::size_t>(j)] += turnovers_[static_cast<std::size_t>(i)] / n;
        total_ += turnovers_[static_cast<std::size_t>(i)];
        lowest_bucket_ = std::min(lowest_bucket_, k);
        highest_bucket_ = std::max(highest_bucket_, k + n - 1);
    }

    double cost(double percent) const {
        double sum = 0;
        if (percent <= 50) {
            for (int b = lowest_bucket_; b <= highest_bucket_; ++b) {
                sum += at(b);
                if (sum > percent / 100 * total_) return (b - share(sum - percent / 100 * total_, b)) * width_ + lowest_;
            }
            return (highest_bucket_ + 1) * width_ + lowest_;
        }
        const double rest = (100 - percent) / 100 * total_;
        for (int b = highest_bucket_; b >= lowest_bucket_; --b) {
            sum += at(b);
            if (sum > rest) return (b + share(sum - rest, b)) * width_ + lowest_;
        }
        return (lowest_bucket_ - 1) * width_ + lowest_;
    }

    double winner(double price) const {
        const int bucket = static_cast<int>((price - lowest_) / width_);
        if (price < lowest_ || bucket < lowest_bucket_) return 0;
        if (bucket >= highest_bucket_) return 1;
        double sum = 0;
        for (int b = lowest_bucket_; b <= bucket; ++b) sum += at(b);
        return std::min(static_cast<double>(0.9999f), sum / total_);
    }

private:
    double at(int b) const { return buckets_[static_cast<std::size_t>(b)]; }
    // The part of bucket b that amount is; 0 for a bucket too small to divide by.
    double share(double amount, int b) const { return at(b) < FLT_MIN ? 0 : amount / at(b); }

    std::vector<double> buckets_;
    std::vector<double> turnovers_;
    double lowest_ = 0;
    double width_ = 0;
    double total_ = 0;
    int lowest_bucket_ = 1000;
    int highest_bucket_ = -1;
};

// A walk of 3,000 bars whose turnovers (10 % to 90 %) decay the oldest chips far below the
// smallest double, over prices from 5 to 40, with now and then a bar of no range.
BarSequence decayingWalk() {
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> move(-0.04, 0.04);
    std::vector<BarRow> rows;
    double close = 20;
    for (int i = 0; i < 3000; ++i) {
        const double open = close;
        close = std::clamp(close * (1 + move(random)), 5.0, 40.0);
        const double spread = i % 17 == 0 ? 0 : std::fabs(move(random)) * close;
        rows.push_back({open, std::max(open, close) + spread, std::min(open, close) - spread, close,
                        100 + static_cast<std::int64_t>(random() % 800)});
    }
    return makeBars(rows);
}

// Keeping the decay apart and reading the sums at a walking cursor gives the readings of the
// chips decayed bucket by bucket and summed one by one, at every bar of a long walk, for shares
// read from below and from above and for prices in and around the range; also where the reading
// leaps from one end of the chips to the other at every bar, so that the cursor walks far both
// ways while bars add chips below and above it.
TEST(CostDistribution, ReadingsAgreeWithBucketByBucketSumsOverALongWalk) {
    const BarSequence bars = decayingWalk();
    const formula::BarSetPtr set = formula::BarSet::fromRecords(bars);
    const int n = set->size();
    struct Reading {
        const char* name;
        double argument;
        bool cost;
        double odd;  // the argument at odd bars
    };
    const Reading readings[] = {
        {"COST(3)", 3, true, 3},          {"COST(50)", 50, true, 50},     {"COST(50.5)", 50.5, true, 50.5},
        {"COST(97)", 97, true, 97},       {"WINNER(4)", 4, false, 4},     {"WINNER(12.5)", 12.5, false, 12.5},
        {"WINNER(25)", 25, false, 25},    {"WINNER(45)", 45, false, 45},  {"COST(3 or 97)", 3, true, 97},
        {"COST(20 or 80)", 20, true, 80}, {"WINNER(12.5 or 25)", 12.5, false, 25},
    };
    for (const Reading& r : readings) {
        CDataArray argument(n);
        for (int i = 0; i < n; ++i) argument.values()[static_cast<std::size_t>(i)] = i % 2 ? r.odd : r.argument;
        std::vector<double> got(static_cast<std::size_t>(n));
        formula::CostDistribution chips;
        ASSERT_EQ(r.cost ? chips.cost(*set, kCapital, argument, got.data())
                         : chips.winner(*set, kCapital, argument, got.data()),
                  0)
            << r.name;
        BucketByBucket expected(bars, kCapital);
        int wrong = 0;
        for (int i = 0; i < n && wrong < 3; ++i) {
            expected.take(bars[static_cast<std::size_t>(i)], i);
            const double at = i % 2 ? r.odd : r.argument;
            const double want = r.cost ? expected.cost(at) : expected.winner(at);
            if (!(std::fabs(got[static_cast<std::size_t>(i)] - want) <= 1e-9 * std::max(1.0, std::fabs(want)))) {
                ++wrong;
                ADD_FAILURE() << r.name << " at bar " << i << ": " << got[static_cast<std::size_t>(i)] << " instead of "
                              << want;
            }
        }
    }
}

}  // namespace
}  // namespace library_test
