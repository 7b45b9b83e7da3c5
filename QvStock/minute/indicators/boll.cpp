#include "minute/indicators/minute_indicators.h"
#include "minute/indicators/series_ops.h"

namespace minute {

BOLL::BOLL() { params = defaultParams(); }

const std::vector<std::int32_t>& BOLL::defaultParams() const {
    static const std::vector<std::int32_t> defaults{20, 2};
    return defaults;
}

// The band follows the deviation of the last N minutes, so a new minute never moves the band of
// the minutes before it.
const QvFormula::Lines* BOLL::compute() {
    startRun();
    const int n = param(0);
    const auto close = column(&_KLINEDATA::ChengJiaoJia);
    auto middle = series::movingAverage(close, n);
    const auto band = series::scale(series::movingStdDev(close, n), param(1));
    auto upper = series::add(middle, band);
    auto lower = series::subtract(middle, band);
    addLine("MID", std::move(middle));
    addLine("UPPER", std::move(upper), QvFormulaLine::curve, static_cast<std::int32_t>(0xFFFFFF00u));
    addLine("LOWER", std::move(lower), QvFormulaLine::curve, static_cast<std::int32_t>(0xFFFF00FFu));
    return &getLines();
}

}  // namespace minute
