/*
 * Supplies the default formula lookup: each call fetches the manager's whole formula list and
 * returns the first entry whose upper-cased name equals the argument, which must already be
 * upper-case.
 */
#include "formula/formula_lookup.h"

#include "formula/formula_store.h"
#include "text_helpers.h"

namespace formula {

FormulaLookup defaultFormulaLookup() {
    return [](const std::string& upperName) -> std::shared_ptr<CFormula> {
        const CFormulaMgr* store = CFormulaMgr::getInstance();
        if (!store) return nullptr;
        FormulaList all;
        store->getAllFormulas(all);
        for (const FormulaPtr& f : all) {
            if (f && upperCaseGbk(f->getName()) == upperName) return f;
        }
        return nullptr;
    };
}

}  // namespace formula
