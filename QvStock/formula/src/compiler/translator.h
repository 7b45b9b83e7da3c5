// Translates the statements and expressions of one formula into code, checking the kinds
// of values as it goes. FuncParser owns one per compilation; the first error is thrown as
// CompileError.
#pragma once

#include "code_writer.h"
#include "literal_table.h"
#include "scanner.h"

#include "formula/formula_lookup.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace formula {
class CFormula;
class CParser;
class CVariableTable;
}  // namespace formula

namespace formula::compiler {

struct FunctionSignature;

class Translator {
public:
    // Loops nest at most this deep.
    static constexpr std::size_t kMaxLoopDepth = 29;
    // The reference index is one byte.
    static constexpr std::size_t kMaxReferences = 256;
    // Parentheses, calls, indexes, signs, blocks and IF statements nest at most this deep
    // together; deeper is refused (kErrNestedTooDeep) before the compiler's own stack runs out.
    static constexpr int kMaxNesting = 1200;

    // parser: the attached parser whose table holds the parameters; code: the formula's
    // fresh code buffer.
    Translator(CParser& parser, std::string_view source, std::uint8_t* code, FormulaLookup lookup);

    // Translates every statement up to the end of the text.
    void translate();

    CodeWriter& code() { return code_; }
    const LiteralTable& literals() const { return literals_; }
    const std::string& nameList() const { return nameList_; }
    std::uint16_t flags() const { return flags_; }
    // Raises an error at the current token.
    [[noreturn]] void fail(int code) const;

private:
    struct Loop {
        int exitLabel;
        int continueLabel;
    };

    // One level of nesting while it lives; the level past kMaxNesting fails at the current token.
    class Nesting {
    public:
        explicit Nesting(Translator& translator);
        ~Nesting() { --translator_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Translator& translator_;
    };

    // Statements
    void statementList(int closingKeyword);
    void statement();
    void nameStatement();
    void assignment(bool output);
    void elementStore();
    void bareElement();
    void bareExpression();
    void outputEnd(CVariableTable& variable);
    void statementEnd();
    void declarations();
    void declaration();
    void block();
    void whileLoop();
    void forLoop();
    void repeatLoop();
    void ifStatement();
    void loopJump(bool toExit);
    void attributes(CVariableTable& variable);
    bool isStatementStart(const Token& t) const;
    int markOutput(int index);
    void requireTradeSignal(const std::string& name) const;
    void pushLoop(int exitLabel, int continueLabel);

    // Expressions; each returns the kind of its value.
    int expression();
    int conjunction();
    int comparison();
    int sum();
    int product();
    int primary();
    int negatedPrimary();
    int variableUse();
    void elementIndex();
    int functionCall();
    int variableArgument(const FunctionSignature& signature);
    int overlayData();
    int reference();
    [[noreturn]] void failInReference() const;
    int referencedParameterCount(const std::string& upperName, const Token& at) const;
    std::uint8_t referenceArguments(int parameterCount);

    // Emitting
    int emit(const Instruction& instruction);
    int emitSlot(std::uint32_t op, int index, std::uint8_t flagA = 0, std::uint8_t flagB = 0);
    void emitJump(std::uint32_t op, int label);

    const Token& token() const { return scanner_.token(); }
    void next() { scanner_.next(); }
    void expect(Tok type, int error);
    void expectKeyword(int keyword);
    void requireSingle(int kind);
    CVariableTable& variable(int index) const;
    bool isColouredKLine() const;

    CParser& parser_;
    CFormula& formula_;
    LiteralTable literals_;
    Scanner scanner_;
    CodeWriter code_;
    FormulaLookup lookup_;
    std::string nameList_;
    // The names that the name list holds with a blank on both sides.
    std::unordered_set<std::string> spacedNames_;
    std::uint16_t flags_ = 0;
    std::vector<Loop> loops_;
    int nesting_ = 0;
};

}  // namespace formula::compiler
