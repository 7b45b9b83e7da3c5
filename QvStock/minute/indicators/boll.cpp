#include "minute/indicators/minute_indicators.h"
#include "minute/indicators/series_ops.h"
#include "minute/price_base.h"

namespace minute {

BOLL::BOLL() { params = defaultParams(); }

const std::vector<std::int32_t>& BOLL::defaultParams() const {
    static const std::vector<std::int32_t> defaults{20, 2};
    return defaults;
}

// The band is the middle line moved up and down by K times the deviation of the whole day's
// prices, one constant for the day.
const QvFormula::Lines* BOLL::compute() {
    startRun();
    const auto close = column(&_KLINEDATA::ChengJiaoJia);
    auto middle = series::movingAverage(close, param(0));
    const double deviation = series::stdDev(close);
    const int k = param(1);
    const double width = deviation == kMissing ? kMissing : k * deviation;
    const double below = deviation == kMissing ? kMissing : (-k) * deviation;
    auto upper = series::addConstant(middle, width);
    auto lower = series::addConstant(middle, below);
    addLine("MID", std::move(middle));
    addLine("UPPER", std::move(upper), QvFormulaLine::curve, static_cast<std::int32_t>(0xFFFFFF00u));
    addLine("LOWER", std::move(lower), QvFormulaLine::curve, static_cast<std::int32_t>(0xFFFF00FFu));
    return &getLines();
}

}  // namespace minute
