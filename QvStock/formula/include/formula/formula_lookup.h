// How the compiler and the interpreter find a formula of the store by name.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace formula {

class CFormula;

// The formula whose upper-cased name equals upperName, or null.
using FormulaLookup = std::function<std::shared_ptr<CFormula>(const std::string& upperName)>;

// Asks the formula store (CFormulaMgr::getInstance), comparing upper-cased names; null when
// there is no store or no such formula.
FormulaLookup defaultFormulaLookup();

}  // namespace formula
