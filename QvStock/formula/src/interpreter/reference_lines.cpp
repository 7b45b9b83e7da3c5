/*
 * Serves a formula reference in three steps: a nested runner computes the referenced formula with
 * the given arguments, a search picks one of its outputs by name, and a placing function writes
 * that output onto the caller's bars. Placing goes by index where both runs share their bars and
 * by period times otherwise.
 */
#include "reference_lines.h"

#include "library/bar_alignment.h"
#include "parser.h"
#include "text_helpers.h"

#include <algorithm>

namespace formula {

ReferenceRunner::ReferenceRunner(const CFormulaRunner& caller, const std::string& code, int period, BarSetPtr bars,
                                 std::vector<double> arguments)
    : CFormulaRunner(&caller), arguments_(std::move(arguments)) {
    describeSecurity(code, period, 0);
    setBars(std::move(bars));
}

void ReferenceRunner::attach(CFormula* formula) {
    CFormulaRunner::attach(formula);
    // Done after the base class has attached the formula, so these values have the last word.
    // Arguments beyond the parameter count are dropped.
    const int given = std::min(static_cast<int>(arguments_.size()), symbols().parameterCount());
    for (int i = 0; i < given; ++i) symbols().variable(i)->value = arguments_[static_cast<std::size_t>(i)];
}

const CDataArray* referencedLine(const CFormula& formula, const CResults& results, const std::string& upperFormulaName,
                                 const std::string& upperLineName) {
    const CResults& records = formula.lineRecords();
    const std::size_t n = std::min(records.size(), results.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::shared_ptr<FormulaLine>& record = records.at(i).line;
        const std::string name = record ? upperCaseGbk(record->name) : std::string();
        const bool named = upperLineName.empty() ? name.empty() || name == upperFormulaName : name == upperLineName;
        if (!named) continue;
        const FormulaResult& result = results.at(i);
        // The first matching name decides: if that output has no usable array, the search ends
        // without trying a later output of the same name.
        if (result.kind != 0 || !result.line || !result.line->data) return nullptr;
        const CDataArray& data = *result.line->data;
        return data.firstValid() >= 0 && data.firstValid() < data.count() ? &data : nullptr;
    }
    return nullptr;
}

namespace {

// The bars of a line that hold values: from its first valid bar to its count.
int heldBars(const CDataArray& line) { return std::min(line.count(), static_cast<int>(line.values().size())); }

}  // namespace

int placeOnSameBars(const CDataArray& line, int shift, int barCount, double* out) {
    const int held = heldBars(line);
    const int from = line.firstValid() + shift;
    if (line.firstValid() < 0 || from >= held + shift || from >= barCount) return -1;
    const double* v = line.values().data();
    // With first valid bar 2, 5 held bars, shift 1 and 8 running bars, bars 3 to 5 take values 2
    // to 4, and bars 6 and 7 repeat value 4.
    const int copied = std::min(held + shift, barCount);
    for (int i = from; i < copied; ++i) out[i] = v[i - shift];
    std::fill(out + copied, out + barCount, v[held - 1]);
    return from;
}

int placeAcrossPeriods(const CDataArray& line, int shift, BarTimes lineBars, BarTimes runBars, int coarserPeriod,
                       double* out) {
    const int held = std::min(heldBars(line), static_cast<int>(lineBars.size()));
    const int first = line.firstValid() + shift;
    if (line.firstValid() < 0) return -1;
    const double* v = line.values().data();
    int valid = -1;
    int partner = -1;
    int next = 0;
    int bar = 0;
    for (const std::int64_t runBar : runBars) {
        // next is not reset between running bars, so one pass serves both lists; both must ascend
        // in time.
        while (next < held && comparePeriodTimes(lineBars[static_cast<std::size_t>(next)], runBar, coarserPeriod) <= 0)
            partner = next++;
        // Keeps partner - shift at or above the first valid bar: with first valid bar 3 and shift
        // 1, partner 4 is the first one used and reads value 3.
        if (partner >= first) {
            out[bar] = v[partner - shift];
            if (valid < 0) valid = bar;
        } else {
            out[bar] = kMissing;
        }
        ++bar;
    }
    return valid;
}

}  // namespace formula
