// What the K-line chart's benchmarks share: bars of a random walk, a stand-in for the data
// module that keeps the chart's receiver, so that a benchmark can hand it bars, and the plain
// reference for the indicators a pushed bar changes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "formula/series.h"
#include "kline/model/k_data.h"

namespace kline_bench {

// Room for n elements and the pushes after them, as the chart keeps it: reserved and written
// once (the size kept), so that the pushes that follow write mapped memory and move nothing.
using formula::reserveForPushes;

// Daily bars of a random walk from 2020 on, oldest first.
inline BarRun randomWalk(int count) {
    std::mt19937 random(20240315);
    std::normal_distribution<double> move(0.0, 0.012);
    BarRun run(static_cast<std::size_t>(count));
    double close = 10.0;
    for (int i = 0; i < count; ++i) {
        _KLINEDATA& b = run[static_cast<std::size_t>(i)];
        b = _KLINEDATA();
        std::strcpy(b.Obj, "SH600000");
        b.ShiJian = 1577862000 + static_cast<std::int64_t>(i) * 86400;
        b.KaiPanJia = std::round(close * 100) / 100;
        close *= 1 + move(random);
        b.ShouPanJia = std::round(close * 100) / 100;
        b.ZuiGaoJia = std::max(b.KaiPanJia, b.ShouPanJia) + 0.05;
        b.ZuiDiJia = std::min(b.KaiPanJia, b.ShouPanJia) - 0.05;
        b.ChengJiaoLiang = 1000000 + i;
    }
    return run;
}

// Answers nothing and keeps the receiver, so that the bench can hand it bars.
class BenchService : public KLineService {
public:
    int lookUpSecurity(ObjInfo& out, const std::string&) override {
        out = ObjInfo();
        std::strcpy(out.Code, "SH600000");
        out.Decimal = 2;
        return 1;
    }
    int subscribe(const std::string&, int, int, const Receiver& r, int) override {
        receiver = r;
        return 2;
    }
    int requestPage(const std::string&, int, int, int, std::int64_t, const Receiver&) override { return 1; }
    void unsubscribe(int, const Receiver&) override {}
    Receiver receiver;
};

// The reference for the indicators MA (5, 10, 20, 60 of the close), VOL (the volume and its
// 5- and 10-bar means) and MACD (12, 26, 9) of a chart, written as a skilled hand would: plain
// columns of close and volume, plain output arrays, running window sums and each exponential
// average as a·x + b·y.
class PlainMaVolMacd {
public:
    // MA1..MA4, VOLUME, MAVOL1, MAVOL2, DIF, DEA, MACD.
    static constexpr std::size_t kLines = 10;

    // Every value over the columns, one pass per line.
    void full(const std::vector<double>& close, const std::vector<double>& volume) {
        const std::size_t n = close.size();
        resize(n);
        for (std::size_t k = 0; k < 6; ++k)
            mean(k < 4 ? close : volume, kPeriods[k], lines[k < 4 ? k : k + 1]);
        std::copy(volume.begin(), volume.end(), lines[4].begin());
        double fast = close[0], slow = close[0], signal = 0;
        lines[7][0] = lines[8][0] = lines[9][0] = 0;
        for (std::size_t i = 1; i < n; ++i) {
            fast = kFast * close[i] + (1 - kFast) * fast;
            slow = kSlow * close[i] + (1 - kSlow) * slow;
            signal = kSignal * (fast - slow) + (1 - kSignal) * signal;
            lines[7][i] = fast - slow;
            lines[8][i] = signal;
            lines[9][i] = (fast - slow - signal) * 2;
        }
    }

    // After a push (the newest bar replaced, or a new one appended): the newest bar's values
    // only, from the window sums and averages kept at the bar before it; that state moves on
    // by the bars that settled since the last call.
    void newest(const std::vector<double>& close, const std::vector<double>& volume) {
        const std::size_t i = close.size() - 1;
        resize(close.size());
        if (!started_) {
            before_ = State();
            before_.sums.fill(0);
            for (std::size_t k = 0; k < 6; ++k)
                before_.sums[k] = (k < 4 ? close : volume)[0];
            before_.fast = before_.slow = close[0];
            started_ = true;
        }
        while (before_.bar + 1 < i)
            advance(before_, close, volume, before_.bar + 1);
        State s = before_;
        advance(s, close, volume, i);
        for (std::size_t k = 0; k < 6; ++k)
            lines[k < 4 ? k : k + 1][i] = s.sums[k] / kPeriods[k];
        lines[4][i] = volume[i];
        lines[7][i] = s.fast - s.slow;
        lines[8][i] = s.signal;
        lines[9][i] = (s.fast - s.slow - s.signal) * 2;
    }

    // Room in every line for n bars and the pushes after them.
    void reserve(std::size_t n) {
        for (auto& line : lines)
            reserveForPushes(line, n);
    }

    std::array<std::vector<double>, kLines> lines;

private:
    static constexpr int kPeriods[6] = {5, 10, 20, 60, 5, 10};
    static constexpr double kFast = 2.0 / 13, kSlow = 2.0 / 27, kSignal = 2.0 / 10;

    // The window sums (ending at bar) and the three averages at bar.
    struct State {
        std::array<double, 6> sums{};
        double fast = 0, slow = 0, signal = 0;
        std::size_t bar = 0;
    };

    static void advance(State& s, const std::vector<double>& close, const std::vector<double>& volume, std::size_t i) {
        for (std::size_t k = 0; k < 6; ++k) {
            const auto& x = k < 4 ? close : volume;
            const auto p = static_cast<std::size_t>(kPeriods[k]);
            s.sums[k] += x[i] - (i >= p ? x[i - p] : 0.0);
        }
        s.fast = kFast * close[i] + (1 - kFast) * s.fast;
        s.slow = kSlow * close[i] + (1 - kSlow) * s.slow;
        s.signal = kSignal * (s.fast - s.slow) + (1 - kSignal) * s.signal;
        s.bar = i;
    }
    static void mean(const std::vector<double>& x, int period, std::vector<double>& y) {
        double sum = 0;
        const auto p = static_cast<std::size_t>(period);
        for (std::size_t i = 0; i < x.size(); ++i) {
            sum += x[i];
            if (i >= p)
                sum -= x[i - p];
            y[i] = sum / period;
        }
    }
    void resize(std::size_t n) {
        for (auto& line : lines)
            line.resize(n);
    }

    State before_;
    bool started_ = false;
};

// The columns a pushed bar changes, as plain arrays: close and volume, with room for pushes.
struct PlainColumns {
    explicit PlainColumns(const BarRun& bars) {
        reserveForPushes(close, bars.size());
        reserveForPushes(volume, bars.size());
        for (const auto& b : bars) {
            close.push_back(b.ShouPanJia);
            volume.push_back(static_cast<double>(b.ChengJiaoLiang));
        }
    }
    // A new newest bar, or a new price for the newest bar.
    void push(const _KLINEDATA& bar, bool newBar) {
        if (newBar) {
            close.push_back(bar.ShouPanJia);
            volume.push_back(static_cast<double>(bar.ChengJiaoLiang));
        } else {
            close.back() = bar.ShouPanJia;
            volume.back() = static_cast<double>(bar.ChengJiaoLiang);
        }
    }
    std::vector<double> close;
    std::vector<double> volume;
};

// Pushed bars taken one at a time into the plain columns of bars (each a new bar, or a new price
// for the newest one), MA, VOL and MACD brought up to date for the newest bar only or
// recomputed whole.
class PlainPushes {
public:
    PlainPushes(const BarRun& bars, bool newBar, bool fullRecompute)
        : columns_(bars), next_(bars.back()), newBar_(newBar), fullRecompute_(fullRecompute) {
        indicators_.reserve(bars.size());
        indicators_.newest(columns_.close, columns_.volume);
    }

    void push() {
        if (newBar_)
            next_.ShiJian += 86400;
        next_.ShouPanJia = next_.ShouPanJia == next_.KaiPanJia ? next_.KaiPanJia + 0.01 : next_.KaiPanJia;
        columns_.push(next_, newBar_);
        if (fullRecompute_)
            indicators_.full(columns_.close, columns_.volume);
        else
            indicators_.newest(columns_.close, columns_.volume);
    }

    double newestMacd() const { return indicators_.lines[9].back(); }

private:
    PlainColumns columns_;
    PlainMaVolMacd indicators_;
    _KLINEDATA next_;
    bool newBar_;
    bool fullRecompute_;
};

// The reference loop: each iteration takes one pushed bar.
inline void benchmarkPlainPushes(benchmark::State& state, const BarRun& bars, bool newBar, bool fullRecompute) {
    PlainPushes pushes(bars, newBar, fullRecompute);
    for (auto _ : state) {
        pushes.push();
        benchmark::DoNotOptimize(pushes.newestMacd());
    }
}

}  // namespace kline_bench
