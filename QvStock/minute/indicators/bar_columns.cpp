// AVERAGE, LINGXIAN and DKX: lines that the minute bars carry ready-made.
#include "minute/indicators/minute_indicators.h"

namespace minute {
namespace {

// The list is static so that the reference returned by each defaultParams stays valid after the
// call. The constructors below copy nothing from it, and params starts out empty.
const std::vector<std::int32_t>& noParams() {
    static const std::vector<std::int32_t> none;
    return none;
}

}  // namespace

AVERAGE::AVERAGE() = default;
const std::vector<std::int32_t>& AVERAGE::defaultParams() const { return noParams(); }

const QvFormula::Lines* AVERAGE::compute() {
    startRun();
    // The field is copied as it stands, giving one value per bar in the order of the times taken
    // by startRun.
    addLine("AVERAGE", column(&_KLINEDATA::JunJia));
    return &getLines();
}

LINGXIAN::LINGXIAN() = default;
const std::vector<std::int32_t>& LINGXIAN::defaultParams() const { return noParams(); }

const QvFormula::Lines* LINGXIAN::compute() {
    startRun();
    addLine("LINGXIAN", column(&_KLINEDATA::LingXianZhiBiao));
    return &getLines();
}

DKX::DKX() = default;
const std::vector<std::int32_t>& DKX::defaultParams() const { return noParams(); }

const QvFormula::Lines* DKX::compute() {
    startRun();
    // This line is drawn as sticks about zero, unlike the two above, which keep the default curve
    // type.
    addLine("DKX", column(&_KLINEDATA::DuoKongXian), QvFormulaLine::sticks);
    return &getLines();
}

}  // namespace minute
