// Expressions: operators by precedence with their kind checks, primaries, variables and
// their elements, calls of built-in functions and DATAn.FIELD.
#include "translator.h"

#include "keywords.h"
#include "signatures.h"

#include "formula/errors.h"
#include "formula/formula.h"
#include "inner_functions.h"
#include "parser.h"

namespace formula::compiler {
namespace {

// Kinds are compared as whole values here, not as bit sets, so text and percent values are both
// refused as operands of arithmetic and logic.
bool isNumeric(int kind) { return kind == kSingleValue || kind == kSeriesValue; }

// Kind of an operation on two numeric operands: a series when either is one.
int numericResult(int left, int right) {
    return left == kSeriesValue || right == kSeriesValue ? kSeriesValue : kSingleValue;
}

// 0 means that the token is no comparison; it cannot be mistaken for an operation, whose codes
// start at 31.
std::uint32_t comparisonOp(Tok type) {
    switch (type) {
    case Tok::Equal: return kOpEqual;
    case Tok::NotEqual: return kOpNotEqual;
    case Tok::Greater: return kOpGreater;
    case Tok::GreaterEqual: return kOpGreaterEqual;
    case Tok::Less: return kOpLess;
    case Tok::LessEqual: return kOpLessEqual;
    default: return 0;
    }
}

}  // namespace

// OR, ||
int Translator::expression() {
    // Parentheses, element indices and function arguments all recurse through this method, so the
    // Nesting is held until the whole expression is read.
    const Nesting level(*this);
    int kind = conjunction();
    while (token().type == Tok::OrOr || token().isKeyword(kKwOr)) {
        next();
        const int right = conjunction();
        if (!isNumeric(kind) || !isNumeric(right)) fail(kErrOperandKind);
        kind = numericResult(kind, right);
        // Both operands are already in the code and no jump is written, so the right side is
        // evaluated whatever the left side gives. A OR B OR C becomes A B OR C OR.
        emit(Instruction{kOpOr});
    }
    return kind;
}

// AND, &&
int Translator::conjunction() {
    int kind = comparison();
    while (token().type == Tok::AndAnd || token().isKeyword(kKwAnd)) {
        next();
        const int right = comparison();
        if (!isNumeric(kind) || !isNumeric(right)) fail(kErrOperandKind);
        kind = numericResult(kind, right);
        emit(Instruction{kOpAnd});
    }
    return kind;
}

// At most one comparison: a second one ends the expression.
int Translator::comparison() {
    const int left = sum();
    const std::uint32_t op = comparisonOp(token().type);
    if (op == 0) return left;
    next();
    const int right = sum();
    // Two texts compare to a single value, which is why kind starts as one; a text against any
    // other kind fails.
    int kind = kSingleValue;
    if (isNumeric(left) && isNumeric(right))
        kind = numericResult(left, right);
    else if (left != kTextValue || right != kTextValue)
        fail(kErrOperandKind);
    emit(Instruction{op});
    return kind;
}

// + and -, with a leading sign; a leading minus subtracts the first term from 0.
int Translator::sum() {
    // Checks both operands of one step: two texts stay a text, two numeric operands follow
    // numericResult, and a mix fails.
    const auto combine = [this](int left, int right) -> int {
        if (left == kTextValue && right == kTextValue) return kTextValue;
        if (!isNumeric(left) || !isNumeric(right)) fail(kErrOperandKind);
        return numericResult(left, right);
    };
    int kind;
    if (token().type == Tok::Minus) {
        next();
        // The 0 has to be written before the term, since it is the left operand of the
        // subtraction. The sign covers the whole product: -2*3 becomes 0 2 3 * -, which gives -6.
        emit(Instruction::withNumber(kOpPushNumber, 0.0f));
        kind = combine(kSingleValue, product());
        emit(Instruction{kOpSubtract});
    } else {
        if (token().type == Tok::Plus) next();
        kind = product();
    }
    while (token().type == Tok::Plus || token().type == Tok::Minus) {
        const std::uint32_t op = token().type == Tok::Plus ? kOpAdd : kOpSubtract;
        next();
        kind = combine(kind, product());
        emit(Instruction{op});
    }
    return kind;
}

// * and /
int Translator::product() {
    int kind = primary();
    while (token().type == Tok::Times || token().type == Tok::Divide) {
        // The operation is noted before next() moves past its token, and written after the right
        // operand, as postfix order requires.
        const std::uint32_t op = token().type == Tok::Times ? kOpMultiply : kOpDivide;
        next();
        const int right = primary();
        if (!isNumeric(kind) || !isNumeric(right)) fail(kErrOperandKind);
        kind = numericResult(kind, right);
        emit(Instruction{op});
    }
    return kind;
}

// Writes the code that leaves one operand on the stack and returns its kind. Each case consumes
// its own tokens, so the caller finds the following operator as the current token.
int Translator::primary() {
    const Token& t = token();
    switch (t.type) {
    case Tok::Number:
        emit(Instruction::withNumber(kOpPushNumber, t.number));
        next();
        return kSingleValue;
    case Tok::Percent:
        emit(Instruction::withNumber(kOpPushPercent, t.number));
        next();
        return kPercentValue;
    case Tok::Literal:
        emitSlot(kOpPushText, t.symbol);
        next();
        return kTextValue;
    case Tok::Parameter:
        emitSlot(kOpPushParam, t.symbol);
        next();
        return kSingleValue;
    case Tok::Variable:
        return variableUse();
    case Tok::Function:
        return functionCall();
    // Parentheses write no instruction; the order of the code carries the grouping. (A+B)*C
    // becomes A B + C *.
    case Tok::LeftParen: {
        next();
        const int kind = expression();
        expect(Tok::RightParen, kErrParenthesis);
        return kind;
    }
    case Tok::Quote:
        return reference();
    case Tok::Minus:
        return negatedPrimary();
    case Tok::Keyword:
        // The range test relies on the codes of DATA2 to DATA10 being consecutive, as does the
        // subtraction in overlayData.
        if (t.code >= kKwData2 && t.code <= kKwData10) return overlayData();
        fail(kErrSyntax);
    default:
        fail(kErrSyntax);
    }
}

// A minus before a number makes a negative constant; before any other operand it
// subtracts the operand from 0.
int Translator::negatedPrimary() {
    // A run of minus signs recurses between primary and this method without passing through
    // expression, so it needs its own Nesting.
    const Nesting level(*this);
    next();
    const Token& t = token();
    if (t.type == Tok::Number || t.type == Tok::Percent) {
        emit(Instruction::withNumber(t.type == Tok::Number ? kOpPushNumber : kOpPushPercent, -t.number));
        const int kind = t.type == Tok::Number ? kSingleValue : kPercentValue;
        next();
        return kind;
    }
    // A*-B becomes A 0 B - *: the 0 goes in after A and before B, so the subtraction is finished
    // before the product uses it.
    emit(Instruction::withNumber(kOpPushNumber, 0.0f));
    const int kind = primary();
    if (!isNumeric(kind)) fail(kErrOperandKind);
    emit(Instruction{kOpSubtract});
    return kind;
}

// A variable, or one element of an array or series variable.
int Translator::variableUse() {
    const int index = token().symbol;
    const CVariableTable& v = variable(index);
    // A variable still in state kSeen cannot be read yet.
    if (v.state == CVariableTable::kSeen) fail(kErrUndefined);
    next();
    if (token().type == Tok::LeftBracket) {
        if (!v.isArray && v.kind != kSeriesValue) fail(kErrIndexOnSingleValue);
        elementIndex();
        // The index expression is already in the code, so its value lies on the stack when this
        // instruction runs. The 1 marks an element access, in contrast to the plain push below.
        emitSlot(kOpPushVariable, index, 1);
        return v.isArray && v.kind == kTextValue ? kTextValue : kSingleValue;
    }
    // An array has no value as a whole in an expression; without an index it is accepted only
    // through variableArgument.
    if (v.isArray) fail(kErrSyntax);
    emitSlot(kOpPushVariable, index);
    return v.kind;
}

// [index] after a variable: the index must be a single value.
void Translator::elementIndex() {
    next();
    requireSingle(expression());
    expect(Tok::RightBracket, kErrSyntax);
}

// Looks up the signature by name, writes the arguments from left to right and then the function id
// as the operation code. The id and name are taken before next() leaves the function token.
int Translator::functionCall() {
    const int id = token().code;
    const std::string name = token().function->name;
    const FunctionSignature* signature = findSignature(name);
    if (!signature) fail(kErrSyntax);
    if (signature->drawing && parser_.formulaKind() != kIndicatorType) fail(kErrDrawingOutsideIndicator);
    // Flags are added with OR, so what one call sets remains set for the calls after it.
    flags_ |= signature->formulaFlags;
    next();

    std::vector<int> kinds;
    // A function without arguments takes no parentheses; a parenthesis after it is left to the
    // caller.
    const std::size_t count = signature->arguments.size();
    if (count > 0) {
        expect(Tok::LeftParen, kErrArgumentCount);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                // A closing parenthesis that comes too early is a wrong argument count. A surplus
                // argument is reported as kErrParenthesis instead, because the check after the
                // loop finds a comma.
                if (token().type == Tok::RightParen) fail(kErrArgumentCount);
                expect(Tok::Comma, kErrParenthesis);
            }
            const int accepted = signature->arguments[i];
            // kVariableArgument is a marker and not a set of kinds, so it has to be handled before
            // the bit test below.
            if (accepted == kVariableArgument) {
                kinds.push_back(variableArgument(*signature));
                continue;
            }
            const int kind = expression();
            // accepted is a bit set: 6 lets a single value (2) or a series (4) through and refuses
            // a text (8).
            if ((kind & accepted) == 0) fail(kErrOperandKind);
            kinds.push_back(kind);
        }
        if (token().type != Tok::RightParen) fail(kErrParenthesis);
    }
    const int kind = resultKind(*signature, kinds);
    // Arguments that pass one by one can still be refused as a combination; a negative result kind
    // reports that.
    if (kind < 0) fail(kErrOperandKind);
    if (count > 0) next();
    emit(Instruction{static_cast<std::uint32_t>(id)});
    return kind;
}

// The variable itself as first argument of SETLBOUND, SORT and SORTPOS: its table index
// is passed as a number. SORT and SORTPOS need a series variable or an array.
int Translator::variableArgument(const FunctionSignature& signature) {
    if (token().type != Tok::Variable) fail(kErrBoundArgument);
    const int index = token().symbol;
    const CVariableTable& v = variable(index);
    if (v.state == CVariableTable::kSeen) fail(kErrUndefined);
    if (signature.sortsVariable && !v.isArray && v.kind != kSeriesValue) fail(kErrOperandKind);
    // The index is pushed as a number, not with kOpPushVariable, so the function receives the
    // variable's position and not its value.
    emit(Instruction::withNumber(kOpPushNumber, static_cast<float>(index)));
    next();
    // The argument must be the bare variable: in SORT(A+1) the plus sign fails here.
    if (token().type != Tok::Comma && token().type != Tok::RightParen) fail(kErrBoundArgument);
    return v.kind;
}

// DATAn.FIELD: a field of the n-th overlaid security.
int Translator::overlayData() {
    // Data sets count from 0: DATA2 gives 0 and DATA3 gives 1.
    const int dataSet = token().code - kKwData2;
    next();
    expect(Tok::Dot, kErrSyntax);
    // Anything but a name after the dot gets -1, the same failure as an unknown field.
    const int field = token().isName() ? overlayFieldCode(token().text) : -1;
    if (field < 0) fail(kErrSyntax);
    emit(Instruction::withBytes(kOpOverlayData, static_cast<std::uint8_t>(dataSet), static_cast<std::uint8_t>(field), 0, 0));
    flags_ |= kOverlayDataFlag;
    next();
    return kSeriesValue;
}

}  // namespace formula::compiler
