/*
 * Measures how far the price stands from its own moving average, in percent of that average, once
 * for each of three window lengths.
 */
#include "minute/indicators/minute_indicators.h"
#include "minute/indicators/series_ops.h"

namespace minute {

BIAS::BIAS() { params = defaultParams(); }

const std::vector<std::int32_t>& BIAS::defaultParams() const {
    static const std::vector<std::int32_t> defaults{6, 12, 24};
    return defaults;
}

const QvFormula::Lines* BIAS::compute() {
    startRun();
    const auto close = column(&_KLINEDATA::ChengJiaoJia);
    const char* const names[] = {"BIAS1", "BIAS2", "BIAS3"};
    const std::int32_t colours[] = {QvFormulaLine::noColour, static_cast<std::int32_t>(0xFFFFFF00u),
                                    static_cast<std::int32_t>(0xFFFF00FFu)};
    // Three lines are added whatever the length of params: a missing entry reads as 0 and a fourth
    // is ignored.
    for (std::size_t k = 0; k < 3; ++k) {
        const auto average = series::movingAverage(close, param(k));
        // A price of 10.5 over an average of 10 gives 0.5 / 10 x 100 = 5.
        addLine(names[k], series::scale(series::divide(series::subtract(close, average), average), 100.0),
                QvFormulaLine::curve, colours[k]);
    }
    return &getLines();
}

}  // namespace minute
