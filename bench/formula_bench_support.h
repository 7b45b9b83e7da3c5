// What the formula benchmarks share: the bars they run over, the reference loops of the
// averages, and how close a formula's output must come to its loop.
#pragma once

#include "QvData2/records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

namespace formula_bench {

// Daily bars from 2000-01-01 whose close walks from 10 in random steps of 2 %, kept within
// [lowest, highest]; the high is 1 % above and the low 1 % below the larger and the smaller of
// open and close, the volume is drawn from [minVolume, minVolume + volumeSpread).
inline std::deque<_KLINEDATA> randomWalkBars(int count, std::uint32_t seed, double lowest = 0.5,
                                             double highest = HUGE_VAL, std::int64_t minVolume = 100000,
                                             std::int64_t volumeSpread = 900000) {
    std::deque<_KLINEDATA> out;
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0, 0.02);
    double close = 10.0;
    for (int i = 0; i < count; ++i) {
        _KLINEDATA b;
        std::memset(&b, 0, sizeof b);
        b.ShiJian = 946656000 + static_cast<std::int64_t>(i) * 86400;
        b.KaiPanJia = close;
        close = std::clamp(close * (1.0 + step(rng)), lowest, highest);
        b.ShouPanJia = close;
        b.ChengJiaoJia = close;
        b.ZuiGaoJia = std::max(b.KaiPanJia, close) * 1.01;
        b.ZuiDiJia = std::min(b.KaiPanJia, close) * 0.99;
        b.ChengJiaoLiang = minVolume + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(volumeSpread));
        b.ChengJiaoE = static_cast<double>(b.ChengJiaoLiang) * close;
        out.push_back(b);
    }
    return out;
}

// MA(X,N) as a plain loop: the mean of the last n values (the first n - 1 bars divide a shorter
// sum by n and are not compared).
inline void movingAverage(const std::vector<double>& x, int n, std::vector<double>& y) {
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += x[i];
        if (i >= static_cast<std::size_t>(n)) sum -= x[i - static_cast<std::size_t>(n)];
        y[i] = sum / n;
    }
}

// EMA(X,N) as a plain loop.
inline void ema(const std::vector<double>& x, int n, std::vector<double>& y) {
    y[0] = x[0];
    for (std::size_t i = 1; i < x.size(); ++i) y[i] = (y[i - 1] * (n - 1) + 2 * x[i]) / (n + 1);
}

// A formula's value agrees with its loop within 1e-9, relative above 1.
inline bool agrees(double formula, double loop) {
    return std::fabs(formula - loop) <= 1e-9 * std::max(1.0, std::fabs(loop));
}

}  // namespace formula_bench
