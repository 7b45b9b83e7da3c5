// Which bars of a reply the charts take: none that a damaged reply made, so that no axis, legend,
// box or marker shows a price that cannot be. Header only, on no library, so that the K-line data
// models, which stand below the look, use it as every floor does. Free functions, any thread.
#pragma once

#include <cmath>
#include <initializer_list>

namespace bar_checks {

// Above every price of a share, a fund or an index.
constexpr double priceBound = 1e8;

// True for a value that can be a price: finite, not below 0 (0 for a price not given) and below
// priceBound. A damaged reply's negative, huge or not finite price is none.
inline bool isPossiblePrice(double value) { return value >= 0 && value < priceBound; }

// True for a value that can be a volume or an amount: finite and not below 0.
inline bool isPossibleCount(double value) { return value >= 0 && std::isfinite(value); }

// True when the bar's prices (trade, open, high, low, close) can be prices and its volume and
// amount can be counts. Bar is the data module's bar record (_KLINEDATA).
template <class Bar>
bool isPossibleBar(const Bar& bar) {
    for (const double price : {bar.ChengJiaoJia, bar.KaiPanJia, bar.ZuiGaoJia, bar.ZuiDiJia, bar.ShouPanJia})
        if (!isPossiblePrice(price))
            return false;
    return isPossibleCount(static_cast<double>(bar.ChengJiaoLiang)) && isPossibleCount(bar.ChengJiaoE);
}

}  // namespace bar_checks
