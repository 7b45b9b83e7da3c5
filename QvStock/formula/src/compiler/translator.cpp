// Statements: outputs and assignments with their attributes, element stores, declarations,
// blocks, loops and the IF and REPEAT statements.
#include "translator.h"

#include "attributes.h"
#include "compile_error.h"
#include "keywords.h"

#include "formula/errors.h"
#include "formula/formula.h"
#include "parser.h"

namespace formula::compiler {
namespace {

constexpr std::int32_t kColouredKLineColour = 0xFF0000;
// A float because it is compared with the number of a push instruction; 65535 is exact in a float.
constexpr float kMaxArraySize = 65535.0f;
constexpr char kNameListMark = '\xFF';

// Relies on the data keywords having consecutive codes; a code inserted between the two ends would
// count as one too.
bool isDataKeyword(const Token& t) { return t.type == Tok::Keyword && t.code >= kKwData2 && t.code <= kKwData10; }

bool isAssignment(Tok type) { return type == Tok::Colon || type == Tok::Assign; }

bool isTradeSignal(const std::string& name) {
    return name == "ENTERLONG" || name == "EXITLONG" || name == "ENTERSHORT" || name == "EXITSHORT";
}

}  // namespace

// The scanner is handed the literal table, so literals_ must stay declared before scanner_ in the
// class. The parser must already have its formula attached, as the pointer is dereferenced here.
Translator::Translator(CParser& parser, std::string_view source, std::uint8_t* code, FormulaLookup lookup)
    : parser_(parser),
      formula_(*parser.formula()),
      scanner_(source, parser, literals_),
      code_(code),
      lookup_(std::move(lookup)) {}

// The first next() makes the first token current, which the statement methods expect. Labels,
// loops and the name list are not reset, so one object serves one run.
void Translator::translate() {
    next();
    statementList(-1);
}

void Translator::fail(int code) const {
    const Token& t = token();
    switch (code) {
    case kErrParenthesis:
    case kErrMissingSemicolon:
        // A closing mark or a semicolon is missed right after what came before it, which may
        // be lines above the token that showed it missing.
        throw CompileError{code, t.lineBefore, t.columnBefore};
    case kErrUndefined:
    case kErrReservedName:
        // Errors about a name carry its spelling, so that the message can quote it.
        throw CompileError{code, t.line, t.column, t.isName() ? scanner_.spelling(t) : std::string()};
    default:
        throw CompileError{code, t.line, t.column};
    }
}

Translator::Nesting::Nesting(Translator& translator) : translator_(translator) {
    // Tested before counting: when fail() throws, the constructor has not finished and the
    // destructor will not run to take the level back. With 1199 levels open one more is accepted,
    // with 1200 it is refused.
    if (translator_.nesting_ >= kMaxNesting) translator_.fail(kErrNestedTooDeep);
    ++translator_.nesting_;
}

// The index must be valid, as the pointer is not tested. bareElement() keeps such a reference
// while markOutput() adds a variable, so the table must not move its entries.
CVariableTable& Translator::variable(int index) const { return *parser_.variable(index); }

bool Translator::isColouredKLine() const { return parser_.formulaKind() == kColourKLineType; }

// Statements up to the closing keyword (-1: up to the end of the text), which stays the
// current token. Semicolons between statements are skipped.
void Translator::statementList(int closingKeyword) {
    for (bool first = true;; first = false) {
        while (token().type == Tok::Semicolon) next();
        // Tested after the semicolons are skipped, so a closing keyword may follow one.
        if (closingKeyword >= 0 && token().isKeyword(closingKeyword)) return;
        if (token().type == Tok::End) {
            if (closingKeyword >= 0) fail(kErrSyntax);
            return;
        }
        // The first statement skips this test and leaves any error to statement().
        if (!first && !isStatementStart(token())) fail(kErrSyntax);
        statement();
    }
}

// Also true for words such as ELSE, END and INPUT that statement() then refuses. statementEnd()
// uses the answer to tell a forgotten semicolon from a token that cannot stand there.
bool Translator::isStatementStart(const Token& t) const {
    switch (t.type) {
    case Tok::Function:
    case Tok::Variable:
    case Tok::Parameter:
    case Tok::Number:
    case Tok::Minus:
    case Tok::LeftParen:
    case Tok::Quote:
        return true;
    case Tok::Keyword:
        switch (t.code) {
        case kKwInput:
        case kKwRefLine:
        case kKwVariable:
        case kKwBegin:
        case kKwEnd:
        case kKwIf:
        case kKwElse:
        case kKwFor:
        case kKwWhile:
        case kKwRepeat:
        case kKwBreak:
        case kKwContinue:
        case kKwExit:
            return true;
        default:
            return isDataKeyword(t);
        }
    default:
        return false;
    }
}

void Translator::statement() {
    // Blocks, loops and IF come back here for their inner statements, so their depth is counted
    // along with that of expressions.
    const Nesting level(*this);
    const Token& t = token();
    if (t.type == Tok::Variable) {
        nameStatement();
        return;
    }
    if (t.type == Tok::Keyword && (t.code == kKwVariable || t.code == kKwInput || t.code == kKwRefLine)) {
        // Parameters and reference lines live in the formula record, not in the source.
        if (t.code != kKwVariable) fail(kErrSyntax);
        declarations();
        return;
    }
    // Variables were dealt with above, so a name before : or := here is a parameter, a function or
    // another reserved word.
    if (t.isName() && isAssignment(scanner_.peek().type)) fail(kErrReservedName);

    // IF is also a function, as in IF(C, A, B). Only a THEN found ahead makes it a statement;
    // otherwise it goes on as an expression below.
    if (t.type == Tok::Function && t.code == kIfFunctionId && scanner_.reachesThenBeforeIf()) {
        ifStatement();
        return;
    }
    if (t.type != Tok::Keyword || isDataKeyword(t)) {
        bareExpression();
        return;
    }
    switch (t.code) {
    case kKwBegin:
        block();
        return;
    case kKwWhile:
        whileLoop();
        return;
    case kKwFor:
        forLoop();
        return;
    case kKwRepeat:
        repeatLoop();
        return;
    case kKwBreak:
        loopJump(true);
        return;
    case kKwContinue:
        loopJump(false);
        return;
    case kKwExit:
        emit(Instruction{kOpExit});
        next();
        return;
    default:
        fail(kErrSyntax);
    }
}

// A statement that starts with a variable: NAME : e, NAME := e, NAME[i] := e, NAME[i] : e,
// NAME[i] alone, or an expression.
void Translator::nameStatement() {
    // Looks ahead without moving, so the chosen method still finds the name as the current token.
    const Tok after = scanner_.peek().type;
    if (isAssignment(after)) {
        assignment(after == Tok::Colon);
        return;
    }
    if (after == Tok::LeftBracket) {
        // What follows the brackets decides: A[1] := 2 stores an element, A[1]; outputs one, and
        // A[1] + 2 is an ordinary expression.
        const Token end = scanner_.peekAfterBrackets();
        if (isAssignment(end.type)) {
            elementStore();
            return;
        }
        if (end.type == Tok::Semicolon || end.type == Tok::End || end.isKeyword(kKwElse)) {
            bareElement();
            return;
        }
    }
    bareExpression();
}

void Translator::requireTradeSignal(const std::string& name) const {
    // A trader formula may output only the four signal names; its internal := assignments are not
    // restricted.
    if (parser_.formulaKind() == kTraderType && !isTradeSignal(name)) fail(kErrTraderOutput);
}

// Makes the variable an output line (-1: a new unnamed one); returns its index.
int Translator::markOutput(int index) {
    // Every unnamed output gets a variable of its own with an empty name, already in the assigned
    // state.
    if (index < 0) index = parser_.addVariable(std::string(), CVariableTable::kAssigned);
    CVariableTable& v = variable(index);
    v.output = 1;
    if (isColouredKLine()) v.colour = kColouredKLineColour;
    return index;
}

void Translator::assignment(bool output) {
    const int index = token().symbol;
    const std::string name = token().text;
    CVariableTable& v = variable(index);
    if (output) {
        // A second NAME : e is refused, while NAME := e before the output line is allowed.
        if (v.output) fail(kErrDefinedTwice);
        requireTradeSignal(name);
        markOutput(index);
    } else if (index == parser_.variableCount() - 1) {
        // The name list of internal variables: an assignment to the newest variable adds
        // its name and a blank, and marks a list that already holds names with a leading
        // 0xFF. Declared and FOR variables add their name and a 0xFF.
        if (!nameList_.empty() && nameList_.front() != kNameListMark) nameList_.insert(nameList_.begin(), kNameListMark);
        // With each name the newest variable at its turn, A := 1; B := 2; B := 3 gives "A ", then
        // 0xFF and "A B ", and the third assignment adds nothing.
        if (spacedNames_.count(name) == 0) {
            // " NAME " is in the list once NAME follows another assigned name.
            if (!nameList_.empty() && nameList_.back() == ' ') spacedNames_.insert(name);
            nameList_ += name + " ";
        }
    }
    // Set before the right side is translated, so a use of the name there already finds it
    // assigned.
    v.state = CVariableTable::kAssigned;
    next();
    next();
    const int kind = expression();
    if (output && kind == kTextValue) fail(kErrTextOutput);
    // An array keeps the kind of its elements, whatever is assigned to the whole.
    if (!v.isArray) v.kind = kind;
    // The first flag is 0 for a store written with : and 1 for :=, even if the variable is an
    // output line from an earlier statement.
    emitSlot(kOpStore, index, output ? 0 : 1);
    outputEnd(v);
}

void Translator::elementStore() {
    const int index = token().symbol;
    const std::string name = token().text;
    CVariableTable& v = variable(index);
    next();
    elementIndex();
    if (!isAssignment(token().type)) fail(kErrSyntax);
    const bool output = token().type == Tok::Colon;
    if (output) requireTradeSignal(name);
    next();
    const int kind = expression();
    // One element holds one value, so a series is refused.
    if (kind != kSingleValue && kind != kTextValue) fail(kErrElementValue);
    if (output && kind == kTextValue) fail(kErrTextOutput);
    // Unlike a whole output, this may be repeated: A[1] : 2; A[2] : 3 marks the line once.
    if (output && !v.output) markOutput(index);
    v.state = CVariableTable::kAssigned;
    // Writing single elements makes a plain variable a series, so that it can be indexed later.
    if (!v.isArray) v.kind = kind == kTextValue ? kTextValue : kSeriesValue;
    emitSlot(kOpStore, index, output ? 0 : 1, 1);
    // Goes straight to the end of the statement, so attributes after an element store are a syntax
    // error.
    statementEnd();
}

void Translator::bareElement() {
    if (parser_.formulaKind() == kTraderType) fail(kErrTraderOutput);
    const int index = token().symbol;
    const CVariableTable& v = variable(index);
    if (v.state == CVariableTable::kSeen) fail(kErrUndefined);
    // Only arrays and series have elements to pick.
    if (!v.isArray && v.kind != kSeriesValue) fail(kErrIndexOnSingleValue);
    const int out = markOutput(-1);
    next();
    elementIndex();
    emitSlot(kOpPushVariable, index, 1, 1);
    // An element of an array has the array's kind; an element of a series is a single value.
    const int kind = v.isArray && v.kind == kTextValue ? kTextValue : kSingleValue;
    if (kind == kTextValue) fail(kErrTextOutput);
    CVariableTable& line = variable(out);
    line.kind = kind;
    emitSlot(kOpStore, out, 0, 0);
    outputEnd(line);
}

void Translator::bareExpression() {
    if (parser_.formulaKind() == kTraderType) fail(kErrTraderOutput);
    // The line is created before its expression is translated; its kind is filled in afterwards,
    // when it is known.
    const int out = markOutput(-1);
    const int kind = expression();
    if (kind == kTextValue) fail(kErrTextOutput);
    CVariableTable& line = variable(out);
    line.kind = kind;
    emitSlot(kOpStore, out, 0, 0);
    outputEnd(line);
}

void Translator::outputEnd(CVariableTable& variable) {
    if (token().type == Tok::Comma) attributes(variable);
    statementEnd();
}

// What may follow an output, an assignment or a declaration section.
void Translator::statementEnd() {
    const Token& t = token();
    // END and UNTIL are not accepted here, so the last assignment before them needs its own
    // semicolon. Without it END is reported as a missing semicolon and UNTIL as a syntax error.
    if (t.type == Tok::Semicolon || t.type == Tok::End || t.isKeyword(kKwElse)) return;
    fail(isStatementStart(t) ? kErrMissingSemicolon : kErrSyntax);
}

void Translator::attributes(CVariableTable& variable) {
    for (;;) {
        const Token& t = token();
        if (t.type == Tok::Function && isLineStyleId(t.code)) {
            applyLineStyle(t.code, variable);
        } else if (t.type == Tok::Attribute) {
            // Commas are skipped like any attribute, so doubled or missing ones pass. The first
            // token that is no attribute ends the loop and is judged by statementEnd().
            applyAttribute(t.text, variable);
        } else if (t.type != Tok::Comma && !t.isKeyword(kKwNoAxis) && !t.isKeyword(kKwTFilter)) {
            return;
        }
        next();
    }
}

void Translator::declarations() {
    next();
    expect(Tok::Colon, kErrSyntax);
    emit(Instruction{kOpDeclareBegin});
    if (token().type == Tok::Semicolon || token().type == Tok::End) fail(kErrSyntax);
    for (;;) {
        declaration();
        if (token().type != Tok::Comma) break;
        next();
    }
    emit(Instruction{kOpDeclareEnd});
    statementEnd();
}

// NAME := value, NAME = value or NAME[size] := value.
void Translator::declaration() {
    if (token().type != Tok::Variable) fail(token().isName() ? kErrReservedName : kErrSyntax);
    const int index = token().symbol;
    const std::string name = token().text;
    CVariableTable& v = variable(index);
    next();
    int declareArray = -1;
    if (token().type == Tok::LeftBracket) {
        next();
        // Copied, because expression() moves on and a bad size should be reported where it begins.
        const Token sizeToken = token();
        const int sizeStart = code_.count();
        requireSingle(expression());
        // Only a size that is one constant can be checked now: 0 is refused and 65535 accepted.
        // Other sizes are known only when the formula runs.
        if (code_.count() == sizeStart + 1 && code_.at(sizeStart).code == kOpPushNumber) {
            const float size = code_.at(sizeStart).number();
            if (size < 1.0f || size > kMaxArraySize) throw CompileError{kErrSyntax, sizeToken.line, sizeToken.column};
        }
        expect(Tok::RightBracket, kErrSyntax);
        declareArray = emitSlot(kOpDeclareArray, index);
    }
    if (token().type != Tok::Assign && token().type != Tok::Equal) fail(kErrSyntax);
    next();
    const int kind = expression();
    if (declareArray >= 0) {
        if (kind != kSingleValue && kind != kTextValue) fail(kErrSyntax);
        // The instruction stands before the code of the initial value, whose kind is known only
        // now, so it is rewritten in place with the text flag.
        if (kind == kTextValue) code_.replace(declareArray, Instruction::withSlot(kOpDeclareArray, static_cast<std::uint16_t>(index), 0, 1));
        v.isArray = 1;
        v.kind = kind;
        emitSlot(kOpFillArray, index);
    } else {
        if (!v.isArray) v.kind = kind;
        emitSlot(kOpStore, index, 1);
    }
    // Set after the value, unlike in assignment(), so a new name does not count as assigned inside
    // its own initial value.
    v.state = CVariableTable::kAssigned;
    nameList_ += name + kNameListMark;
}

void Translator::block() {
    emit(Instruction{kOpBlockBegin});
    next();
    statementList(kKwEnd);
    emit(Instruction{kOpBlockEnd});
    // statementList() leaves END as the current token. No semicolon is demanded after it.
    next();
}

void Translator::pushLoop(int exitLabel, int continueLabel) {
    // Tested before the push, so 29 open loops are accepted and the 30th fails.
    if (loops_.size() >= kMaxLoopDepth) fail(kErrSyntax);
    loops_.push_back({exitLabel, continueLabel});
}

// WHILE c DO s
void Translator::whileLoop() {
    const int top = code_.newLabel();
    const int exit = code_.newLabel();
    // CONTINUE goes to the top, where the condition is worked out again.
    pushLoop(exit, top);
    code_.placeLabel(top);
    next();
    requireSingle(expression());
    emit(Instruction{kOpLoopMark});
    emitJump(kOpJumpIfNot, exit);
    expectKeyword(kKwDo);
    statement();
    emitJump(kOpJump, top);
    code_.placeLabel(exit);
    loops_.pop_back();
}

// FOR v := a TO|DOWNTO b DO s
void Translator::forLoop() {
    next();
    if (token().type != Tok::Variable) fail(token().isName() ? kErrReservedName : kErrSyntax);
    const int index = token().symbol;
    const std::string name = token().text;
    CVariableTable& v = variable(index);
    // Must be read before the state changes below; only a variable first met in this loop is added
    // to the name list.
    const bool isNew = v.state == CVariableTable::kSeen;
    next();
    if (token().type != Tok::Assign && token().type != Tok::Equal) fail(kErrSyntax);
    next();
    requireSingle(expression());
    emitSlot(kOpStore, index, 1);
    v.state = CVariableTable::kAssigned;
    v.kind = kSingleValue;
    if (isNew) nameList_ += name + kNameListMark;

    const int top = code_.newLabel();
    // Placed after the start value is stored, so that the start value is worked out once.
    code_.placeLabel(top);
    const int exit = code_.newLabel();
    const int step = code_.newLabel();
    pushLoop(exit, step);
    const bool down = token().isKeyword(kKwDownTo);
    if (!down && !token().isKeyword(kKwTo)) fail(kErrSyntax);
    next();
    emitSlot(kOpPushVariable, index);
    // The bound lies inside the loop and is worked out again on each pass, so the body can change
    // it. The test comes before the body: FOR I := 5 TO 3 never runs it.
    requireSingle(expression());
    emit(Instruction{down ? kOpGreaterEqual : kOpLessEqual});
    emit(Instruction{kOpLoopMark});
    emitJump(kOpJumpIfNot, exit);
    expectKeyword(kKwDo);
    emit(Instruction{kOpBlockBegin});
    statement();
    // CONTINUE lands here, so the counter still moves and the block is still closed before the
    // next test; a jump to the top would skip both.
    code_.placeLabel(step);
    emitSlot(down ? kOpLower : kOpRaise, index);
    emit(Instruction{kOpBlockEnd});
    emitJump(kOpJump, top);
    code_.placeLabel(exit);
    loops_.pop_back();
}

// REPEAT s {; s} UNTIL c: the statements run again while c is not true.
void Translator::repeatLoop() {
    const int top = code_.newLabel();
    const int exit = code_.newLabel();
    const int test = code_.newLabel();
    pushLoop(exit, test);
    code_.placeLabel(top);
    next();
    statementList(kKwUntil);
    // CONTINUE goes to the condition, not to the top, so it can end the loop. The body runs at
    // least once, as the test follows it.
    code_.placeLabel(test);
    next();
    requireSingle(expression());
    emit(Instruction{kOpLoopMark});
    emitJump(kOpJumpIfNot, top);
    code_.placeLabel(exit);
    loops_.pop_back();
}

// IF c THEN s [ELSE s]
void Translator::ifStatement() {
    next();
    requireSingle(expression());
    expectKeyword(kKwThen);
    const int otherwise = code_.newLabel();
    emitJump(kOpJumpIfNot, otherwise);
    statement();
    // ELSE must follow directly, without a semicolon. In nested IFs the inner one sees it first
    // and takes it. After a semicolon the IF is complete and statement() refuses the ELSE.
    if (!token().isKeyword(kKwElse)) {
        code_.placeLabel(otherwise);
        return;
    }
    const int end = code_.newLabel();
    // Jumps over the ELSE part once the THEN part has run; it must precede the label that starts
    // the ELSE part.
    emitJump(kOpJump, end);
    code_.placeLabel(otherwise);
    next();
    statement();
    code_.placeLabel(end);
}

void Translator::loopJump(bool toExit) {
    if (loops_.empty()) fail(kErrSyntax);
    // Emitted ahead of the jump, as nothing after the jump would be reached. Only the innermost
    // loop is left or continued.
    emit(Instruction{kOpLeaveMark});
    emitJump(kOpJump, toExit ? loops_.back().exitLabel : loops_.back().continueLabel);
    next();
}

int Translator::emit(const Instruction& instruction) {
    // Instructions are added through this method so that a full buffer raises an error before
    // anything is written.
    if (code_.full()) fail(kErrCodeTooLong);
    return code_.emit(instruction);
}

int Translator::emitSlot(std::uint32_t op, int index, std::uint8_t flagA, std::uint8_t flagB) {
    // The slot has 16 bits; without this test index 65536 would become 0 and address another
    // variable.
    if (index < 0 || index > 0xFFFF) fail(kErrSyntax);
    return emit(Instruction::withSlot(op, static_cast<std::uint16_t>(index), flagA, flagB));
}

// Takes a label, not a position, so a jump can be emitted before its target is placed, as loop
// exits are.
void Translator::emitJump(std::uint32_t op, int label) { emit(Instruction::withTarget(op, label)); }

void Translator::expect(Tok type, int error) {
    // Tested before moving on, so the error points at the unexpected token.
    if (token().type != type) fail(error);
    next();
}

void Translator::expectKeyword(int keyword) {
    if (!token().isKeyword(keyword)) fail(kErrSyntax);
    next();
}

void Translator::requireSingle(int kind) {
    // Called once the expression is translated, so the error is reported at the token after it.
    if (kind != kSingleValue) fail(kErrSyntax);
}

}  // namespace formula::compiler
