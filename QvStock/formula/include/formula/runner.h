// The interpreter: a stack machine that runs the compiled code of one formula over the bars
// of one security and period, whole series at a time, and collects the formula's outputs.
// It asks its listener for bars, security facts and system parameters. One thread at a time.
#pragma once

#include "formula/bar_sequence.h"
#include "formula/formula.h"
#include "formula/formula_data.h"
#include "formula/results.h"
#include "formula/runner_listener.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace formula {

class CParser;
class SeriesResumer;

class CFormulaRunner {
public:
    using Listener = FormulaRunnerListener;

    // Slots of the evaluation stack; slot 0 is the floor and never holds an operand.
    static constexpr int kStackSlots = 1024;
    // Instructions a run may execute before it is stopped with kErrTimeLimit.
    static constexpr std::uint64_t kDefaultInstructionLimit = 200000000;
    // How long a run may take before it is stopped with kErrTimeLimit: far above any sound
    // formula (a few milliseconds over thousands of bars), short enough that a loop that never
    // ends holds its thread only briefly. The time counts from the start of run, the reading of
    // a formula new to the runner included. The clock is read every kInstructionsPerCheck
    // instructions, as is stopAllRuns (run_stop.h).
    static constexpr std::chrono::milliseconds kDefaultTimeBudget{3000};
    static constexpr std::uint64_t kInstructionsPerCheck = 256;
    // A formula that a run references may reference formulas in turn, down to this many
    // levels below the run; a reference one level deeper fails the run with kErrNestedTooDeep.
    static constexpr int kMaxReferenceDepth = 32;

    CFormulaRunner();
    virtual ~CFormulaRunner();
    CFormulaRunner(const CFormulaRunner&) = delete;
    CFormulaRunner& operator=(const CFormulaRunner&) = delete;

    void setListener(Listener* listener) { listener_ = listener; }
    Listener* listener() const { return listener_; }

    // Stores the security in the data holder, asks the listener for the security facts and
    // the bars: its bar set when it keeps one, else its records (getKData). Bars arrive
    // only when there is at least one; otherwise the previous bars stay.
    void setSecurity(const std::string& code, int period, int option);
    // Runs over bars from now on, read in place (no copy); ignored when null or empty.
    void setBars(BarSetPtr bars);
    // Replaces the bars by a set made from the list when the list is not empty.
    void setData(const BarSequence& bars);

    // Runs the formula over the current bars; 0 on success, else the error code (and no
    // results). The formula must outlive the runner's use of it. After a push (bars that
    // differ from those of the last successful run only from its newest bar on) a formula of
    // operators, MA, EMA, SMA, REF, SUM, COUNT, HHV, LLV, STD, ABS, MAX and MIN over the bars
    // computes only the changed bars (see SeriesResumer), with the same results as a whole
    // run; the lines handed out are other lines with arrays of their own either way.
    int run(const std::shared_ptr<CFormula>& formula);

    // Whether live pushes follow the runs (a chart's indicators): a whole run of a formula whose
    // pushes are resumed then also makes ready what the first push takes, so that it costs what
    // the later ones cost instead of the whole history's. Off by default: runs over one security
    // after another (selection, jobs) would pay for it in time and memory without use.
    void setAwaitingPushes(bool on) { awaitingPushes_ = on; }
    bool awaitingPushes() const { return awaitingPushes_; }

    // Outputs of the last successful run, in order.
    const CResults& results() const { return results_; }
    int resultCount() const { return static_cast<int>(results_.size()); }

    const CFormulaData& data() const { return *data_; }
    const FormulaSecurityInfo& securityInfo() const { return facts_; }
    int period() const { return period_; }
    int barCount() const { return barCount_; }
    // Error code of the last run (0 when it ran).
    int errorCode() const { return errorCode_; }
    // After a run that failed with kErrFormulaDeleted: the name (upper case, GBK) of the formula
    // that a reference of the run, or of a formula it referenced, named and the store does not
    // hold, or of the running formula named by itself; empty after any other run.
    const std::string& missingFormula() const { return missingFormula_; }
    // Whether the last run computed only the bars a push changed.
    bool lastRunResumed() const { return resumed_; }
    // The bars below which every line of the last run holds the bits of the same line of the
    // run before: the first bar a resumed run computed, 0 after a whole run.
    int unchangedBars() const { return unchangedBars_; }
    // The variable table of the attached formula (the engine's own type).
    const CParser& symbols() const { return *symbols_; }

    // For tests of the bounds on loops.
    void setInstructionLimit(std::uint64_t limit) { instructionLimit_ = limit; }
    void setTimeBudget(std::chrono::milliseconds budget) { timeBudget_ = budget; }

protected:
    // A runner for a formula that a run of caller references: it asks caller's listener,
    // shares what is left of the time of caller's run and knows the formulas running above it.
    explicit CFormulaRunner(const CFormulaRunner* caller);

    // Stores the security in the data holder and asks the listener for the security facts,
    // not for bars.
    void describeSecurity(const std::string& code, int period, int option);
    // Takes the formula's code, parameters and output map; checks the code.
    virtual void attach(CFormula* formula);

private:
    class Machine;

    // Attaches the formula unless it is the one attached, with the same code and parameters.
    void prepare(const std::shared_ptr<CFormula>& formula);
    // Fills the results from the variables after a run; empties them after an error.
    void collectOutputs(int error);
    // An output series of an earlier run that nobody holds any more, or null.
    std::shared_ptr<CDataArray> recycledSeries();
    // Brings the last run's lines up to date when the bars changed by a push and the formula
    // can be resumed; false when it must run whole.
    bool resumePush();

    // Whether a formula of type named upperName runs above this runner: in the run whose
    // reference started this one, or further up.
    bool runsAbove(std::int32_t type, const std::string& upperName) const;

    std::unique_ptr<CParser> symbols_;
    Listener* listener_ = nullptr;
    // The run whose reference started this one, null for a run of its own; the number of such
    // runs above this one.
    const CFormulaRunner* caller_ = nullptr;
    int referenceDepth_ = 0;
    std::unique_ptr<CFormulaData> data_;
    FormulaSecurityInfo facts_{};
    int period_ = kDayPeriod;
    int barCount_ = 0;
    std::uint64_t instructionLimit_ = kDefaultInstructionLimit;
    std::chrono::milliseconds timeBudget_ = kDefaultTimeBudget;
    // When the run under way passes its budget: set as each run starts, none before the first.
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    std::shared_ptr<CFormula> attached_;
    std::uint64_t attachedVersion_ = 0;
    std::uint64_t attachedParamVersion_ = 0;
    // Why the attached code cannot run (0 when it can): unreadable or unsound code.
    int attachError_ = 0;
    int errorCode_ = 0;
    std::string missingFormula_;
    CResults results_;
    // The series handed out with results: reused once the last holder lets go.
    std::vector<std::shared_ptr<CDataArray>> handedOut_;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<SeriesResumer> resumer_;
    // The bars of the last successful run (null after an error or a new formula).
    BarSetPtr lastRunBars_;
    bool resumed_ = false;
    int unchangedBars_ = 0;
    bool awaitingPushes_ = false;
};

}  // namespace formula
