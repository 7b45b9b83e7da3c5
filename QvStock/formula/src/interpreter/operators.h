// The binary operators of compiled code (+ - * /, comparisons, AND, OR) on stack slots:
// single values, whole series processed in place, and texts.
#pragma once

#include "library/series_kernels.h"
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

// The bar-by-bar kernel of op, as applyOperator applies it from the later first valid bar of
// its operands on; null for OR, whose result takes more than its kernel where one operand has
// no valid value, and for codes that are no operator.
MapKernel operatorKernel(std::uint32_t op);

}  // namespace formula
