// The style of an output line (name, pen, colour, shift, flag) without its values.
#pragma once

#include "formula/results.h"

namespace formula {

// Puts style's name and look on target, a line or a drawing; target keeps its own values.
template <class Target>
void copyLineStyle(const FormulaLine& style, Target& target) {
    target.name = style.name;
    target.lineStyle = style.lineStyle;
    target.thickness = style.thickness;
    target.colour = style.colour;
    target.shift = style.shift;
    target.flag = style.flag;
}

}  // namespace formula
