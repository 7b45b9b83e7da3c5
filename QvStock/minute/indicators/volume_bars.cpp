// VOL and CJE: the traded volume and amount of each minute as volume bars, coloured by the move
// of the minute's price.
#include "minute/indicators/minute_indicators.h"

namespace minute {
namespace {

const std::vector<std::int32_t>& volumeDefaults() {
    static const std::vector<std::int32_t> defaults{5, 10, 20};
    return defaults;
}

}  // namespace

VOL::VOL() = default;

const std::vector<std::int32_t>& VOL::defaultParams() const { return volumeDefaults(); }

// Whole trading units: the shares are divided by 100 before they become a double.
const QvFormula::Lines* VOL::compute() {
    startRun();
    std::vector<double> units;
    units.reserve(bars.size());
    for (const _KLINEDATA& bar : bars) units.push_back(static_cast<double>(bar.ChengJiaoLiang / 100));
    addLine("", std::move(units), QvFormulaLine::volumeBars).prices = column(&_KLINEDATA::ChengJiaoJia);
    return &getLines();
}

CJE::CJE() = default;

const std::vector<std::int32_t>& CJE::defaultParams() const { return volumeDefaults(); }

const QvFormula::Lines* CJE::compute() {
    startRun();
    addLine("", column(&_KLINEDATA::ChengJiaoE), QvFormulaLine::volumeBars).prices = column(&_KLINEDATA::ChengJiaoJia);
    return &getLines();
}

}  // namespace minute
