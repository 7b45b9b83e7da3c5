// The indicator parameters a user has set, kept with that user's component settings (CustomMgr,
// archive "FormulaParams") so that they come back on the next start and stay the user's own: an
// object by formula name whose value is the array of the formula's current parameter values in
// order, null for a value left unset (the default stands).
//
// The formula store holds one object per formula for the whole program; restoring gives every
// formula of the store the values kept for the logged-in user and unsets the others, so a user
// never meets another user's values. A stored value outside its parameter's limits, or not a
// number, is left unset. Message thread only.
#pragma once

#include "formula/formula_store.h"

namespace parameter_archive {

constexpr const char* kArchiveName = "FormulaParams";

// Keeps the formula's current values for the logged-in user.
void remember(const formula::CFormula& formula);

// Every formula of the store takes the values kept for the logged-in user (none kept: unset).
// A formula whose values change notes it, so that its charts run it again with them.
void restore(const formula::CFormulaMgr& store);

}  // namespace parameter_archive
