// The trade signals of a trading system's outputs.
#pragma once

#include "formula/results.h"

namespace formula {

// Marks every signal line (ENTERLONG, EXITLONG, ENTERSHORT, EXITSHORT) with its drawing
// code in the thickness field, then removes repeated signals: a signal is cleared when the
// same line signalled before and its partner (ENTERLONG with EXITLONG, ENTERSHORT with
// EXITSHORT) has not signalled since. Lines are filtered in order, in place, each against
// its partner as it stands at that moment.
void applySignalRules(const CResults& results);

}  // namespace formula
