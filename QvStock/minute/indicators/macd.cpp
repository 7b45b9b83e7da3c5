#include "minute/indicators/minute_indicators.h"
#include "minute/indicators/series_ops.h"

namespace minute {

MACD::MACD() { params = defaultParams(); }

const std::vector<std::int32_t>& MACD::defaultParams() const {
    static const std::vector<std::int32_t> defaults{12, 26, 9};
    return defaults;
}

const QvFormula::Lines* MACD::compute() {
    startRun();
    const auto close = column(&_KLINEDATA::ChengJiaoJia);
    auto diff = series::subtract(series::expAverage(close, param(0)), series::expAverage(close, param(1)));
    auto dea = series::expAverage(diff, param(2));
    auto macd = series::scale(series::subtract(diff, dea), 2.0);
    addLine("DIFF", std::move(diff));
    addLine("DEA", std::move(dea));
    addLine("MACD", std::move(macd), QvFormulaLine::sticks);
    return &getLines();
}

}  // namespace minute
