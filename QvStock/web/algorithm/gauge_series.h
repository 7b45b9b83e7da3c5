// What the algorithm window's gauges derive from their bars and samples, as plain values keyed by
// bar time (seconds since 1970-01-01 UTC). Pure functions; any thread.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <juce_core/juce_core.h>

#include "web/algorithm/algorithm_data.h"

namespace Algorithm {

// (rising − falling) / (rising + falling) × 100 of an index bar; 0 when the sum is not positive.
double breadth(const _KLINEDATA& bar);

// x[0] first, then the mean of the last min(i, n) values up to x[i].
std::vector<double> movingAverage(const std::vector<double>& x, int n);

// The K-line view's visible bars: as many as fit the width, the latest ones.
struct VisibleRange {
    int first = 0;
    int last = -1;
};
VisibleRange visibleBars(int barCount, int width, int barStep);

// Market barometer: m13 = MA(breadth, 13), m10 = MA(m13, 10), m30 = MA(m13, 30) per bar.
struct BarometerPoint {
    double m13 = 0, m10 = 0, m30 = 0;
};
std::map<std::int64_t, BarometerPoint> barometerSeries(const Bars& bars);
// The lit lamp, 1 (left) to 3: 3 when m13 < m10 < m30, else 1 when m13 is above both, else 2.
int litLamp(const BarometerPoint& point);

// Market strength: MA(breadth, 13) + 40 per bar, with the smallest and largest value.
struct StrengthSeries {
    std::map<std::int64_t, double> values;
    double smallest = 0, largest = 0;
};
StrengthSeries strengthSeries(const Bars& bars);
// The dial's needle in degrees: the value's place between smallest (0) and largest (180).
double strengthNeedleDegrees(double value, double smallest, double largest);

// Capital histogram, per sample at its UTC time: buying and selling totals, main-force buying
// and selling, retail buying and selling.
struct CapitalSums {
    double values[6] = {};
};
std::map<std::int64_t, CapitalSums> capitalSeries(const DDXRecords& records);
// An amount of money as shown (a shown::AmountForm): 2 decimals, in 亿 from 10,000,000 up
// ("0.10亿"), in 万 from 1,000 up ("0.10万"); a negative amount unscaled.
juce::String formatAmount(double amount);

// Control dashboard: the accumulated money flow of the last ten bars, 0 to 100, per bar. An
// index ("SZ39…", "SH00…") counts its flow in units of 100,000,000, a stock in units of 100,000.
std::map<std::int64_t, double> controlSeries(const juce::String& code, const Bars& bars);

// Position indicator: the daily bars merged into calendar weeks (UTC).
Bars weeklyBars(const Bars& daily, std::vector<int>* weekOfDay = nullptr);
struct KD {
    std::vector<double> k, d;
};
// RSV over the n + 1 bars up to each bar, K = SMA(RSV, m1), D = SMA(K, m2).
KD kd(const Bars& bars, int n, int m1, int m2);
// State per daily bar: 1 daily D > K with weekly K > D; 2 daily K > D with weekly D > K; 3 both
// K > D; 4 otherwise.
int positionState(double dailyK, double dailyD, double weeklyK, double weeklyD);
std::map<std::int64_t, int> positionStates(const Bars& daily);

// Chip distribution: each bar's volume (in units of 10,000 lots) of the cursor bar and the 220
// before it, spread evenly over the price buckets its range covers.
struct ChipBuckets {
    std::vector<double> buckets;
    double rangeLow = 0, rangeHigh = 0, step = 0;
    double visibleLow = 0, visibleHigh = 0;
};
// Empty buckets when the cursor is outside the bars or the range is flat.
ChipBuckets chipBuckets(const Bars& bars, int cursorIndex, int firstVisible, int lastVisible, int bucketCount);

}  // namespace Algorithm
