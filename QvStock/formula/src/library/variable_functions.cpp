// Functions that take a variable itself as first argument, passed as its table index:
// SETLBOUND moves the first valid bar of a series variable; SORT and SORTPOS are not
// evaluated and give a single value without a valid value.
#include "function_ids.h"
#include "library_support.h"
#include "parser.h"

#include <algorithm>

namespace formula {
namespace {

using library::truncToInt;

// Position N (counted from 1) becomes the series' first valid bar; N = 0 means the first
// bar. Bars a lowered bound uncovers read 0, as the bars of a series built by element
// stores do. Arrays, single values and texts have no bound to move.
void moveLowerBound(CVariableTable& var, int position) {
    if (var.isArray || var.kind != kSeriesValue || !var.series) return;
    CDataArray& series = *var.series;
    const int first = std::max(position, 1) - 1;
    if (first >= series.count()) return;
    const int old = series.firstValid();
    if (old < 0 || first < old) series.fillRange(first, old < 0 ? series.count() : old, 0.0);
    series.setFirstValid(first);
}

// SETLBOUND(A,N): the result is the bound max(trunc(N), 0), or 0 (and A unchanged) when it
// lies beyond the bar count.
void setLowerBound(FunctionCall& call) {
    const int bound = std::max(truncToInt(call.constant(1)), 0);
    if (bound > call.barCount()) return call.returnValue(0);
    if (CVariableTable* var = call.variable(truncToInt(call.constant(0)))) moveLowerBound(*var, bound);
    call.returnValue(bound);
}

void notEvaluated(FunctionCall& call) { call.returnValue(kMissing); }

}  // namespace

void registerVariableFunctions(FunctionRegistry& registry) {
    registry.add(library::kSetLBound, setLowerBound);
    registry.add(library::kSort, notEvaluated);
    registry.add(library::kSortPos, notEvaluated);
}

}  // namespace formula
