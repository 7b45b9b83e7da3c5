/*
 * Keeps one table of named entries, parameters first and variables behind them, and looks names up
 * in it by linear search. The border between the two is not stored but worked out from the
 * attached formula at each call.
 */
#include "parser.h"

#include "formula/formula.h"

#include <algorithm>

namespace formula {

CVariableTable::~CVariableTable() = default;

CParser::CParser() = default;

CParser::~CParser() = default;

void CParser::attach(CFormula* formula) {
    formula_ = formula;
    kind_ = formula ? formula->getType() : 0;
}

int CParser::parameterCount() const {
    if (!formula_) return 0;
    // The table may hold fewer entries than the formula has parameters: 3 parameters and 1 entry
    // give 1.
    return static_cast<int>(std::min(formula_->params().size(), variables_.size()));
}

int CParser::find(std::string_view upperName, LookupScope scope) const {
    const int params = parameterCount();
    int from = 0;
    int to = variableCount();
    if (scope == LookupScope::Parameters) to = params;
    if (scope == LookupScope::Variables) from = params;
    for (int i = from; i < to; ++i) {
        if (variables_[static_cast<std::size_t>(i)]->name == upperName) return i;
    }
    return -1;
}

int CParser::addVariable(std::string upperName, std::int32_t state) {
    auto entry = std::make_unique<CVariableTable>();
    entry->name = std::move(upperName);
    entry->state = state;
    variables_.push_back(std::move(entry));
    return variableCount() - 1;
}

void CParser::clearVariables() { variables_.clear(); }

// parameterCount never exceeds the table size, so resize only shrinks and adds no null entries.
void CParser::keepParameters() { variables_.resize(static_cast<std::size_t>(parameterCount())); }

}  // namespace formula
