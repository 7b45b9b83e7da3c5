// The owner a chart derives from to run formulas: it owns one interpreter, answers as its
// listener, runs one formula for one security and period, puts the formula's stored line
// styles on the outputs and hands them over.
#pragma once

#include "formula/runner.h"

#include <memory>
#include <string>

namespace formula {

class CFormulaExecuter : public FormulaRunnerListener {
public:
    CFormulaExecuter();
    ~CFormulaExecuter() override;
    CFormulaExecuter(const CFormulaExecuter&) = delete;
    CFormulaExecuter& operator=(const CFormulaExecuter&) = delete;

    // Runs formula over code in period; on success calls onResults once. Always -1.
    int execute(const std::shared_ptr<CFormula>& formula, const std::string& code, int period, int option);

    // The outputs of a run, valid only during the call: the callee takes them (swaps them with
    // its own list) or copies what it keeps; what the list holds after the call is dropped.
    virtual void onResults(const std::shared_ptr<CFormula>& formula, const std::string& code, CResults& results) = 0;

    // Error code of the last execute (0 when it ran); for hosts that report failures.
    int lastError() const { return lastError_; }

protected:
    CFormulaRunner& runner() { return *runner_; }
    // Puts the runner held in `other` in place of this one's and leaves this one's there; an
    // empty `other` is a new runner that awaits pushes as this one did. An owner that shows
    // another formula for a while keeps its own formula's runner aside, with what that runner
    // knows for resuming pushes, and takes it back after.
    void exchangeRunner(std::shared_ptr<CFormulaRunner>& other);

private:
    std::shared_ptr<CFormulaRunner> runner_;
    // The outputs handed to onResults; empty between runs.
    CResults delivered_;
    int lastError_ = 0;
};

}  // namespace formula
