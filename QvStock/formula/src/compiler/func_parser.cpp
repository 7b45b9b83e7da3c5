/*
 * Runs the compile of one formula and stores the result in it. attach() binds the formula, loads
 * its parameters into the symbol table and copies its source. compile() clears what an earlier run
 * left, lets a Translator write code into the formula's buffer and turns a thrown CompileError
 * into error fields and a return code. finish() comes after translation, when the variable table
 * is complete, and derives the output map, line records and name list from it. compile()
 * dereferences the attached formula, so attach() must first have been given a non-null one.
 */
#include "formula/compiler.h"

#include "compile_error.h"
#include "translator.h"

#include "formula/errors.h"
#include "formula/formula.h"
#include "parser.h"
#include "text_helpers.h"

#include <string_view>
#include <unordered_set>

namespace formula {
namespace {

constexpr std::uint32_t kNotOutputBit = 0x10000;
constexpr char kNameListMark = '\xFF';

std::shared_ptr<FormulaLine> lineRecordOf(const CVariableTable& v) {
    auto line = std::make_shared<FormulaLine>();
    line->name = v.name;
    line->lineStyle = v.lineStyle;
    line->shift = v.shift;
    line->thickness = static_cast<float>(v.thickness);
    line->colour = static_cast<std::uint32_t>(v.colour);
    return line;
}

// The name list without the output lines' names. An output's name goes where it stands between
// two 0xFF marks (a declared name after a declared one or after the list's leading mark), at its
// first such place. Taking one out leaves the places of the others as they were, so one pass
// takes them all out.
std::string withoutOutputs(const std::string& nameList, const std::unordered_set<std::string>& outputs) {
    std::string kept;
    kept.reserve(nameList.size());
    std::unordered_set<std::string> removed;
    bool afterMark = !nameList.empty() && nameList.front() == kNameListMark;
    std::size_t pos = afterMark ? 1 : 0;
    kept.append(nameList, 0, pos);
    while (pos < nameList.size()) {
        const std::size_t end = nameList.find_first_of(std::string_view(" \xFF", 2), pos);
        if (end == std::string::npos) {
            // A tail with no blank or mark after it is copied as it stands, even if it is an
            // output's name.
            kept.append(nameList, pos, std::string::npos);
            break;
        }
        const std::string name = nameList.substr(pos, end - pos);
        const bool marked = nameList[end] == kNameListMark;
        // With outputs A and C, the list FF A FF B blank C FF becomes FF B blank C FF: A stands
        // between two marks, while C follows a blank and stays. The insert comes last in the
        // condition, so a name counts as removed just when it is dropped, and a later duplicate
        // stays.
        if (!(marked && afterMark && outputs.count(name) != 0 && removed.insert(name).second))
            kept.append(nameList, pos, end - pos + 1);
        afterMark = marked;
        pos = end + 1;
    }
    return kept;
}

}  // namespace

FuncParser::FuncParser() : symbols_(std::make_unique<CParser>()), lookup_(defaultFormulaLookup()) {}

FuncParser::~FuncParser() = default;

void FuncParser::attach(CFormula* formula) {
    CParser& symbols = *symbols_;
    symbols.attach(formula);
    symbols.clearVariables();
    translator_.reset();
    source_.clear();
    if (!formula) return;
    for (const FormulaParam& param : formula->params()) {
        // Parameters enter the emptied table first, so finish() can start at parameterCount() to
        // visit just the variables.
        CVariableTable* entry = symbols.variable(symbols.addVariable(upperCaseGbk(param.name), CVariableTable::kParameter));
        entry->kind = kSingleValue;
        entry->value = param.defaultValue;
    }
    source_ = formula->getSource();
}

int FuncParser::compile() {
    errorCode_ = errorLine_ = errorColumn_ = 0;
    errorName_.clear();
    symbols_->keepParameters();  // variables of an earlier compile go
    CFormula& formula = *symbols_->formula();
    std::uint8_t* code = formula.resetCode();
    formula.outputMap().clear();
    formula.jumpLabels().clear();
    formula.references().clear();
    formula.lineRecords().clear();
    translator_ = std::make_unique<compiler::Translator>(*symbols_, source_, code, lookup_);
    try {
        translator_->translate();
        // Set before finish(), so the count is stored even when one of the output checks there
        // fails.
        formula.setInstructionCount(translator_->code().count());
        finish();
    } catch (const compiler::CompileError& e) {
        errorCode_ = e.code;
        errorLine_ = e.line;
        errorColumn_ = e.column;
        errorName_ = e.name;
    }
    return errorCode_;
}

void FuncParser::finish() {
    compiler::Translator& t = *translator_;
    const CParser& symbols = *symbols_;
    CFormula& formula = *symbols.formula();
    formula.jumpLabels().clear();
    t.code().resolveJumps();

    std::vector<std::uint32_t>& outputMap = formula.outputMap();
    outputMap.clear();
    std::uint32_t outputs = 0;
    std::uint32_t others = 0;
    std::unordered_set<std::string> outputNames;
    // Outputs and other variables are numbered separately, in table order. An output, an internal
    // variable and another output give the entries 0, 0x10000 and 1.
    for (int i = symbols.parameterCount(); i < symbols.variableCount(); ++i) {
        const CVariableTable& v = *symbols.variable(i);
        if (!v.output) {
            outputMap.push_back(others++ | kNotOutputBit);
            continue;
        }
        outputMap.push_back(outputs++);
        formula.lineRecords().append(FormulaResult{lineRecordOf(v), nullptr, 0});
        // An output line is no internal variable: it leaves the name list.
        if (!v.name.empty()) outputNames.insert(v.name);
    }
    const std::string nameList = withoutOutputs(t.nameList(), outputNames);

    // A failure here leaves the map and line records filled, but the flags, literal text and name
    // list below are not stored.
    if (outputs == 0) t.fail(kErrNoOutput);
    if (symbols.formulaKind() == kSelectorType && outputs > 1) t.fail(kErrSelectorOutputs);
    formula.setFlags(t.flags());
    formula.setLiteralText(t.literals().joined());
    formula.setNameList(nameList);
}

}  // namespace formula
