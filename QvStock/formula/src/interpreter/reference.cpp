// Instruction 70 and STKINDI: the line of another formula of the store, on the running or
// another security, in the running or another period; a bar field of another security; a
// call into an outside library, which yields no value: no code is ever loaded by name.
#include "formula/errors.h"
#include "formula/formula_lookup.h"
#include "library/bar_alignment.h"
#include "machine.h"
#include "reference_lines.h"
#include "text_helpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace formula {
namespace {

// The highest period code a reference may name; a code outside 0 to 10 falls back to the running
// period.
constexpr int kLastPeriod = 10;
// Period codes of a reference operand are one above the run's (0: the running period);
// those of STKINDI are eleven below (-11 to -1).
constexpr int kOperandPeriodOffset = 1;
constexpr int kTextPeriodOffset = 11;
// The security field that is no bar field: the share capital, a real-time value.
constexpr int kCapitalField = 6;
constexpr int kCapitalQuote = 7;
// A referenced formula found no bars for its period.
constexpr int kErrNoReferenceData = kErrSecurityDataField;

// The formula kind a reference seeks by its kind bits.
std::int32_t soughtType(std::uint8_t kind) {
    if (kind & kRefSelector) return kSelectorType;
    if (kind & kRefTrader) return kTraderType;
    return kIndicatorType;
}

// Any code but 0 to 4 reads ChengJiaoE. The capital field does not come here, as securityReference
// answers it first.
double fieldOf(const _KLINEDATA& bar, int field) {
    switch (field) {
        case 0: return bar.KaiPanJia;
        case 1: return bar.ZuiGaoJia;
        case 2: return bar.ZuiDiJia;
        case 3: return bar.ShouPanJia;
        case 4: return static_cast<double>(bar.ChengJiaoLiang);
        default: return bar.ChengJiaoE;
    }
}

}  // namespace

// Takes the arguments off the stack, lets securityReference or formulaReference write a line into
// the work array, and pushes that array with its first valid bar. With top_ at 5 and two
// arguments, slots 4 and 5 are read, the lower one as the first argument, and top_ drops to 3.
int CFormulaRunner::Machine::reference(const Instruction& ins) {
    const int argumentCount = ins.refArgCount();
    if (top_ < argumentCount) return kErrRun;
    std::vector<double> arguments;
    arguments.reserve(static_cast<std::size_t>(argumentCount));
    for (int i = top_ - argumentCount + 1; i <= top_; ++i) {
        const StackSlot& slot = stack_[static_cast<std::size_t>(i)];
        // A slot that holds no number still takes its place as a missing value, so the arguments
        // after it keep their positions.
        arguments.push_back(slot.isNumber() ? slot.value : kMissing);
    }
    top_ -= argumentCount;

    const std::uint8_t kind = ins.refKind();
    if (kind & kRefLibrary) return pushWork(-1);
    const std::vector<FormulaReference>& list = runner_.symbols_->formula()->references();
    if (ins.refIndex() >= list.size()) return kErrRun;
    const FormulaReference& entry = list[ins.refIndex()];

    // Stays -1 where the two functions return 0 without placing a line; the reference then has no
    // value, but the run goes on.
    int valid = -1;
    int error = 0;
    if (kind & kRefSecurityData) {
        error = securityReference(entry.first, ins.refCode(), valid);
    } else {
        // Code 0 becomes -1 and so falls to the running period, 1 becomes period 0 and 11 becomes
        // 10; from 12 on the running period is used again.
        const int period = ins.refCode() - kOperandPeriodOffset;
        error = formulaReference({runner_.data_->code, period >= 0 && period <= kLastPeriod ? period : runner_.period_,
                                  soughtType(kind), entry.first, entry.second, std::move(arguments),
                                  (kind & kRefShifted) ? 1 : 0},
                                 valid);
    }
    return error ? error : pushWork(valid);
}

int CFormulaRunner::Machine::stockIndicator() {
    if (top_ < 4) return kErrRun;
    const auto textAt = [this](int i) {
        const StackSlot& slot = stack_[static_cast<std::size_t>(top_ - 3 + i)];
        return slot.kind == kTextValue ? slot.text : std::string();
    };
    const auto numberAt = [this](int i) {
        const StackSlot& slot = stack_[static_cast<std::size_t>(top_ - 3 + i)];
        return slot.isNumber() ? slot.value : kMissing;
    };
    ReferencedLine reference;
    reference.code = textAt(0);
    std::string text = textAt(1);
    // "KDJ.K(9,3)" gives the name KDJ and the line K: the part in parentheses is dropped, not read
    // as arguments. Without a parenthesis substr keeps the whole text.
    text = text.substr(0, text.find('('));
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        reference.name = text;
    } else {
        reference.name = upperCaseGbk(text.substr(0, dot));
        reference.line = upperCaseGbk(text.substr(dot + 1));
    }
    // Adding 0.1 lets a type just below a whole number count as that number: 2.95 gives 3, 2.8
    // gives 2. The range is tested before the cast, since casting a double that does not fit an
    // integer is undefined.
    const double type = std::trunc(numberAt(2) + 0.1);
    reference.type = type >= kIndicatorType && type <= kColourKLineType ? static_cast<std::int32_t>(type) : -1;
    // -11 gives period 0 and -1 gives 10, while 0 gives 11, which is out of range and so means the
    // running period.
    const double period = std::trunc(numberAt(3)) + kTextPeriodOffset;
    reference.period = period >= 0 && period <= kLastPeriod ? static_cast<int>(period) : runner_.period_;
    top_ -= 4;

    int valid = -1;
    const int error = formulaReference(std::move(reference), valid);
    return error ? error : pushWork(valid);
}

// Returns an error code, or 0 with the line in the work array. Where it returns 0 early, valid
// keeps the caller's -1.
int CFormulaRunner::Machine::formulaReference(ReferencedLine reference, int& valid) {
    const std::string& name = reference.name;
    // A formula that names itself directly ends with the error of a deleted formula; a longer
    // cycle is caught by runsAbove below and yields no value.
    const bool itself = reference.type == runner_.symbols_->formulaKind() &&
                        name == upperCaseGbk(runner_.symbols_->formula()->getName());
    const std::shared_ptr<CFormula> target = itself ? nullptr : defaultFormulaLookup()(name);
    if (!target) {
        runner_.missingFormula_ = name;
        return kErrFormulaDeleted;
    }

    FormulaRunnerListener* listener = runner_.listener_;
    if (!listener) return 0;
    // A chain of references that comes back to a formula running above this one yields
    // nothing rather than running that formula again, and again.
    if (runner_.runsAbove(reference.type, name)) return 0;
    if (runner_.referenceDepth_ >= kMaxReferenceDepth) return kErrNestedTooDeep;
    // The run's own security and period read the run's own bars.
    const bool sameBars = reference.period == runner_.period_ && reference.code == runner_.data_->code;
    BarSetPtr bars = runner_.data_->barSet;
    if (!sameBars) {
        BarSequence records;
        if (listener->getKData(reference.code, reference.period, 0, records) < 1 || records.empty())
            return kErrNoReferenceData;
        bars = BarSet::fromRecords(records);
    }
    if (bars->size() == 0) return kErrNoReferenceData;

    auto nested = std::make_unique<ReferenceRunner>(runner_, reference.code, reference.period, bars,
                                                    std::move(reference.arguments));
    const int error = nested->run(target);
    if (error) {
        // The name is handed up level by level, so the outermost run can report the formula that
        // was missing at the bottom.
        runner_.missingFormula_ = nested->missingFormula();
        return error;
    }

    // line points into the results of nested, so nested has to live until the values are placed.
    const CDataArray* line = referencedLine(*target, nested->results(), name, reference.line);
    if (!line) return 0;
    double* out = work().values().data();
    if (sameBars) {
        valid = placeOnSameBars(*line, reference.shift, runner_.barCount_, out);
    } else {
        const BarTimes runBars = runner_.data_->barSet->times();
        const int placed = std::min(runner_.barCount_, static_cast<int>(runBars.size()));
        // Run bars for which the bar set has no time cannot be matched, so they are set missing
        // here.
        std::fill(out + placed, out + runner_.barCount_, kMissing);
        valid = placeAcrossPeriods(*line, reference.shift, bars->times(), runBars,
                                   std::max(reference.period, runner_.period_), out);
        if (valid >= placed) valid = -1;
    }
    return 0;
}

// Unlike formulaReference it reports no errors: without a listener, a capital value or bars of the
// other security, valid is -1.
int CFormulaRunner::Machine::securityReference(const std::string& code, int field, int& valid) {
    FormulaRunnerListener* listener = runner_.listener_;
    const int bars = runner_.barCount_;
    double* out = work().values().data();
    if (field == kCapitalField) {
        const double capital = listener ? listener->getRealtimeValue(code, kCapitalQuote) : kMissing;
        // One real-time value stands for the whole history, so it fills all bars of the run.
        std::fill(out, out + bars, capital);
        valid = capital != kMissing && bars > 0 ? 0 : -1;
        return 0;
    }
    if (!listener) return 0;
    BarSequence other;
    if (listener->getKData(code, runner_.period_, 0, other) < 1 || other.empty()) return 0;
    const BarSetPtr otherSet = BarSet::fromRecords(other);
    const std::vector<int> partners = alignBars(runner_.data_->barSet->times(), otherSet->times(), runner_.period_);
    const int placed = std::min(bars, static_cast<int>(partners.size()));
    for (int i = 0; i < placed; ++i)
        out[i] = fieldOf(other[static_cast<std::size_t>(partners[static_cast<std::size_t>(i)])], field);
    std::fill(out + placed, out + bars, kMissing);
    valid = placed > 0 ? 0 : -1;
    return 0;
}

}  // namespace formula
