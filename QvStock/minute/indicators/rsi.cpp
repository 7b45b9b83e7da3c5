/*
 * Computes three RSI curves, one per period in params, from the price column of the bars. Price
 * changes are split into rises and absolute moves, both are smoothed alike, and their ratio times
 * 100 is the curve.
 */
#include "minute/indicators/minute_indicators.h"
#include "minute/indicators/series_ops.h"

namespace minute {

RSI::RSI() { params = defaultParams(); }

const std::vector<std::int32_t>& RSI::defaultParams() const {
    static const std::vector<std::int32_t> defaults{6, 12, 24};
    return defaults;
}

// A minute whose smoothed absolute change is 0 (no move yet) has no value.
const QvFormula::Lines* RSI::compute() {
    startRun();
    const auto close = column(&_KLINEDATA::ChengJiaoJia);
    const auto change = series::subtract(close, series::shift(close, 1));
    const auto rise = series::atLeast(change, 0);
    const auto move = series::absolute(change);
    const char* const names[] = {"RSI1", "RSI2", "RSI3"};
    const std::int32_t colours[] = {QvFormulaLine::noColour, static_cast<std::int32_t>(0xFFFFFF00u),
                                    static_cast<std::int32_t>(0xFFFF00FFu)};
    for (std::size_t k = 0; k < 3; ++k) {
        const int n = param(k);
        // Both averages start at index 1, the first minute with a change. With n = 6, changes of
        // +2 and -1 give 10/6 and 11/6, so about 90.9.
        addLine(names[k],
                series::scale(series::divide(series::smoothAverage(rise, n, 1), series::smoothAverage(move, n, 1)), 100.0),
                QvFormulaLine::curve, colours[k]);
    }
    return &getLines();
}

}  // namespace minute
