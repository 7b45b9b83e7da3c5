#include "machine.h"

#include "formula/errors.h"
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
    const double t = std::trunc(index - 0.5);
    if (!(t >= 0 && t < length)) return false;
    k = static_cast<int>(t);
    return true;
}

// Sets every element of an array variable to the slot's value or text. False when the
// slot holds neither.
bool fillElements(CVariableTable& var, const StackSlot& top) {
    if (top.kind == kTextValue) {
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

CFormulaRunner::Machine::Machine(CFormulaRunner& runner) : runner_(runner), call_(std::make_unique<Call>(*this)) {}

CFormulaRunner::Machine::~Machine() = default;

void CFormulaRunner::Machine::load(const std::uint8_t* code, int count, std::vector<std::string> literals) {
    code_ = code;
    count_ = code ? count : 0;
    literals_ = std::move(literals);
}

std::shared_ptr<FormulaDraw> CFormulaRunner::Machine::drawing(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= drawings_.size()) return nullptr;
    return drawings_[static_cast<std::size_t>(index)];
}

int CFormulaRunner::Machine::execute() {
    beginRun();
    try {
        return loop();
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
    drawings_.clear();
    top_ = 0;
    usedVariables_ = runner_.symbols_->parameterCount();
}

int CFormulaRunner::Machine::loop() {
    const std::uint64_t limit = runner_.instructionLimit_;
    std::uint64_t executed = 0;
    pc_ = 0;
    while (pc_ >= 0 && pc_ < count_) {
        if (++executed > limit) return kErrTimeLimit;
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
        applyOperator(code, stack_[static_cast<std::size_t>(top_ - 1)], stack_[static_cast<std::size_t>(top_)]);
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
    if (isNoOperation(code)) return 0;
    return callFunction(code);
}

StackSlot* CFormulaRunner::Machine::push() {
    if (top_ + 1 >= kStackSlots) return nullptr;
    StackSlot* slot = &stack_[static_cast<std::size_t>(++top_)];
    slot->column = nullptr;
    return slot;
}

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
    std::swap(slot->array, work_);
    slot->kind = kSeriesValue;
    return 0;
}

CVariableTable* CFormulaRunner::Machine::variableAt(int slot) const {
    if (slot < 0 || slot >= runner_.symbols_->variableCount()) return nullptr;
    return runner_.symbols_->variable(slot);
}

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
        top.value = 0;
        return 0;
    }
    const CDataArray& series = *var->series;
    const int held = std::min(series.count(), static_cast<int>(series.values().size()));
    if (!elementIndex(top.value, held, k) || series.firstValid() < 0 || k < series.firstValid()) return kErrIndexRange;
    top.value = series.values()[static_cast<std::size_t>(k)];
    return 0;
}

void CFormulaRunner::Machine::releaseViews(const CVariableTable& var) {
    if (!var.series) return;
    for (int i = 1; i <= top_; ++i) {
        StackSlot& slot = stack_[static_cast<std::size_t>(i)];
        if (slot.column == var.series.get()) slot.own();
    }
}

int CFormulaRunner::Machine::store(const Instruction& ins) {
    CVariableTable* var = variableAt(ins.slot());
    if (!var) return kErrRun;
    releaseViews(*var);
    usedVariables_ = std::max(usedVariables_, ins.slot() + 1);
    const bool element = ins.flagB() != 0;
    if (top_ < (element ? 2 : 1)) return kErrRun;
    StackSlot& top = stack_[static_cast<std::size_t>(top_)];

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
        // The popped slot's array is dead: the variable takes it and leaves its own.
        if (!var->series) var->series = std::make_shared<CDataArray>();
        if (top.column)
            var->series->assign(top.column);
        else
            std::swap(*var->series, top.array);
        var->kind = kSeriesValue;
    } else if (top.kind == kTextValue) {
        std::swap(var->text, top.text);
        var->kind = kTextValue;
    }
    --top_;
    return 0;
}

int CFormulaRunner::Machine::storeElement(CVariableTable& var) {
    const StackSlot& top = stack_[static_cast<std::size_t>(top_)];
    const double index = stack_[static_cast<std::size_t>(top_ - 1)].value;
    int k = 0;
    if (var.isArray) {
        if (!elementIndex(index, var.arrayLength, k)) return kErrIndexRange;
        const std::size_t at = static_cast<std::size_t>(k);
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
    if (!elementIndex(index, bars, k) || (first >= 0 && k < first)) return kErrIndexRange;
    if (first < 0) series.setFirstValid(k);
    series.values()[static_cast<std::size_t>(k)] = top.isNumber() ? top.value : kMissing;
    top_ -= 2;
    return 0;
}

int CFormulaRunner::Machine::declareArray(const Instruction& ins) {
    CVariableTable* var = variableAt(ins.slot());
    if (!var || top_ < 1) return kErrRun;
    const double n = std::trunc(stack_[static_cast<std::size_t>(top_)].value + 0.5);
    if (!(n >= 1 && n <= 65535)) return kErrRun;
    const int length = static_cast<int>(n);
    if (ins.flagB()) {
        var->kind = kTextValue;
        var->textArray.assign(static_cast<std::size_t>(length), std::string());
    } else {
        var->kind = kSingleValue;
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
    if (!fillElements(*var, stack_[static_cast<std::size_t>(top_)])) return kErrRun;
    --top_;
    return 0;
}

int CFormulaRunner::Machine::callFunction(std::uint32_t id) {
    const InnerFuncDef* def = functions_.findById(static_cast<int>(id));
    if (!def) return kErrRun;
    const BuiltinFunction function = FunctionRegistry::instance().find(id);
    if (!function) return kErrRun;
    const int count = def->argCount;
    if (count < 0 || count > Call::kMaxArguments || top_ < count) return kErrRun;
    call_->begin(id, &stack_[static_cast<std::size_t>(top_ - count + 1)], count);
    if (!call_->seriesWithoutValues()) function(*call_);
    top_ -= count;
    return call_->pushResult();
}

static_assert(static_cast<int>(BarField::Amount) == static_cast<int>(BarColumn::Amount), "bar fields name the set's columns");

const CDataArray& CFormulaRunner::Machine::barSeries(BarField field) {
    const std::size_t f = static_cast<std::size_t>(field);
    CDataArray& series = bars_[f];
    const BarSet& set = *runner_.data_->barSet;
    const int bars = std::min(runner_.barCount_, set.size());
    if (barsVersion_[f] == set.version() && series.count() == bars) return series;
    series.setSize(bars);
    const double* column = set.column(static_cast<BarColumn>(field));
    std::copy(column, column + bars, series.values().begin());
    barsVersion_[f] = set.version();
    return series;
}

std::shared_ptr<FormulaDraw> CFormulaRunner::Machine::newDrawing() {
    auto record = std::make_shared<FormulaDraw>();
    record->reset();
    drawings_.push_back(record);
    return record;
}

CostDistribution& CFormulaRunner::Machine::costDistribution() {
    if (!costs_) costs_ = std::make_unique<CostDistribution>();
    return *costs_;
}

CDataArray& CFormulaRunner::Machine::work() {
    work_.setSize(runner_.barCount_);
    return work_;
}

}  // namespace formula
