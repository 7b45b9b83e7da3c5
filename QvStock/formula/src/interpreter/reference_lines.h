// What a reference to another formula needs besides the stack machine: a nested runner
// that takes the reference's arguments as parameter values, the search for the referenced
// line among the nested run's outputs, and the placing of that line onto the running bars.
#pragma once

#include "formula/runner.h"

#include <string>
#include <vector>

namespace formula {

// Runs a referenced formula for one reference, over bars, the bars of code in period. The
// arguments are its parameter values, first argument to first parameter; parameters without
// an argument keep their value. It asks the caller's listener, so the referenced formula's
// own references, index functions and requests for data are served as in a run of its own,
// and it runs within what is left of the caller's time.
class ReferenceRunner final : public CFormulaRunner {
public:
    ReferenceRunner(const CFormulaRunner& caller, const std::string& code, int period, BarSetPtr bars,
                    std::vector<double> arguments);

private:
    void attach(CFormula* formula) override;

    std::vector<double> arguments_;
};

// The output of a run of formula that a reference names: the first output whose line record
// is named lineName or, for an empty lineName, is unnamed or named like the formula (both
// names upper case). Null when there is none, when it is a drawing, or when it has no valid
// value.
const CDataArray* referencedLine(const CFormula& formula, const CResults& results, const std::string& upperFormulaName,
                                 const std::string& upperLineName);

// Puts a line computed on the running bars onto them, bar by bar. With shift 1 every value
// moves one bar later. Bars past the line's end repeat its last value. Fills out[0, barCount)
// and returns the first valid bar, -1 when none.
int placeOnSameBars(const CDataArray& line, int shift, int barCount, double* out);

// Puts a line computed on the bars lineBars of another period onto runBars: each running
// bar takes the value of the last line bar whose period, measured in the coarser period
// code of the two, does not begin after it (a weekly line gives each day its week's value; a
// daily line gives each week its last day's value). With shift 1 the line's values first
// move one of its own bars later. Fills out[0, runBars.size()) and returns the first valid
// bar, -1 when none.
int placeAcrossPeriods(const CDataArray& line, int shift, BarTimes lineBars, BarTimes runBars, int coarserPeriod,
                       double* out);

}  // namespace formula
