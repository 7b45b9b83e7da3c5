// The record of one drawing or commentary call of a run. The drawing functions fill kind,
// the argument series and parameters; the executer copies the formula's stored style into
// the style fields. The chart paints it.
#pragma once

#include "formula/series.h"

#include <cstdint>
#include <string>

namespace formula {

struct FormulaDraw {
    std::int32_t kind = 0;
    std::string name;
    std::int32_t lineStyle = 0;
    float thickness = 0.0f;
    std::uint32_t colour = 0xFFFFFF;
    std::uint16_t shift = 0;
    std::uint8_t flag = 0;
    CDataArray A, B, C, D, E;
    double d1 = 0, d2 = 0, d3 = 0;
    std::string text;

    // Empties name and text, thickness 0, A to E without valid values, d1 to d3 0.
    void reset();
};

}  // namespace formula
