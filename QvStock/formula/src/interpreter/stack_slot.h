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
    // A series read where it lies (a bar column the machine keeps) in place of array; null
    // when the slot holds its own. Every push clears it.
    const CDataArray* column = nullptr;

    bool isNumber() const { return kind == kSingleValue || kind == kPercentValue; }
    const CDataArray& series() const { return column ? *column : array; }
    // Gives the slot its own copy of a series it reads in place, before it is written.
    void own() {
        if (!column) return;
        array.assign(column);
        column = nullptr;
    }
};

}  // namespace formula
