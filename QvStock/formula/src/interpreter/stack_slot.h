// One slot of the interpreter's evaluation stack. The slot keeps its series array from push
// to push: the array is resized, never freed, so a run allocates nothing per bar.
#pragma once

#include "code.h"
#include "formula/series.h"

#include <cstdint>
#include <string>

namespace formula {

struct StackSlot {
    std::int32_t kind = kSingleValue;
    double value = 0;
    std::string text;  // meaningful for kTextValue only
    CDataArray array;  // meaningful for kSeriesValue only; count is the bar count

    bool isNumber() const { return kind == kSingleValue || kind == kPercentValue; }
};

}  // namespace formula
