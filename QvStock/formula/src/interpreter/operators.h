// The binary operators of compiled code (+ - * /, comparisons, AND, OR) on stack slots:
// single values, whole series processed in place, and texts.
#pragma once

#include "stack_slot.h"

#include <cstdint>

namespace formula {

bool isOperator(std::uint32_t code);

// Applies op to left (the operand below) and right (the top); the result replaces left.
// Series results are computed in one of the operands' arrays; a result computed in right's
// array is moved to left by exchanging the arrays. A missing value in + - * / gives a
// missing result; AND and OR give 0 or 1. Mixtures of kinds that the operators do not
// define leave left unchanged.
void applyOperator(std::uint32_t op, StackSlot& left, StackSlot& right);

}  // namespace formula
