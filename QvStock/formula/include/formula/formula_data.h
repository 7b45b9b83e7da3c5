// The data one interpreter runs on: the security, period and option it was last set to,
// the bar set the host or the listener delivered for them, and a list of tick records.
#pragma once

#include "QvData2/records.h"
#include "formula/bar_set.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>

namespace formula {

// Period codes of a run: below kDayPeriod are intraday periods.
constexpr std::int32_t kDayPeriod = 6;

// One tick record: 15 single-precision values.
using FormulaTick = std::array<float, 15>;

class CFormulaData {
public:
    CFormulaData() = default;
    virtual ~CFormulaData();

    std::string code;  // with its two-letter market prefix
    std::int32_t period = kDayPeriod;
    std::int32_t option = 1;
    BarSetPtr barSet = BarSet::empty();  // never null
    std::list<FormulaTick> ticks;         // the engine never fills it

    int barCount() const { return barSet->size(); }
};

}  // namespace formula
