// Minute bars for the indicator tests.
#pragma once

#include <cstdint>
#include <vector>

#include "minute/indicators/qv_formula.h"
#include "minute/price_base.h"

namespace minute_test {

// One bar per minute from 09:31 with the given prices (the close of the engine, too).
inline std::vector<_KLINEDATA> barsWithPrices(const std::vector<double>& prices) {
    std::vector<_KLINEDATA> bars(prices.size());
    for (std::size_t k = 0; k < prices.size(); ++k) {
        bars[k].ShiJian = 1716168600 + 60 * static_cast<std::int64_t>(k);  // 2024-05-20 09:31 China time
        bars[k].ChengJiaoJia = prices[k];
        bars[k].ShouPanJia = prices[k];
    }
    return bars;
}

// A walk of n prices from 10.00 in steps of 0.01 to 0.05, up or down, never flat.
inline std::vector<double> walkingPrices(std::size_t n, std::uint32_t seed = 7) {
    std::vector<double> prices;
    double price = 10.0;
    for (std::size_t k = 0; k < n; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const int step = 1 + static_cast<int>((seed >> 16) % 5);
        price += ((seed >> 8) & 1 ? 0.01 : -0.01) * step;
        prices.push_back(price);
    }
    return prices;
}

inline bool missing(double v) { return v == minute::kMissing; }

}  // namespace minute_test
