/*
 * Shows a built-in function its arguments and records what it returns. begin notes the arguments,
 * the function runs, and one of the return methods sets result_; keepSeries may then turn a work
 * result into a node of the deferred graph, and pushResult puts the outcome on the stack.
 * Recurrences, maps, shifts and windows become nodes when their operands qualify and otherwise go
 * to the base class. The argument slots are read in place, so they must stay on the stack until
 * the function is done.
 */
#include "function_call.h"

#include "formula/errors.h"

#include <stdexcept>
#include <utility>

namespace formula {

// count must not exceed kMaxArguments, which callFunction checks beforehand. A series gives its
// length and first valid bar without being computed, and a text is pointed to in its slot, not
// copied.
void CFormulaRunner::Machine::Call::begin(std::uint32_t id, StackSlot* first, int count) {
    id_ = id;
    slots_ = first;
    count_ = count;
    for (int i = 0; i < count; ++i) {
        const StackSlot& slot = first[i];
        CallArgument& arg = arguments_[static_cast<std::size_t>(i)];
        arg.kind = slot.kind;
        arg.count = slot.kind == kSeriesValue ? slot.series().count() : 0;
        arg.first = slot.kind == kSeriesValue ? slot.series().firstValid() : -1;
        arg.text = slot.kind == kTextValue ? &slot.text : nullptr;
        arg.value = slot.isNumber() ? slot.value : kMissing;
    }
    result_ = Result::None;
}

const CallArgument& CFormulaRunner::Machine::Call::argument(int i) const {
    // The exception ends the run: Machine::execute turns it into kErrRun.
    if (i < 0 || i >= count_) throw std::out_of_range("no such argument");
    return arguments_[static_cast<std::size_t>(i)];
}

const CDataArray& CFormulaRunner::Machine::Call::series(int i) {
    const CallArgument& arg = argument(i);
    if (arg.kind == kSeriesValue) {
        const StackSlot& slot = slots_[i];
        machine_.ready(slot);
        return slot.series();
    }
    // A number is spread over the run, so 5 reads as 5 at every bar. Each argument has its own
    // scratch array, which lets a function hold two such series at once.
    CDataArray& scratch = scratch_[static_cast<std::size_t>(i)];
    scratch.setSize(barCount());
    double* v = scratch.values().data();
    for (int bar = 0; bar < scratch.count(); ++bar) v[bar] = arg.value;
    return scratch;
}

CVariableTable* CFormulaRunner::Machine::Call::variable(int index) {
    // The function may read or change the variable: its series is computed, and nothing reads
    // it in place any more.
    CVariableTable* var = machine_.variableAt(index);
    if (var) machine_.changing(*var);
    return var;
}

int CFormulaRunner::Machine::Call::barCount() const { return machine_.runner_.barCount_; }

int CFormulaRunner::Machine::Call::period() const { return machine_.runner_.period_; }

const CFormulaData& CFormulaRunner::Machine::Call::data() const { return *machine_.runner_.data_; }

const FormulaSecurityInfo& CFormulaRunner::Machine::Call::securityInfo() const { return machine_.runner_.facts_; }

FormulaRunnerListener* CFormulaRunner::Machine::Call::listener() const { return machine_.runner_.listener_; }

// firstValid is noted as given; pushWork and keepSeries turn one outside the bars into -1.
void CFormulaRunner::Machine::Call::returnWork(int firstValid) {
    result_ = Result::Work;
    firstValid_ = firstValid;
}

void CFormulaRunner::Machine::Call::returnSeries(const CDataArray& series) {
    CDataArray& work = machine_.work_;
    work.assign(&series);
    returnWork(series.firstValid());
}

void CFormulaRunner::Machine::Call::returnBarSeries(BarField field) {
    result_ = Result::Column;
    column_ = &machine_.barSeries(field);
}

void CFormulaRunner::Machine::Call::returnValue(double value) {
    result_ = Result::Value;
    value_ = value;
}

void CFormulaRunner::Machine::Call::returnText(std::string text) {
    result_ = Result::Text;
    text_ = std::move(text);
}

void CFormulaRunner::Machine::Call::returnNothing() { result_ = Result::Nothing; }

bool CFormulaRunner::Machine::Call::operand(int i, DeferredSeries::Operand& out) {
    // A negative index means the call has no such operand: out keeps its default, the constant 0.
    if (i < 0) return true;
    StackSlot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.kind == kSeriesValue) {
        if (!machine_.whole(slot)) return false;
        out = machine_.operandOf(slot);
    } else {
        out.constant = argument(i).value;
    }
    return true;
}

void CFormulaRunner::Machine::Call::returnNode(int node) {
    result_ = Result::Deferred;
    node_ = node;
}

// Only a series that covers the run and has a valid bar can be put off; for a constant or any
// other series the base class takes over.
void CFormulaRunner::Machine::Call::returnRecurrence(int argument, const LinearRecurrence& recurrence, int start,
                                                     int first) {
    DeferredSeries::Operand x;
    if (!isSeries(argument) || !operand(argument, x))
        return FunctionCall::returnRecurrence(argument, recurrence, start, first);
    returnNode(machine_.deferred_.recurrence(x, recurrence, start, first));
}

// When b is refused after a was accepted, a's array may have moved into the graph already. Its
// slot then points there, so the base class can still read it.
void CFormulaRunner::Machine::Call::returnMap(MapKernel kernel, int a, int b, int first) {
    DeferredSeries::Operand x, y;
    if (!operand(a, x) || !operand(b, y)) return FunctionCall::returnMap(kernel, a, b, first);
    returnNode(machine_.deferred_.map(kernel, x, y, first));
}

void CFormulaRunner::Machine::Call::returnShift(int argument, int lag, int first) {
    DeferredSeries::Operand x;
    if (!isSeries(argument) || !operand(argument, x)) return FunctionCall::returnShift(argument, lag, first);
    returnNode(machine_.deferred_.shift(x, lag, first));
}

void CFormulaRunner::Machine::Call::returnWindow(int argument, WindowKernel kernel, int start, int length, int first) {
    // A window reads its operand beyond the block it computes: the operand is computed first.
    DeferredSeries::Operand x;
    if (isSeries(argument)) machine_.ready(slots_[argument]);
    if (!isSeries(argument) || !operand(argument, x))
        return FunctionCall::returnWindow(argument, kernel, start, length, first);
    returnNode(machine_.deferred_.window(x, kernel, start, length, first));
}

// Has to run before pushResult: a work result becomes Deferred here, and its node is pushed in
// place of the work array, whose values take has moved away. Numbers, texts and bar columns give
// -1, so callFunction does not remember them.
int CFormulaRunner::Machine::Call::keepSeries() {
    if (result_ == Result::Work) {
        CDataArray& work = machine_.work();
        work.setFirstValid(firstValid_ >= 0 && firstValid_ < work.count() ? firstValid_ : -1);
        returnNode(machine_.deferred_.take(work));
    }
    return result_ == Result::Deferred ? node_ : -1;
}

bool CFormulaRunner::Machine::Call::seriesWithoutValues() const {
    // A drawing call always makes its record, so the store after it marks the right one.
    if (count_ != 2 || isDrawingFunctionId(id_)) return false;
    const CallArgument& a = arguments_[0];
    const CallArgument& b = arguments_[1];
    if (a.kind != kSeriesValue || b.kind != kSeriesValue) return false;
    return a.first < 0 || b.first < 0;
}

int CFormulaRunner::Machine::Call::pushResult() {
    switch (result_) {
        case Result::Work: return machine_.pushWork(firstValid_);
        case Result::Column: return machine_.pushColumn(*column_);
        case Result::Value: return machine_.pushNumber(value_, kSingleValue);
        case Result::Text: return machine_.pushText(text_);
        case Result::Nothing: return machine_.pushNumber(kMissing, kNoValue);
        case Result::Deferred: return machine_.pushNode(node_);
        case Result::None: break;
    }
    // Result::None ends here: the function was passed over or left no result, and the caller gets
    // a series without valid values, keeping the stack depth right.
    return machine_.pushWork(-1);
}

}  // namespace formula
