// What the keyboard search finds besides securities and blocks: the function keys and the
// formulas, registered with the data module's search index under their own categories.
#pragma once

#include <string>
#include <vector>

namespace formula {
class CFormulaMgr;
}

namespace search_registration {

constexpr int kFunctionKeyCategory = 9001;
constexpr int kFormulaCategory = 9002;
// The product's kind in the featured-indicator list.
constexpr int kFeaturedKind = 68;

// Codes and titles (UTF-8), one entry each, in registration order.
struct Entries {
    std::vector<std::string> codes;
    std::vector<std::string> titles;
};

// The function keys: codes such as "1", "60", "03", "K" and what they open.
const Entries& functionKeys();

// Every formula of the store in store order: its shortcut code and its name. With
// featuredIndicatorsOnly, formulas of the indicator groups are left out unless they are featured
// for this product.
Entries formulaEntries(formula::CFormulaMgr& store, bool featuredIndicatorsOnly);

// Registers with the data module.
void registerFunctionKeys();
void registerFormulas(formula::CFormulaMgr& store, bool featuredIndicatorsOnly);

}  // namespace search_registration
