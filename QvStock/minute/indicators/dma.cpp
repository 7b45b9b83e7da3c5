/*
 * Subtracts a long moving average of the price from a short one, then smooths that difference with
 * a third window.
 */
#include "minute/indicators/minute_indicators.h"
#include "minute/indicators/series_ops.h"

namespace minute {

DMA::DMA() { params = defaultParams(); }

const std::vector<std::int32_t>& DMA::defaultParams() const {
    static const std::vector<std::int32_t> defaults{10, 50, 10};
    return defaults;
}

const QvFormula::Lines* DMA::compute() {
    startRun();
    const auto close = column(&_KLINEDATA::ChengJiaoJia);
    auto dda = series::subtract(series::movingAverage(close, param(0)), series::movingAverage(close, param(1)));
    // The average has to be taken before the next statement moves dda into its line, which would
    // leave nothing here to read.
    auto ama = series::movingAverage(dda, param(2));
    addLine("DDA", std::move(dda));
    addLine("AMA", std::move(ama), QvFormulaLine::curve, static_cast<std::int32_t>(0xFFFFFF00u));
    return &getLines();
}

}  // namespace minute
