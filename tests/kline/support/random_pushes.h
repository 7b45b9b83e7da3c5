// Random bars and random pushes on them, as the data module delivers them while a market trades:
// a new price for the newest bar, or a new bar (alone, or after a new price for the bar before).
// Most prices stay inside the range on show; now and then one goes far beyond it.
#pragma once

#include <algorithm>
#include <random>

#include "support/loaded_model.h"

namespace kline_test {

class RandomPushes {
public:
    explicit RandomPushes(unsigned seed) : random(seed) {}

    // n daily bars of a random walk, times 1 to n.
    BarRun walk(int n) {
        BarRun run;
        double close = 20;
        for (int i = 0; i < n; ++i) {
            const double open = close;
            close = std::max(1.0, close + uniform(-0.5, 0.5));
            run.push_back(priced(i + 1, open, std::max(open, close) + 0.2, std::min(open, close) - 0.2, close));
        }
        return run;
    }

    // The next push after the newest bar.
    BarRun next(const _KLINEDATA& newest) {
        const bool beyond = chance(0.1);
        if (!chance(0.5))
            return {repriced(newest, beyond)};
        _KLINEDATA bar = newest;
        bar.ShiJian += 1;
        bar.KaiPanJia = bar.ZuiGaoJia = bar.ZuiDiJia = bar.ShouPanJia = newest.ShouPanJia;
        bar.ChengJiaoLiang = 0;
        if (chance(0.3))
            return {repriced(newest, false), repriced(bar, beyond)};
        return {repriced(bar, beyond)};
    }

private:
    double uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }

    // A new price for a bar: its close moved a little, or (beyond) far out of the range; more
    // volume traded.
    _KLINEDATA repriced(_KLINEDATA bar, bool beyond) {
        bar.ShouPanJia = beyond ? bar.ShouPanJia * (chance(0.5) ? 1.6 : 0.6) : std::max(1.0, bar.ShouPanJia + uniform(-0.3, 0.3));
        bar.ZuiGaoJia = std::max({bar.ZuiGaoJia, bar.ShouPanJia, bar.KaiPanJia});
        bar.ZuiDiJia = std::min(bar.ZuiDiJia, bar.ShouPanJia);
        bar.ChengJiaoLiang += 100;
        return bar;
    }

    std::mt19937 random;
};

}  // namespace kline_test
