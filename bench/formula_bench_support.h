// What the formula benchmarks share: the bars they run over, the reference loops of the
// averages, and how close a formula's output must come to its loop.
#pragma once

#include "QvData2/records.h"
#include "formula/bar_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace formula_bench {

// Daily bars from 2000-01-01 whose close walks from 10 in random steps of 2 %, kept within
// [lowest, highest]; the high is 1 % above and the low 1 % below the larger and the smaller of
// open and close, the volume is drawn from [minVolume, minVolume + volumeSpread).
inline BarSequence randomWalkBars(int count, std::uint32_t seed, double lowest = 0.5, double highest = HUGE_VAL,
                                  std::int64_t minVolume = 100000, std::int64_t volumeSpread = 900000) {
    BarSequence out;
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

// EMA(X,N) as a plain loop: y = a·x + (1 - a)·y with a = 2 / (N + 1).
inline void ema(const std::vector<double>& x, int n, std::vector<double>& y) {
    const double a = 2.0 / (n + 1), b = 1 - a;
    y[0] = x[0];
    for (std::size_t i = 1; i < x.size(); ++i) y[i] = a * x[i] + b * y[i - 1];
}

// The extreme of the last period values (fewer at the start): blocks of period values, the
// extreme of each block's tail from a backward pass written where each window ends, joined
// with the running extreme of the next block's head.
template <class Better>
void extreme(const double* x, std::size_t n, std::size_t period, Better better, double* y) {
    for (std::size_t block = 0; block < n; block += period) {
        const std::size_t last = std::min(n, block + period) - 1;
        double tail = x[last];
        for (std::size_t j = last + 1; j-- > block;) {
            if (better(x[j], tail)) tail = x[j];
            if (j + period - 1 < n) y[j + period - 1] = tail;
        }
    }
    for (std::size_t block = 0; block < n; block += period) {
        const std::size_t end = std::min(n, block + period);
        double head = x[block];
        for (std::size_t i = block; i < end; ++i) {
            if (better(x[i], head)) head = x[i];
            y[i] = (block == 0 || better(head, y[i])) ? head : y[i];
        }
    }
}

// BOLL(N,2) in one pass: the window's sums of values and squares, taken from a value of the
// window and summed afresh every n bars so that they neither cancel nor drift; written from bar
// n - 1 on.
inline void bollinger(const double* c, std::size_t count, std::size_t n, double* mid, double* up, double* low) {
    for (std::size_t block = n - 1; block < count; block += n) {
        const double origin = c[block];
        double sum = 0, squares = 0;
        for (std::size_t j = block + 1 - n; j <= block; ++j) {
            sum += c[j] - origin;
            squares += (c[j] - origin) * (c[j] - origin);
        }
        const std::size_t end = std::min(count, block + n);
        for (std::size_t i = block; i < end; ++i) {
            if (i > block) {
                const double leaving = c[i - n] - origin, entering = c[i] - origin;
                sum += entering - leaving;
                squares += entering * entering - leaving * leaving;
            }
            const double mean = origin + sum / static_cast<double>(n);
            const double sd = std::sqrt(std::max(0.0, squares - sum * sum / static_cast<double>(n)) / static_cast<double>(n - 1));
            mid[i] = mean;
            up[i] = mean + 2 * sd;
            low[i] = mean - 2 * sd;
        }
    }
}

// MACD(12,26,9) in one pass: the two averages of the close and the average of their difference
// advance together, each as a·x + b·y; bar 0 is 0 in all three.
inline void macd(const double* c, std::size_t n, double* dif, double* dea, double* bar) {
    double fast = c[0], slow = c[0], signal = 0;
    dif[0] = dea[0] = bar[0] = 0;
    for (std::size_t i = 1; i < n; ++i) {
        fast = (2.0 / 13) * c[i] + (11.0 / 13) * fast;
        slow = (2.0 / 27) * c[i] + (25.0 / 27) * slow;
        const double d = fast - slow;
        signal = 0.2 * d + 0.8 * signal;
        dif[i] = d;
        dea[i] = signal;
        bar[i] = (d - signal) * 2;
    }
}

// KDJ(9,3,3) from the 9-bar extremes: RSV, K, D and J in one pass, D following K (K from bar 0,
// D and J from bar 1).
inline void kdj(const double* c, const double* high, const double* low, std::size_t n, double* k, double* d,
                double* j) {
    const auto rsv = [&](std::size_t i) {
        const double range = high[i] - low[i];
        return std::fabs(range) <= 1e-6 ? 0 : (c[i] - low[i]) / range * 100;
    };
    double kv = rsv(0);
    k[0] = kv;
    kv = (1.0 / 3) * rsv(1) + (2.0 / 3) * kv;
    double dv = kv;
    k[1] = d[1] = kv;
    j[1] = 3 * kv - 2 * dv;
    for (std::size_t i = 2; i < n; ++i) {
        kv = (1.0 / 3) * rsv(i) + (2.0 / 3) * kv;
        dv = (1.0 / 3) * kv + (2.0 / 3) * dv;
        k[i] = kv;
        d[i] = dv;
        j[i] = 3 * kv - 2 * dv;
    }
}

// A formula's value agrees with its loop within 1e-9, relative above 1.
inline bool agrees(double formula, double loop) {
    return std::fabs(formula - loop) <= 1e-9 * std::max(1.0, std::fabs(loop));
}

}  // namespace formula_bench
