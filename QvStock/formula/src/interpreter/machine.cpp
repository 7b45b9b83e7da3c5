/*
 * Runs a formula's compiled code on a stack of numbers, texts and series. execute prepares the run
 * and loops, and perform carries out one instruction: a push, store, jump, operator or call of a
 * built-in function. Operators and functions over whole series become nodes of deferred_, so a
 * slot may point at a series whose values do not exist yet, and ready or readyArray must come
 * before they are read. Variables' series are read in place as well, so changing must come before
 * one is altered. Slot 0 stays unused; top_ is the index of the newest slot.
 */
#include "machine.h"

#include "formula/errors.h"
#include "formula/run_stop.h"
#include "function_call.h"
#include "instructions.h"
#include "operators.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace formula {

namespace {

// The element an index names: the 1-based index rounded, minus 1. False when it lies
// outside [0, length).
bool elementIndex(double index, int length, int& k) {
    // 1 gives 0.5 and so element 0, 1.4 still gives 0, and 1.5 gives 1.
    const double t = std::trunc(index - 0.5);
    // Written as a negated test so that NaN, which fails every comparison, is refused before the
    // cast to int.
    if (!(t >= 0 && t < length)) return false;
    k = static_cast<int>(t);
    return true;
}

// Sets every element of an array variable to the slot's value or text. False when the
// slot holds neither.
bool fillElements(CVariableTable& var, const StackSlot& top) {
    if (top.kind == kTextValue) {
        // Both bounds matter: after a shorter declaration arrayValues keeps its old size, so
        // arrayLength limits the fill, while a table of the other kind may be empty and then
        // nothing is filled.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(var.arrayLength), var.textArray.size());
        std::fill_n(var.textArray.begin(), n, top.text);
        return true;
    }
    if (top.kind == kSingleValue) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(var.arrayLength), var.arrayValues.size());
        std::fill_n(var.arrayValues.begin(), n, top.value);
        return true;
    }
    return false;
}

}  // namespace

CFormulaRunner::Machine::Machine(CFormulaRunner& runner)
    : runner_(runner),
      call_(std::make_unique<Call>(*this)),
      deferred_([this](std::vector<const CDataArray*>& out) { heldArrays(out); }) {}

CFormulaRunner::Machine::~Machine() = default;

void CFormulaRunner::Machine::load(const std::uint8_t* code, int count, std::vector<std::string> literals) {
    code_ = code;
    // Null code counts as no instructions, so loop ends at once with success.
    count_ = code ? count : 0;
    literals_ = std::move(literals);
}

std::shared_ptr<FormulaDraw> CFormulaRunner::Machine::drawing(int index) const {
    // store may leave a drawIndex of -1 when no record exists; that comes out as null here.
    if (index < 0 || static_cast<std::size_t>(index) >= drawings_.size()) return nullptr;
    return drawings_[static_cast<std::size_t>(index)];
}

int CFormulaRunner::Machine::execute() {
    beginRun();
    try {
        // finishRun lies inside the try as well, so an exception while the outputs are computed
        // also makes the run fail with kErrRun.
        const int result = loop();
        // The outputs of a run that failed are never read.
        if (result == 0) deferred_.finishRun();
        return result;
    } catch (...) {
        return kErrRun;
    }
}

void CFormulaRunner::Machine::beginRun() {
    const int bars = runner_.barCount_;
    if (!workMade_) {
        work_.setSize(bars);
        work_.fill(kMissing);
        workMade_ = true;
    }
    work_.setSize(bars);
    deferred_.reset(bars);
    // Must go together with the reset of the graph: the remembered calls name nodes by index, and
    // the indices start again from 0.
    memo_.clear();
    drawings_.clear();
    top_ = 0;
    // Parameters count as used from the start and store raises the number: with 3 parameters, a
    // store to slot 5 makes it 6.
    usedVariables_ = runner_.symbols_->parameterCount();
}

int CFormulaRunner::Machine::loop() {
    const std::uint64_t limit = runner_.instructionLimit_;
    const auto deadline = runner_.deadline_;
    std::uint64_t executed = 0;
    pc_ = 0;
    while (pc_ >= 0 && pc_ < count_) {
        // Counts executed instructions, not code length, so a backward jump that never ends is
        // stopped here. The stop request and the clock are looked at only once in
        // kInstructionsPerCheck instructions to keep the loop cheap.
        if (++executed > limit) return kErrTimeLimit;
        if (executed % kInstructionsPerCheck == 0 && (runsStopped() || std::chrono::steady_clock::now() > deadline))
            return kErrTimeLimit;
        // pc_ already names the next instruction while perform runs: a jump overwrites it, and
        // store finds the instruction before itself at pc_ - 2. A target outside the code ends the
        // run with success.
        const Instruction ins = readInstruction(code_, pc_++);
        const int result = perform(ins);
        if (result == kStopped) return 0;
        if (result != 0) return result;
        if (top_ < 0) return kErrRun;
    }
    return 0;
}

int CFormulaRunner::Machine::perform(const Instruction& ins) {
    const std::uint32_t code = ins.code;
    if (isOperator(code)) {
        if (top_ < 2) return kErrRun;
        StackSlot& left = stack_[static_cast<std::size_t>(top_ - 1)];
        StackSlot& right = stack_[static_cast<std::size_t>(top_)];
        // Both operands are still on the stack here, so shedding finds them among the held arrays.
        // The result replaces the left one, and popping the right one leaves it on top.
        if (!deferOperator(code, left, right)) {
            ready(left);
            ready(right);
            applyOperator(code, left, right);
        }
        --top_;
        return 0;
    }
    switch (code) {
        case kOpPushNumber: return pushNumber(ins.number(), kSingleValue);
        case kOpPushPercent: return pushNumber(ins.number(), kPercentValue);
        case kOpPushParam: {
            const CVariableTable* param = variableAt(ins.slot());
            return param ? pushNumber(param->value, kSingleValue) : kErrRun;
        }
        case kOpPushVariable: return pushVariable(ins);
        case kOpStore: return store(ins);
        case kOpReference: return reference(ins);
        case kOpPushText: {
            static const std::string kNone;
            const std::size_t i = ins.slot();
            return pushText(i < literals_.size() ? literals_[i] : kNone);
        }
        case kOpJumpIfNot: {
            if (top_ < 1) return kErrRun;
            const double condition = stack_[static_cast<std::size_t>(top_--)].value;
            // Zero, negative numbers and NaN all take the jump, which is why the test is not
            // written as condition <= 0.
            if (!(condition > 0)) pc_ = ins.target();
            return 0;
        }
        case kOpJump: pc_ = ins.target(); return 0;
        case kOpExit: return kStopped;
        case kOpRaise:
        case kOpLower: {
            CVariableTable* var = variableAt(ins.slot());
            if (!var) return kErrRun;
            var->value += code == kOpRaise ? 1.0 : -1.0;
            return 0;
        }
        case kOpDeclareArray: return declareArray(ins);
        case kOpFillArray: return fillArray(ins);
        case kDataCountId: return pushNumber(runner_.barCount_, kSingleValue);
        case kStockIndicatorId: return stockIndicator();
        default: break;
    }
    // Marks are passed over before the lookup, because callFunction fails on an id it does not
    // find.
    if (isNoOperation(code)) return 0;
    return callFunction(code);
}

// The first push fills slot 1 and the last usable one is kStackSlots - 1; beyond that the result
// is null and the callers report kErrStackOverflow. Clearing column matters because a reused slot
// would otherwise still point at the series it viewed before.
StackSlot* CFormulaRunner::Machine::push() {
    if (top_ + 1 >= kStackSlots) return nullptr;
    StackSlot* slot = &stack_[static_cast<std::size_t>(++top_)];
    slot->column = nullptr;
    return slot;
}

// The slot only points at column, which must therefore outlive it or be released through
// releaseViews before it changes.
int CFormulaRunner::Machine::pushColumn(const CDataArray& column) {
    StackSlot* slot = push();
    if (!slot) return kErrStackOverflow;
    slot->kind = kSeriesValue;
    slot->column = &column;
    return 0;
}

int CFormulaRunner::Machine::pushNumber(double value, std::int32_t kind) {
    StackSlot* slot = push();
    if (!slot) return kErrStackOverflow;
    slot->kind = kind;
    slot->value = value;
    return 0;
}

int CFormulaRunner::Machine::pushText(const std::string& text) {
    StackSlot* slot = push();
    if (!slot) return kErrStackOverflow;
    slot->kind = kTextValue;
    slot->text = text;
    return 0;
}

// Copies a series whose length may differ from the run's. With 100 bars, 60 held values and first
// valid bar 5, bars 5 to 59 are copied and 60 to 99 become kMissing; bars before 5 are left alone,
// as the first valid bar excludes them. A null series, or one with nothing valid inside the run,
// is pushed without valid values.
int CFormulaRunner::Machine::pushSeries(const CDataArray* series) {
    StackSlot* slot = push();
    if (!slot) return kErrStackOverflow;
    const int bars = runner_.barCount_;
    CDataArray& array = slot->array;
    slot->kind = kSeriesValue;
    array.setSize(bars);
    const int from = series ? series->firstValid() : -1;
    const int held = series ? std::min(series->count(), static_cast<int>(series->values().size())) : 0;
    if (from < 0 || from >= bars || from >= held) {
        array.setFirstValid(-1);
        return 0;
    }
    const int copied = std::min(held, bars);
    std::copy(series->values().begin() + from, series->values().begin() + copied, array.values().begin() + from);
    std::fill(array.values().begin() + copied, array.values().begin() + bars, kMissing);
    array.setFirstValid(from);
    return 0;
}

int CFormulaRunner::Machine::pushWork(int firstValid) {
    StackSlot* slot = push();
    if (!slot) return kErrStackOverflow;
    const int bars = runner_.barCount_;
    work_.setSize(bars);
    work_.setFirstValid(firstValid >= 0 && firstValid < bars ? firstValid : -1);
    // The slot gets the values without a copy and its old array becomes the next work array, so a
    // function that calls work() must expect leftover values in it.
    std::swap(slot->array, work_);
    slot->kind = kSeriesValue;
    return 0;
}

CVariableTable* CFormulaRunner::Machine::variableAt(int slot) const {
    if (slot < 0 || slot >= runner_.symbols_->variableCount()) return nullptr;
    return runner_.symbols_->variable(slot);
}

// Without an index the whole variable is pushed; with one, or for an array variable, the index on
// top of the stack is replaced by the element, so the depth stays the same.
int CFormulaRunner::Machine::pushVariable(const Instruction& ins) {
    const CVariableTable* var = variableAt(ins.slot());
    if (!var) return kErrRun;
    if (!ins.flagA() && !var->isArray) {
        if (var->kind == kSeriesValue) {
            // A whole series of this run is read where it lies until it changes.
            const CDataArray* series = var->series.get();
            if (series && series->count() == runner_.barCount_ &&
                static_cast<int>(series->values().size()) >= series->count())
                return pushColumn(*series);
            // The copy needs real values, unlike the view above, so a pending series is computed
            // first.
            readyArray(series);
            return pushSeries(series);
        }
        if (var->kind == kTextValue) return pushText(var->text);
        return pushNumber(var->value, kSingleValue);
    }
    if (top_ < 1) return kErrRun;
    StackSlot& top = stack_[static_cast<std::size_t>(top_)];
    int k = 0;
    if (var->isArray) {
        if (!elementIndex(top.value, var->arrayLength, k)) return kErrIndexRange;
        const std::size_t at = static_cast<std::size_t>(k);
        if (var->kind == kTextValue) {
            top.kind = kTextValue;
            top.text = at < var->textArray.size() ? var->textArray[at] : std::string();
        } else {
            top.kind = kSingleValue;
            top.value = at < var->arrayValues.size() ? var->arrayValues[at] : kMissing;
        }
        return 0;
    }
    top.kind = kSingleValue;
    if (var->kind != kSeriesValue || !var->series) {
        // A variable that holds no series reads as 0 whatever the index, without a range check.
        top.value = 0;
        return 0;
    }
    // A single element is needed now, which forces the whole pending series to be computed.
    readyArray(var->series.get());
    const CDataArray& series = *var->series;
    const int held = std::min(series.count(), static_cast<int>(series.values().size()));
    // A bar before the first valid one is an error like an index past the end: with first valid
    // bar 4, index 4 gives k = 3 and fails, index 5 gives k = 4 and is read.
    if (!elementIndex(top.value, held, k) || series.firstValid() < 0 || k < series.firstValid()) return kErrIndexRange;
    top.value = series.values()[static_cast<std::size_t>(k)];
    return 0;
}

// The order matters. settle gives the series its values and computes the pending nodes that read
// it, then stack slots viewing it get their own, which needs those values, and last the remembered
// calls that depend on it are dropped.
void CFormulaRunner::Machine::changing(CVariableTable& var) {
    if (!var.series) return;
    deferred_.settle(var.series.get());
    releaseViews(var);
    memo_.forget(var.series.get());
}

void CFormulaRunner::Machine::releaseViews(const CVariableTable& var) {
    if (!var.series) return;
    // Slots above top_ are dead, so their old pointers do not matter.
    for (int i = 1; i <= top_; ++i) {
        StackSlot& slot = stack_[static_cast<std::size_t>(i)];
        if (slot.column == var.series.get()) slot.own();
    }
}

int CFormulaRunner::Machine::store(const Instruction& ins) {
    CVariableTable* var = variableAt(ins.slot());
    if (!var) return kErrRun;
    // Comes before anything is stored, since the value on top may depend on the variable itself.
    // For A := A + 1 over series, the pending sum is computed from the old A here and only then
    // moves into A.
    changing(*var);
    usedVariables_ = std::max(usedVariables_, ins.slot() + 1);
    const bool element = ins.flagB() != 0;
    if (top_ < (element ? 2 : 1)) return kErrRun;
    StackSlot& top = stack_[static_cast<std::size_t>(top_)];

    // A store right after a drawing call keeps the record, not a value. With pc_ at 7 the store is
    // instruction 6 and the call is 5; the newest record is the one that call made, and the result
    // it pushed is dropped.
    if (!element && pc_ >= 2 && isDrawingFunctionId(readInstruction(code_, pc_ - 2).code)) {
        var->drawing = 1;
        var->output = ins.flagA() ? 0 : 1;
        var->drawIndex = static_cast<int>(drawings_.size()) - 1;
        --top_;
        return 0;
    }
    var->drawing = 0;
    var->output = ins.flagA() ? 0 : 1;
    if (element) return storeElement(*var);

    if (var->isArray) {
        fillElements(*var, top);
    } else if (top.kind == kSingleValue) {
        var->value = top.value;
        var->kind = kSingleValue;
    } else if (top.kind == kSeriesValue) {
        if (!var->series) var->series = std::make_shared<CDataArray>();
        storeSeries(*var->series, top, var->output != 0);
        var->kind = kSeriesValue;
    } else if (top.kind == kTextValue) {
        // The slot is popped just below, so it can take the variable's old text in exchange.
        std::swap(var->text, top.text);
        var->kind = kTextValue;
    }
    --top_;
    return 0;
}

// There are three routes: the slot's own array is swapped in, a graph series that no variable
// holds is adopted, and another column, such as a bar column or another variable's series, is
// copied. The caller must have run changing on the variable, because into is overwritten in each
// case.
void CFormulaRunner::Machine::storeSeries(CDataArray& into, StackSlot& top, bool keptAfterRun) {
    // The popped slot's array is dead: the variable takes it and leaves its own.
    if (!top.column) return std::swap(into, top.array);
    // A series of the graph that no variable holds yet moves, computed or not, and whoever
    // reads it reads the variable's series.
    const int node = deferred_.find(top.column);
    if (node >= 0 && !deferred_.adopted(node)) {
        const CDataArray* from = top.column;
        deferred_.adopt(node, into, keptAfterRun);
        // After adopt the graph's array is free and holds the variable's old values, so other
        // slots viewing the same result are pointed at its new place.
        for (int i = 1; i <= top_; ++i) {
            StackSlot& slot = stack_[static_cast<std::size_t>(i)];
            if (slot.column == from) slot.column = &into;
        }
        return;
    }
    // For B := A the series of A may still be pending in the graph, and it must have values before
    // it is copied.
    ready(top);
    into.assign(top.column);
}

// The value lies on top and the index just below it; both are popped on success.
int CFormulaRunner::Machine::storeElement(CVariableTable& var) {
    const StackSlot& top = stack_[static_cast<std::size_t>(top_)];
    const double index = stack_[static_cast<std::size_t>(top_ - 1)].value;
    int k = 0;
    if (var.isArray) {
        if (!elementIndex(index, var.arrayLength, k)) return kErrIndexRange;
        const std::size_t at = static_cast<std::size_t>(k);
        // The value goes to the table of its own kind, and where that table has no such element
        // the store has no effect but still pops.
        if (top.kind == kTextValue && at < var.textArray.size()) var.textArray[at] = top.text;
        if (top.isNumber() && at < var.arrayValues.size()) var.arrayValues[at] = top.value;
        top_ -= 2;
        return 0;
    }
    const int bars = runner_.barCount_;
    if (var.kind != kSeriesValue || !var.series || var.series->count() == 0) {
        // No series of this run yet: all bars 0, none valid.
        if (!var.series) var.series = std::make_shared<CDataArray>();
        var.series->setSize(bars);
        var.series->fillRange(0, bars, 0.0);
        var.series->setFirstValid(-1);
        var.kind = kSeriesValue;
    } else if (var.series->count() != bars) {
        var.series->setSize(bars);
        var.series->setFirstValid(-1);
    }
    CDataArray& series = *var.series;
    const int first = series.firstValid();
    // The first element written fixes the first valid bar, and later writes may not go before it.
    // In a new series of 10 bars, index 4 writes bar 3 and makes it the first valid one; index 2
    // then names bar 1 and fails.
    if (!elementIndex(index, bars, k) || (first >= 0 && k < first)) return kErrIndexRange;
    if (first < 0) series.setFirstValid(k);
    series.values()[static_cast<std::size_t>(k)] = top.isNumber() ? top.value : kMissing;
    top_ -= 2;
    return 0;
}

int CFormulaRunner::Machine::declareArray(const Instruction& ins) {
    CVariableTable* var = variableAt(ins.slot());
    if (!var || top_ < 1) return kErrRun;
    // Rounds to the nearest whole number: 9.4 gives 9 and 9.5 gives 10. The negated range test
    // below also refuses NaN.
    const double n = std::trunc(stack_[static_cast<std::size_t>(top_)].value + 0.5);
    if (!(n >= 1 && n <= 65535)) return kErrRun;
    const int length = static_cast<int>(n);
    if (ins.flagB()) {
        var->kind = kTextValue;
        var->textArray.assign(static_cast<std::size_t>(length), std::string());
    } else {
        var->kind = kSingleValue;
        // Numbers of an earlier declaration stay and the table only grows, whereas a text array
        // starts empty each time. arrayLength below is what bounds access, not the size of the
        // table.
        if (var->arrayValues.size() < static_cast<std::size_t>(length))
            var->arrayValues.resize(static_cast<std::size_t>(length));
    }
    var->arrayLength = length;
    var->isArray = 1;
    --top_;
    return 0;
}

int CFormulaRunner::Machine::fillArray(const Instruction& ins) {
    CVariableTable* var = variableAt(ins.slot());
    if (!var || top_ < 1) return kErrRun;
    // Unlike store, which ignores the outcome, this ends the run when the value is neither a text
    // nor a single number.
    if (!fillElements(*var, stack_[static_cast<std::size_t>(top_)])) return kErrRun;
    --top_;
    return 0;
}

int CFormulaRunner::Machine::callFunction(std::uint32_t id) {
    const InnerFuncDef* def = functions_.findById(static_cast<int>(id));
    if (!def) return kErrRun;
    const FunctionRegistry& registry = FunctionRegistry::instance();
    const BuiltinFunction function = registry.find(id);
    if (!function) return kErrRun;
    const int count = def->argCount;
    if (count < 0 || count > Call::kMaxArguments || top_ < count) return kErrRun;
    // The first argument lies deepest: with top_ at 5 and two arguments, args starts at slot 4.
    StackSlot* args = &stack_[static_cast<std::size_t>(top_ - count + 1)];

    CallMemo::Key key;
    // The key is made before the call, because the function may move a slot's own array into the
    // graph and so change what the slot looks like.
    const bool keyed = registry.reusable(id) && memoKey(id, args, count, key);
    if (keyed) {
        const int earlier = memo_.find(key, deferred_);
        if (earlier >= 0) {
            top_ -= count;
            return pushNode(earlier);
        }
    }
    call_->begin(id, args, count);
    // When the call is skipped no result is set, so keepSeries gives -1 and pushResult pushes a
    // series without valid values.
    if (!call_->seriesWithoutValues()) function(*call_);
    if (keyed) {
        const int node = call_->keepSeries();
        if (node >= 0) memo_.add(key, node);
    }
    // The arguments leave the stack only now: while the function or keepSeries adds nodes,
    // shedding must still find their arrays among those held.
    top_ -= count;
    return call_->pushResult();
}

// A call can be remembered when each argument is a number or a series with a lasting place. Texts
// and series in the slot's own array are refused, as that array is swapped and reused. A series
// outside the graph is known by its address, which is why changing has to forget it.
bool CFormulaRunner::Machine::memoKey(std::uint32_t id, const StackSlot* args, int count, CallMemo::Key& key) const {
    if (count > CallMemo::kMaxArguments) return false;
    key.id = id;
    key.count = count;
    for (int i = 0; i < count; ++i) {
        const StackSlot& slot = args[i];
        CallMemo::Argument& a = key.arguments[static_cast<std::size_t>(i)];
        a.kind = slot.kind;
        if (slot.isNumber()) {
            a.value = slot.value;
        } else if (slot.kind == kSeriesValue && slot.column) {
            a.node = deferred_.find(slot.column);
            if (a.node < 0) a.array = slot.column;
        } else {
            return false;
        }
    }
    return true;
}

void CFormulaRunner::Machine::ready(const StackSlot& slot) {
    if (slot.kind == kSeriesValue) readyArray(slot.column);
}

// A slot with its own array passes a null column, for which find gives -1: such arrays hold values
// already.
void CFormulaRunner::Machine::readyArray(const CDataArray* array) {
    const int node = deferred_.find(array);
    if (node >= 0) deferred_.compute(node);
}

// Tells the graph which arrays shedding must keep. Arrays inside the slots are left out, since the
// graph does not own them.
void CFormulaRunner::Machine::heldArrays(std::vector<const CDataArray*>& out) const {
    for (int i = 1; i <= top_; ++i) {
        const StackSlot& slot = stack_[static_cast<std::size_t>(i)];
        if (slot.kind == kSeriesValue && slot.column) out.push_back(slot.column);
    }
}

// The condition for entering the graph: one value for each bar of the run and a first valid bar
// inside it. Anything else is computed at once by the caller's other path.
bool CFormulaRunner::Machine::whole(const StackSlot& slot) const {
    if (slot.kind != kSeriesValue) return false;
    const CDataArray& s = slot.series();
    const int bars = runner_.barCount_;
    return s.count() == bars && static_cast<int>(s.values().size()) >= bars && s.firstValid() >= 0 &&
           s.firstValid() < bars;
}

DeferredSeries::Operand CFormulaRunner::Machine::operandOf(StackSlot& slot) {
    DeferredSeries::Operand operand;
    if (slot.kind != kSeriesValue) {
        operand.constant = slot.value;
        return operand;
    }
    // The slot's own array moves into the graph and the slot becomes a view of it. Setting column
    // right away matters: if the next node makes the graph shed, this series is held and stays.
    if (!slot.column) {
        operand.node = deferred_.take(slot.array);
        slot.column = &deferred_.series(operand.node);
        return operand;
    }
    operand.node = deferred_.find(slot.column);
    if (operand.node < 0) operand.array = slot.column;
    return operand;
}

// Returns false for a text, two plain numbers, a series that is not whole or an operator without a
// kernel. All these tests come before operandOf, which may move a slot's array, so on false the
// slots are unchanged.
bool CFormulaRunner::Machine::deferOperator(std::uint32_t op, StackSlot& left, StackSlot& right) {
    const MapKernel kernel = operatorKernel(op);
    const bool leftSeries = left.kind == kSeriesValue;
    const bool rightSeries = right.kind == kSeriesValue;
    if (!kernel || !(leftSeries || rightSeries)) return false;
    if (leftSeries ? !whole(left) : !left.isNumber()) return false;
    if (rightSeries ? !whole(right) : !right.isNumber()) return false;
    // The result is valid once both sides are: first valid bars 4 and 9 give 9, and a number
    // counts as 0.
    const int first =
        std::max(leftSeries ? left.series().firstValid() : 0, rightSeries ? right.series().firstValid() : 0);
    const DeferredSeries::Operand a = operandOf(left);
    const DeferredSeries::Operand b = operandOf(right);
    const int node = deferred_.map(kernel, a, b, first);
    // The left slot is changed only after map returns, so its operand still counts as held if
    // adding the node sheds.
    left.kind = kSeriesValue;
    left.column = &deferred_.series(node);
    return true;
}

int CFormulaRunner::Machine::pushNode(int node) { return pushColumn(deferred_.series(node)); }

// barSeries converts one enum to the other by number, so both lists must keep the same order.
static_assert(static_cast<int>(BarField::Amount) == static_cast<int>(BarColumn::Amount), "bar fields name the set's columns");

const CDataArray& CFormulaRunner::Machine::barSeries(BarField field) {
    const std::size_t f = static_cast<std::size_t>(field);
    CDataArray& series = bars_[f];
    const BarSet& set = *runner_.data_->barSet;
    const int bars = std::min(runner_.barCount_, set.size());
    // The series holds the column of the set it was copied from: only the bars changed since
    // then are copied again (the newest one, after a push).
    const int from = std::min({set.firstChangedSince(barsVersion_[f]), series.count(), bars});
    if (from == bars && series.count() == bars) return series;
    series.setSize(bars);
    const double* column = set.column(static_cast<BarColumn>(field));
    std::copy(column + from, column + bars, series.values().begin() + from);
    // Recorded after the copy, so the next call asks only for changes made since this state of the
    // set.
    barsVersion_[f] = set.version();
    return series;
}

std::shared_ptr<FormulaDraw> CFormulaRunner::Machine::newDrawing() {
    auto record = std::make_shared<FormulaDraw>();
    record->reset();
    // Kept in order of creation: store takes the last record as the one made by the drawing call
    // just before it.
    drawings_.push_back(record);
    return record;
}

CostDistribution& CFormulaRunner::Machine::costDistribution() {
    // Made at the first request and kept for later calls and runs, so formulas that never ask for
    // it do not pay for it.
    if (!costs_) costs_ = std::make_unique<CostDistribution>();
    return *costs_;
}

CDataArray& CFormulaRunner::Machine::work() {
    // Sized again on each request, because pushWork and keepSeries exchange this array for one
    // whose length may come from earlier use.
    work_.setSize(runner_.barCount_);
    return work_;
}

}  // namespace formula
