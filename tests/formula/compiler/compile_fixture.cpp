/*
 * Gives the compiler tests one call from source text to result. compile builds a formula from the
 * text and options, runs FuncParser on it and returns the formula with the error and its position;
 * code then decodes the instructions for comparison. References to other formulas are answered
 * from a small fixed shelf.
 */
#include "compile_fixture.h"

#include <map>

namespace formula {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Instruction. The casts make the operands print as numbers.
void PrintTo(const Instruction& ins, std::ostream* os) {
    *os << "{" << ins.code << ": " << int(ins.operand[0]) << "," << int(ins.operand[1]) << "," << int(ins.operand[2])
        << "," << int(ins.operand[3]) << " / " << ins.number() << "}";
}

}  // namespace formula

namespace compiler_test {

using namespace formula;

std::vector<Instruction> Compilation::code() const {
    std::vector<Instruction> out;
    for (int i = 0; i < formula->getInstructionCount(); ++i) out.push_back(readInstruction(formula->code(), i));
    return out;
}

FormulaLookup testLookup() {
    auto macd = makeFormula(kIndicatorType);
    macd->setName("MACD");
    for (const char* p : {"SHORT", "LONG", "MID"}) {
        FormulaParam param;
        param.name = p;
        param.defaultValue = 12;
        macd->params().push_back(param);
    }
    auto selector = makeFormula(kSelectorType);
    selector->setName("XG1");
    auto trader = makeFormula(kTraderType);
    trader->setName("TS");
    std::map<std::string, std::shared_ptr<CFormula>> shelf = {
        {"MACD", std::move(macd)}, {"XG1", std::move(selector)}, {"TS", std::move(trader)}};
    // The closure holds its own copy of the map, so the formulas live as long as any copy of the
    // lookup. Keys match exactly, hence the name must come in upper case; an unknown one gives
    // null.
    return [shelf](const std::string& upperName) -> std::shared_ptr<CFormula> {
        const auto it = shelf.find(upperName);
        return it != shelf.end() ? it->second : nullptr;
    };
}

Compilation compile(const std::string& source, const Options& options) {
    Compilation c;
    c.formula = makeFormula(options.type);
    c.formula->setName(options.name);
    c.formula->setSource(source);
    float value = 1;
    for (const std::string& name : options.params) {
        FormulaParam param;
        param.name = name;
        // Defaults count up from 1 in the order of the names, so a test can tell the parameters
        // apart by value.
        param.defaultValue = value++;
        c.formula->params().push_back(param);
    }
    FuncParser parser;
    parser.setFormulaLookup(testLookup());
    // The parser gets a plain pointer, while the result keeps the formula alive. Source and
    // parameters are set before this.
    parser.attach(c.formula.get());
    c.error = parser.compile();
    c.line = parser.errorLine();
    c.column = parser.errorColumn();
    return c;
}

}  // namespace compiler_test
