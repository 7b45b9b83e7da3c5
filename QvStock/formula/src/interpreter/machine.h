// The interpreter's stack machine: runs the attached code over the current bars, whole
// series at a time. Series results of built-in functions land in the work array, which
// changes places with the stack slot that receives them. Operators and the built-in results
// that can wait (maps, recurrences, shifts) go to the run's deferred series and are computed
// when something reads them, at the latest when the run ends; a slot then reads its series
// where the graph keeps it, as it reads a bar column. A reusable call repeated with the same
// arguments reads the first call's series.
#pragma once

#include "call_memo.h"
#include "deferred_series.h"
#include "formula/draw.h"
#include "formula/runner.h"
#include "inner_functions.h"
#include "library/builtins.h"
#include "library/cost_distribution.h"
#include "parser.h"
#include "stack_slot.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace formula {

class CFormulaRunner::Machine {
public:
    explicit Machine(CFormulaRunner& runner);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const CInnerFuncInfo& functions() const { return functions_; }

    // The code to run (the attached formula's own buffer) and its text literals.
    void load(const std::uint8_t* code, int count, std::vector<std::string> literals);

    // Runs the loaded code once over the runner's bars: 0, or the error that ended the run.
    // Starts with an empty stack and no drawing records.
    int execute();

    // One more than the highest variable index the run stored into.
    int usedVariables() const { return usedVariables_; }
    // The record of the index-th drawing call of the run (0-based); null when none.
    std::shared_ptr<FormulaDraw> drawing(int index) const;

private:
    class Call;
    static constexpr int kStopped = -1;  // an instruction ended the run without error

    void beginRun();
    int loop();
    int perform(const Instruction& ins);

    // The slot above the top, or null when the stack is full.
    StackSlot* push();
    int pushNumber(double value, std::int32_t kind);
    int pushText(const std::string& text);
    int pushSeries(const CDataArray* series);
    int pushWork(int firstValid);
    // A series read in place (a bar column of the machine, a variable's series of this run)
    // until an operator or a store needs a copy.
    int pushColumn(const CDataArray& column);

    CVariableTable* variableAt(int slot) const;
    // Before var's series changes: what reads or fills it is computed, every slot that reads
    // it in place gets its own copy, and calls that read it are forgotten.
    void changing(CVariableTable& var);
    void releaseViews(const CVariableTable& var);

    // Computes the slot's series (the array's) when it is pending, before its values are read.
    void ready(const StackSlot& slot);
    void readyArray(const CDataArray* array);
    // The series the stack's slots read in place, which stay whole when computed.
    void heldArrays(std::vector<const CDataArray*>& out) const;
    // A series of the run's bars with a valid bar, its values all there: what a deferred
    // series may read.
    bool whole(const StackSlot& slot) const;
    // The slot as the operand of a deferred series; a series the slot holds itself moves into
    // the graph, and the slot reads it there.
    DeferredSeries::Operand operandOf(StackSlot& slot);
    // The operator on two whole series, or a whole series and a number, as a deferred map in
    // left; false (nothing done) for anything else.
    bool deferOperator(std::uint32_t op, StackSlot& left, StackSlot& right);
    int pushNode(int node);
    // A series of the graph moves into the variable's series, any other is copied there.
    // keptAfterRun: the variable is an output, read after the run.
    void storeSeries(CDataArray& into, StackSlot& top, bool keptAfterRun);
    // The memo's key of a call; false when an argument is a text or a series with nothing to
    // know it by.
    bool memoKey(std::uint32_t id, const StackSlot* args, int count, CallMemo::Key& key) const;
    int pushVariable(const Instruction& ins);
    int store(const Instruction& ins);
    int storeElement(CVariableTable& var);
    int declareArray(const Instruction& ins);
    int fillArray(const Instruction& ins);
    int callFunction(std::uint32_t id);
    // Instruction 70: a reference to another formula, period or security. Each kind leaves
    // its series in the work array and returns its first valid bar (-1: none) through valid.
    int reference(const Instruction& ins);
    // A line of a formula of the store (a type, an upper-case name or the name as written,
    // a line name) run on the bars of code in period with the arguments as its parameter
    // values, placed onto the running bars.
    struct ReferencedLine {
        std::string code;
        int period = 0;
        std::int32_t type = 0;
        std::string name;
        std::string line;
        std::vector<double> arguments;
        int shift = 0;  // 1: every value one bar later
    };
    int formulaReference(ReferencedLine reference, int& valid);
    int securityReference(const std::string& code, int field, int& valid);
    // STKINDI(code, text, kind, period): a formula reference given as text.
    static constexpr std::uint32_t kStockIndicatorId = 45064;
    int stockIndicator();

    const CDataArray& barSeries(BarField field);
    std::shared_ptr<FormulaDraw> newDrawing();
    CostDistribution& costDistribution();
    CDataArray& work();

    CFormulaRunner& runner_;
    CInnerFuncInfo functions_;
    std::unique_ptr<Call> call_;

    const std::uint8_t* code_ = nullptr;
    int count_ = 0;
    std::vector<std::string> literals_;

    int pc_ = 0;
    int top_ = 0;
    std::array<StackSlot, kStackSlots> stack_;
    CDataArray work_;
    bool workMade_ = false;

    // The bar columns as series, kept while the bar set's version stays.
    static constexpr int kBarFields = 6;
    std::array<CDataArray, kBarFields> bars_;
    std::array<std::uint64_t, kBarFields> barsVersion_{};

    DeferredSeries deferred_;
    CallMemo memo_;

    std::vector<std::shared_ptr<FormulaDraw>> drawings_;
    int usedVariables_ = 0;
    std::unique_ptr<CostDistribution> costs_;  // made on first use, kept for the runner's life
};

}  // namespace formula
