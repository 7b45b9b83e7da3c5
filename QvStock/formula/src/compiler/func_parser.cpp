#include "formula/compiler.h"

#include "compile_error.h"
#include "translator.h"

#include "formula/errors.h"
#include "formula/formula.h"
#include "parser.h"
#include "text_helpers.h"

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
        CVariableTable* entry = symbols.variable(symbols.addVariable(upperCaseGbk(param.name), CVariableTable::kParameter));
        entry->kind = kSingleValue;
        entry->value = param.defaultValue;
    }
    source_ = formula->getSource();
}

int FuncParser::compile() {
    errorCode_ = errorLine_ = errorColumn_ = 0;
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
        formula.setInstructionCount(translator_->code().count());
        finish();
    } catch (const compiler::CompileError& e) {
        errorCode_ = e.code;
        errorLine_ = e.line;
        errorColumn_ = e.column;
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
    std::string nameList = t.nameList();
    for (int i = symbols.parameterCount(); i < symbols.variableCount(); ++i) {
        const CVariableTable& v = *symbols.variable(i);
        if (!v.output) {
            outputMap.push_back(others++ | kNotOutputBit);
            continue;
        }
        outputMap.push_back(outputs++);
        formula.lineRecords().append(FormulaResult{lineRecordOf(v), nullptr, 0});
        // An output line is no internal variable: it leaves the name list.
        const std::string marked = kNameListMark + v.name + kNameListMark;
        if (const std::size_t at = nameList.find(marked); !v.name.empty() && at != std::string::npos)
            nameList.erase(at + 1, v.name.size() + 1);
    }

    if (outputs == 0) t.fail(kErrNoOutput);
    if (symbols.formulaKind() == kSelectorType && outputs > 1) t.fail(kErrSelectorOutputs);
    formula.setFlags(t.flags());
    formula.setLiteralText(t.literals().joined());
    formula.setNameList(nameList);
}

}  // namespace formula
