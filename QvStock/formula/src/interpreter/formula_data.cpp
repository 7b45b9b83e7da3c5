/*
 * Defines the destructor of CFormulaData here, outside its header.
 */
#include "formula/formula_data.h"

namespace formula {

CFormulaData::~CFormulaData() = default;

}  // namespace formula
