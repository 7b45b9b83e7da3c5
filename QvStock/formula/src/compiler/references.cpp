// References in double quotes: "NAME.LINE", "NAME#PERIOD", "NAME##PERIOD",
// "EXPLORER.NAME", "SYSTEM.NAME.LINE", "CODE$FIELD" and "LIBRARY@FUNCTION", each with an
// optional argument list. Each compiles to one entry of the formula's reference list and
// one instruction 70 that names it.
#include "translator.h"

#include "compile_error.h"
#include "keywords.h"

#include "formula/errors.h"
#include "formula/formula.h"
#include "text_helpers.h"

namespace formula::compiler {
namespace {

constexpr std::uint8_t kMaxReferenceArguments = 255;

}  // namespace

// Inside the quotes: the reference has ended early (error 8) or holds a stray mark (3).
void Translator::failInReference() const {
    const Tok t = token().type;
    fail(t == Tok::End || t == Tok::Semicolon ? kErrQuote : kErrSyntax);
}

int Translator::reference() {
    scanner_.setReferenceMode(true);
    next();
    if (token().type != Tok::ReferenceText) failInReference();
    const Token first = token();
    next();

    FormulaReference entry;
    std::uint8_t code = 0;
    std::uint8_t kind = kRefIndicator;
    int parameterCount = -1;  // -1: any number of arguments of any kind
    if (token().type == Tok::Dollar) {
        next();
        const int field = token().type == Tok::ReferenceText ? securityFieldCode(upperCaseGbk(token().text)) : -1;
        if (field < 0) fail(kErrSecurityDataField);
        entry = {first.text, std::string()};
        code = static_cast<std::uint8_t>(field);
        kind = kRefSecurityData;
        next();
    } else if (token().type == Tok::At) {
        next();
        if (token().type != Tok::ReferenceText) fail(kErrLibraryFunctionName);
        entry = {first.text, token().text};
        kind = kRefLibrary;
        next();
    } else {
        Token name = first;
        const std::string word = upperCaseGbk(first.text);
        if (token().type == Tok::Dot && (word == "EXPLORER" || word == "SYSTEM")) {
            kind = word == "EXPLORER" ? kRefSelector : kRefTrader;
            next();
            if (token().type != Tok::ReferenceText) failInReference();
            name = token();
            next();
        }
        entry.first = upperCaseGbk(name.text);
        parameterCount = referencedParameterCount(entry.first, name);
        if (token().type == Tok::Dot) {
            next();
            if (token().type != Tok::ReferenceText) failInReference();
            entry.second = upperCaseGbk(token().text);
            next();
        }
        if (token().type == Tok::Hash || token().type == Tok::DoubleHash) {
            if (token().type == Tok::DoubleHash) kind |= kRefShifted;
            next();
            const int period = token().type == Tok::ReferenceText ? referencePeriodCode(upperCaseGbk(token().text)) : -1;
            if (period < 0) fail(kErrBadPeriod);
            code = static_cast<std::uint8_t>(period);
            next();
        }
    }
    if (token().type != Tok::Quote) failInReference();
    scanner_.setReferenceMode(false);
    next();

    const std::uint8_t arguments = referenceArguments(parameterCount);
    std::vector<FormulaReference>& list = formula_.references();
    if (list.size() >= kMaxReferences) fail(kErrSyntax);
    emit(Instruction::withBytes(kOpReference, static_cast<std::uint8_t>(list.size()), code, arguments, kind));
    list.push_back(std::move(entry));
    return kSeriesValue;
}

// The parameter count of the referenced formula; errors 51 (the formula itself) and 29
// (no such formula) stand at its name.
int Translator::referencedParameterCount(const std::string& upperName, const Token& at) const {
    const auto failAtName = [&](int error) { throw CompileError{error, at.line, at.column}; };
    if (upperName == upperCaseGbk(formula_.getName())) failAtName(kErrSelfReference);
    const std::shared_ptr<CFormula> target = lookup_ ? lookup_(upperName) : nullptr;
    if (!target) failAtName(kErrUnknownReference);
    return static_cast<int>(target->params().size());
}

// The optional argument list after a reference. A formula reference takes exactly one
// single value per parameter of the referenced formula (parameterCount), the others any
// number of expressions.
std::uint8_t Translator::referenceArguments(int parameterCount) {
    if (token().type != Tok::LeftParen) return 0;
    next();
    int count = 0;
    if (token().type != Tok::RightParen) {
        for (;;) {
            if (parameterCount >= 0 && count == parameterCount) fail(kErrArgumentCount);
            const int kind = expression();
            if (parameterCount >= 0 && kind != kSingleValue) fail(kErrOperandKind);
            if (++count > kMaxReferenceArguments) fail(kErrSyntax);
            if (token().type != Tok::Comma) break;
            next();
        }
    }
    if (token().type != Tok::RightParen) fail(kErrParenthesis);
    if (parameterCount >= 0 && count != parameterCount) fail(kErrArgumentCount);
    next();
    return static_cast<std::uint8_t>(count);
}

}  // namespace formula::compiler
