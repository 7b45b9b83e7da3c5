// The chip distribution of a security: how the shares it traded are spread over its price
// range. Every bar spreads its turnover (volume / capital, at most 0.99) evenly over the price
// buckets from its low to its high, and lets the chips already held decay by that turnover.
// The range from the lowest low to the highest high of all bars is cut into at most 501
// buckets, each at least 0.01 wide.
//
// A bar costs O(its buckets) and a reading O(the buckets between it and the reading before),
// not O(buckets): the decay is kept as one factor for all buckets, and the sums from the lowest
// bucket are read at a cursor that walks from reading to reading. The readings agree with
// summing the buckets one by one to the rounding of the sums.
//
// Each calculation starts again from the oldest bar and writes one value per bar from the
// first valid bar of its argument on; nothing but storage is kept between calls.
// A capital below 1 is replaced by the volume of the latest 220 bars divided by 100; when that
// is 0 as well no turnover exists, and every value written is the missing value.
#pragma once

#include "formula/bar_set.h"
#include "formula/series.h"

#include <memory>
#include <vector>

namespace formula {

class CostDistribution {
public:
    using Bars = BarSet;

    CostDistribution();
    ~CostDistribution();
    CostDistribution(const CostDistribution&) = delete;
    CostDistribution& operator=(const CostDistribution&) = delete;

    // Every call writes into out, which holds at least one value per bar, and returns the
    // first bar written: the argument's first valid bar (or the later one a function names),
    // -1 when there are no bars, the argument has no valid bar or is shorter than the bars.

    // COST: the price below which percent of the chips lie; percent is clamped to
    // [0.0001, 99.99]. Up to 50 the buckets are summed from the lowest, above from the highest.
    int cost(const Bars& bars, double capital, const CDataArray& percent, double* out);
    // WINNER: the share of the chips at or below price; 0 below the lowest low, 1 in or above
    // the highest bucket holding chips and when there are no chips, else at most 0.9999.
    int winner(const Bars& bars, double capital, const CDataArray& price, double* out);

    // The chips bought more than age bars ago: those held after bar i - age, decayed by the
    // turnover of the bars since. age is at least 1; the readings of them start at bar age.
    // PPART: their share of all chips (0 when there are no chips).
    int pastPart(const Bars& bars, double capital, int age, double* out);
    // PWINNER: WINNER over those chips.
    int pastWinner(const Bars& bars, double capital, int age, const CDataArray& price, double* out);
    // LWINNER: WINNER over the chips bought in the latest age bars.
    int recentWinner(const Bars& bars, double capital, int age, const CDataArray& price, double* out);

private:
    class Chips;
    struct Grid;

    // Runs the accumulation and writes read(all, past, grid, bar, pastScale) at each bar from
    // first on: all the chips, and the chips older than age bars when age is positive (pastScale:
    // their decay since).
    template <class Reading>
    int accumulate(const Bars& bars, double capital, int age, int first, double* out, Reading read);

    // The chips' amounts by bucket, of all chips and of the older ones, kept between calls.
    std::vector<double> allAmounts_;
    std::vector<double> pastAmounts_;
    // Of each bar its turnover, the first of its buckets, how many and the turnover's share of
    // one, worked out again from the bars at every call; only the arrays are kept, so that a
    // call over no more bars than the one before allocates nothing.
    std::vector<double> turnover_;
    std::vector<int> firstBucket_;
    std::vector<int> buckets_;
    std::vector<double> share_;
};

}  // namespace formula
