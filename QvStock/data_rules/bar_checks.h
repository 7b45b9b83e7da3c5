// Which bars of a reply the charts take: none that a damaged reply made, so that no axis, legend,
// box or marker shows a price that cannot be, and none that cannot be the index's on an index's
// chart. Header only, on no library, so that the K-line data models, which stand below the look,
// use it as every floor does. Free functions, any thread.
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

// An index is never adjusted as a share's past prices are (for splits and dividends): all it ever
// stood at, today or years ago, lies within a hundredfold of its previous close either way (the
// exchanges' indices span a few dozen times at most from their lowest close to their highest). A
// value beyond that is none of the index's, whatever reply brought it under the index's code.
constexpr double indexSpan = 100;

// The previous close an index's values are measured by: the code table record's, for an index of
// any kind (an exchange's or a block's); 0, which measures nothing, for any other security.
// Record is the data module's ObjInfo.
template <class Record>
double indexReference(const Record& security) {
    return security.checkType(Record::Index) && isPossiblePrice(security.ZuoShou) ? security.ZuoShou : 0;
}

// True for a value that can be a price of the security whose reference (indexReference) is given:
// a possible price, and for an index 0 (a price not given) or one within indexSpan of the
// reference either way.
inline bool isPossiblePriceOf(double value, double reference) {
    return isPossiblePrice(value) &&
           (reference <= 0 || value == 0 || (value >= reference / indexSpan && value <= reference * indexSpan));
}

// True when the bar's prices (trade, open, high, low, close) can be prices of the security whose
// reference is given and its volume and amount can be counts. Bar is the data module's bar
// record (_KLINEDATA).
template <class Bar>
bool isPossibleBarOf(const Bar& bar, double reference) {
    for (const double price : {bar.ChengJiaoJia, bar.KaiPanJia, bar.ZuiGaoJia, bar.ZuiDiJia, bar.ShouPanJia})
        if (!isPossiblePriceOf(price, reference))
            return false;
    return isPossibleCount(static_cast<double>(bar.ChengJiaoLiang)) && isPossibleCount(bar.ChengJiaoE);
}

}  // namespace bar_checks
