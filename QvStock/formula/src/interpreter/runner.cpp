/*
 * Runs a formula over the bars of one security and turns the variables it leaves behind into
 * output lines and drawings. A run attaches the formula again if its code or parameters changed,
 * which resolves jumps, fills the variable table and checks the code. Then either the resumer
 * brings the last results up to date or the machine executes over the bars and the outputs are
 * collected afresh. The variable table carries values between these steps, parameters first and
 * output variables after them. A runner made for a referenced formula has tables of its own but
 * ends at its caller's deadline.
 */
#include "formula/runner.h"

#include "code_check.h"
#include "formula/errors.h"
#include "machine.h"
#include "parser.h"
#include "resumer.h"
#include "signal_rules.h"
#include "text_helpers.h"

#include <algorithm>
#include <cstring>

namespace formula {

namespace {

// Set in an output map entry, this bit keeps the variable out of the regular outputs.
constexpr std::uint32_t kInternalEntry = 0x10000;
// Bars a push may add at most and still be resumed.
constexpr int kMaxResumedBars = 64;

// Code still carrying label indexes in its jumps gets the labels' targets, and is packed
// again. False when a jump names a label the table does not hold.
bool resolveJumpLabels(CFormula& formula) {
    // A jump's target starts as an index into the label table: with labels 7 and 12, a jump to 1
    // becomes a jump to 12. The work is done on a decoded copy, so a bad label returns before the
    // stored code is touched.
    const int count = formula.getInstructionCount();
    const std::uint8_t* stored = formula.code();
    std::vector<Instruction> code(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) code[static_cast<std::size_t>(i)] = readInstruction(stored, i);
    const std::vector<std::int32_t>& labels = formula.jumpLabels();
    for (Instruction& ins : code) {
        if (ins.code != kOpJump && ins.code != kOpJumpIfNot) continue;
        const std::int32_t label = ins.target();
        if (label < 0 || static_cast<std::size_t>(label) >= labels.size()) return false;
        ins = Instruction::withTarget(ins.code, labels[static_cast<std::size_t>(label)]);
    }
    std::uint8_t* buffer = formula.resetCode();
    for (int i = 0; i < count; ++i) writeInstruction(buffer, i, code[static_cast<std::size_t>(i)]);
    formula.setInstructionCount(count);
    // An empty table tells the next attach that the targets are final; left filled, they would be
    // looked up as label indexes a second time.
    formula.jumpLabels().clear();
    formula.packCode();
    return true;
}

}  // namespace

CFormulaRunner::CFormulaRunner()
    : symbols_(std::make_unique<CParser>()),
      data_(std::make_unique<CFormulaData>()),
      machine_(std::make_unique<Machine>(*this)),
      resumer_(std::make_unique<SeriesResumer>()) {}

// The delegated constructor gives this runner its own tables, machine and resumer. The caller is
// kept as a plain pointer and read again by run and runsAbove, so it must outlive this runner.
CFormulaRunner::CFormulaRunner(const CFormulaRunner* caller) : CFormulaRunner() {
    listener_ = caller->listener_;
    caller_ = caller;
    referenceDepth_ = caller->referenceDepth_ + 1;
    instructionLimit_ = caller->instructionLimit_;
}

CFormulaRunner::~CFormulaRunner() = default;

void CFormulaRunner::describeSecurity(const std::string& code, int period, int option) {
    data_->code = code;
    data_->period = period;
    data_->option = option;
    period_ = period;
    if (!listener_) return;
    listener_->getSecurityInfo(code, facts_);
    // substr throws when its start lies past the end, hence the test for codes under two
    // characters. At most one byte less than the field is taken, so the zeros written next keep it
    // terminated.
    const std::string shortCode = code.size() < 2 ? std::string() : code.substr(2, sizeof facts_.shortCode - 1);
    std::memset(facts_.shortCode, 0, sizeof facts_.shortCode);
    std::memcpy(facts_.shortCode, shortCode.data(), shortCode.size());
}

void CFormulaRunner::setSecurity(const std::string& code, int period, int option) {
    describeSecurity(code, period, option);
    if (!listener_) return;
    // Records are asked for only when the listener has no ready bar set. When neither brings bars,
    // the earlier set stays.
    if (BarSetPtr set = listener_->getBarSet(code, period, option)) return setBars(std::move(set));
    BarSequence bars;
    if (listener_->getKData(code, period, option, bars) >= 1) setData(bars);
}

void CFormulaRunner::setBars(BarSetPtr bars) {
    // A null or empty set changes nothing, which keeps barCount_ in step with the set held.
    if (!bars || bars->size() == 0) return;
    barCount_ = bars->size();
    data_->barSet = std::move(bars);
}

void CFormulaRunner::setData(const BarSequence& bars) {
    if (!bars.empty()) setBars(BarSet::fromRecords(bars));
}

// Empties the machine and the resumer before anything can fail, so that nothing of the previous
// formula is left to run. Failures are not returned but kept in attachError_, which run reports.
void CFormulaRunner::attach(CFormula* formula) {
    CParser& symbols = *symbols_;
    symbols.attach(formula);
    attachError_ = 0;
    machine_->load(nullptr, 0, {});
    resumer_->plan(nullptr, 0, symbols);
    lastRunBars_.reset();
    if (!formula) return;

    if (!formula->code() || formula->getInstructionCount() <= 0) {
        if (!formula->unpackCode()) attachError_ = kErrRun;
    }
    // A count beyond the buffer (a copy can carry any count) would read past the code.
    if (static_cast<std::size_t>(formula->getInstructionCount()) > kCodeBufferBytes / kInstructionBytes)
        attachError_ = kErrRun;
    // Comes after the count was checked, because resolving reads that many instructions from the
    // buffer.
    if (!attachError_ && !formula->jumpLabels().empty() && !resolveJumpLabels(*formula)) attachError_ = kErrRun;

    // The table only grows: entries keep their arrays from formula to formula.
    const std::vector<FormulaParam>& params = formula->params();
    const std::vector<std::uint32_t>& map = formula->outputMap();
    // With 2 parameters and 3 map entries, 5 slots are needed and the map entries take slots 2 to
    // 4.
    const int variables = static_cast<int>(params.size() + map.size());
    while (symbols.variableCount() < variables) symbols.addVariable(std::string(), CVariableTable::kSeen);
    for (std::size_t i = 0; i < params.size(); ++i) {
        CVariableTable& var = *symbols.variable(static_cast<int>(i));
        var = CVariableTable();
        var.name = params[i].name;
        var.state = CVariableTable::kParameter;
        var.value = params[i].getValue();
    }
    for (std::size_t i = 0; i < map.size(); ++i) {
        CVariableTable& var = *symbols.variable(static_cast<int>(params.size() + i));
        // An entry of 0x10003, for example, gives output 0 and map number 3.
        var.output = (map[i] & kInternalEntry) ? 0 : 1;
        var.mapNumber = static_cast<std::int32_t>(map[i] & 0xFFFF);
    }

    const std::uint8_t* code = formula->code();
    const int count = code ? formula->getInstructionCount() : 0;
    if (!attachError_) {
        const int references = static_cast<int>(formula->references().size());
        const CodeShape shape{static_cast<int>(params.size()), variables, references};
        attachError_ = checkCode(code, count, shape, machine_->functions());
    }
    // Code that failed a check is loaded with a count of zero. The literals come as one string,
    // split at each 0xFF byte.
    machine_->load(code, attachError_ ? 0 : count, splitText(formula->getLiteralText(), "\xFF"));
    // Trading rules rework the lines after a run: such formulas always run whole.
    const bool resumable = !attachError_ && formula->getType() != kTraderType && formula->references().empty();
    // Reading the code counts against the run's time budget: the code of a long formula is
    // read in time linear in its length, yet may still take the budget's whole time.
    if (!resumer_->plan(resumable ? code : nullptr, resumable ? count : 0, symbols, deadline_))
        attachError_ = kErrTimeLimit;
    lastRunBars_.reset();
    // Taken after the labels were resolved, so that this rewriting cannot look like a later change
    // to prepare.
    attachedVersion_ = formula->codeVersion();
    attachedParamVersion_ = formula->paramVersion();
}

// Attaching is skipped only when the same formula is still in the symbol table with both versions
// unchanged and no modification pending. attached_ shares ownership, which keeps the formula alive
// between runs.
void CFormulaRunner::prepare(const std::shared_ptr<CFormula>& formula) {
    if (formula == attached_ && symbols_->formula() == formula.get() && formula->codeVersion() == attachedVersion_ &&
        formula->paramVersion() == attachedParamVersion_ && !formula->isModified())
        return;
    attached_ = formula;
    attach(formula.get());
    // Code whose reading was stopped is read again by the next run.
    if (attachError_ == kErrTimeLimit) attached_.reset();
}

// Tells whether a formula of this type and name is already running further up the chain of
// callers. The walk starts at the caller, so this runner's own formula is not compared; upperName
// must already be in upper case.
bool CFormulaRunner::runsAbove(std::int32_t type, const std::string& upperName) const {
    for (const CFormulaRunner* above = caller_; above; above = above->caller_) {
        const CFormula* running = above->symbols_->formula();
        if (running && above->symbols_->formulaKind() == type && upperCaseGbk(running->getName()) == upperName)
            return true;
    }
    return false;
}

int CFormulaRunner::run(const std::shared_ptr<CFormula>& formula) {
    // A referenced formula's run is part of its caller's and ends with it.
    deadline_ = caller_ ? caller_->deadline_ : std::chrono::steady_clock::now() + timeBudget_;
    missingFormula_.clear();
    int error = kErrRun;
    if (formula) {
        // The deadline has to be set before this, as attach passes it on to the resumer's reading
        // of the code.
        prepare(formula);
        if ((formula->getFlags() & kDailyOnlyFlag) && period_ != kDayPeriod)
            error = kErrDailyOnly;
        else if (!formula->code() || formula->getInstructionCount() <= 0)
            error = kErrRun;
        else
            error = attachError_;
    }
    // A resumed push updates results_ in place and skips the machine altogether; any error rules
    // it out.
    resumed_ = !error && resumePush();
    if (resumed_) {
        errorCode_ = 0;
        return 0;
    }
    unchangedBars_ = 0;
    // The series kept belong to the lines about to be dropped, so the next push must not build on
    // them.
    resumer_->forget();
    // The previous run's lines come back to the pool unless a host still holds them.
    results_.clear();
    if (!error) {
        const int from = symbols_->parameterCount();
        const int to = std::min(symbols_->variableCount(), from + static_cast<int>(formula->outputMap().size()));
        const bool noMap = formula->outputMap().empty();
        for (int i = from; i < to; ++i) {
            CVariableTable& var = *symbols_->variable(i);
            if (!var.series) var.series = recycledSeries();
            // A recycled series still has the size of its earlier run; it starts this one empty.
            if (var.series) var.series->setSize(0);
            var.kind = kSeriesValue;
            var.value = kMissing;
            var.name.clear();
            var.isArray = 0;
            var.lineStyle = 1;
            var.shift = 0;
            var.thickness = 0;
            var.colour = -1;
            var.drawing = 0;
            var.drawIndex = -1;
            var.mapNumber = 0;
            if (noMap) var.output = 0;
        }
        error = machine_->execute();
    }
    errorCode_ = error;
    collectOutputs(error);
    // Stays null after a failure, so that the next push finds no earlier run to resume from and
    // runs whole.
    lastRunBars_ = error ? nullptr : data_->barSet;
    if (lastRunBars_ && awaitingPushes_ && resumer_->resumable()) resumer_->takeWholeRun(*lastRunBars_, results_);
    return error;
}

// With 1000 bars before, a change from bar 999 (newest bar replaced) or 1000 (bars appended) can
// be resumed, one from 998 cannot. Whenever this returns false, run goes on to a whole run.
bool CFormulaRunner::resumePush() {
    const BarSetPtr& now = data_->barSet;
    if (!lastRunBars_ || !now || !resumer_->resumable()) return false;
    const int before = lastRunBars_->size();
    const int from = now->firstChangedSince(lastRunBars_->version());
    // A set left as it was runs whole, as does one changed further back than the newest bar.
    if (from < before - 1 || from >= now->size() || now->size() - before > kMaxResumedBars) return false;
    if (!resumer_->resume(*lastRunBars_, *now, from, results_)) return false;
    // The next push is measured against these bars, since the results now match them.
    lastRunBars_ = now;
    unchangedBars_ = from;
    return true;
}

// Finds a series that collectOutputs handed out and whose holders have all let go, or returns
// null. Past 64 entries the oldest is dropped from the pool, one per call; anyone still holding it
// keeps it.
std::shared_ptr<CDataArray> CFormulaRunner::recycledSeries() {
    constexpr std::size_t kMaxHandedOut = 64;
    if (handedOut_.size() > kMaxHandedOut) handedOut_.erase(handedOut_.begin());
    for (auto it = handedOut_.begin(); it != handedOut_.end(); ++it) {
        // A count of one means that only the pool is left; a higher one means a line still shows
        // these values.
        if (it->use_count() != 1) continue;
        std::shared_ptr<CDataArray> series = std::move(*it);
        handedOut_.erase(it);
        return series;
    }
    return nullptr;
}

void CFormulaRunner::collectOutputs(int error) {
    results_.clear();
    if (error) return;
    const CFormula& formula = *symbols_->formula();
    const CResults& records = formula.lineRecords();
    const int from = symbols_->parameterCount();
    const int used = std::min(machine_->usedVariables(), symbols_->variableCount());
    // Counts lines and drawings alike, because the formula's line records are looked up by output
    // position.
    std::size_t output = 0;
    bool internalDrawings = false;
    for (int i = from; i < used; ++i) {
        CVariableTable& var = *symbols_->variable(i);
        if (!var.output) {
            internalDrawings = internalDrawings || var.drawing;
            continue;
        }
        FormulaResult result;
        if (var.drawing) {
            result.kind = 1;
            result.draw = machine_->drawing(var.drawIndex);
        } else {
            auto line = std::make_shared<FormulaLine>();
            if (output < records.size() && records.at(output).line) line->name = records.at(output).line->name;
            // A plain number becomes a line with that value at every bar. A missing one gets first
            // valid bar -1, which marks the line as having no values.
            if (var.kind == kSingleValue) {
                if (!var.series) var.series = std::make_shared<CDataArray>();
                var.series->setSize(barCount_);
                var.series->fill(var.value);
                if (var.value == kMissing) var.series->setFirstValid(-1);
                var.kind = kSeriesValue;
            }
            // The variable is reset before it is used again: its series moves to the line.
            if (var.series) {
                // The pool shares the series with the line, which is how recycledSeries later sees
                // that the line is gone.
                handedOut_.push_back(var.series);
                line->data = std::move(var.series);
            }
            result.line = std::move(line);
        }
        results_.append(result);
        ++output;
    }
    if (formula.getType() == kTraderType) applySignalRules(results_);
    if (!internalDrawings) return;
    // Internal drawings are appended after all regular outputs, so they do not shift the positions
    // of those.
    for (int i = from; i < used; ++i) {
        const CVariableTable& var = *symbols_->variable(i);
        if (!var.output && var.drawing) results_.append({nullptr, machine_->drawing(var.drawIndex), 1});
    }
}

}  // namespace formula
