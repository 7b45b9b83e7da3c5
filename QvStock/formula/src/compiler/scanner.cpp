/*
 * Cuts the source into tokens, one per next() call, and keeps just the current one. readToken()
 * skips blanks and comments, marks the token's start and picks a reader by the class of the first
 * byte; a name is then resolved to its kind. Reading a new variable or literal adds it to a shared
 * table, so the look-ahead methods save the position, read in probing mode, which adds nothing and
 * raises no compile error, and restore. In reference mode readReferencePart() takes over, and the
 * caller must switch the mode between two reads.
 */
#include "scanner.h"

#include "attributes.h"
#include "compile_error.h"
#include "keywords.h"

#include "formula/errors.h"
#include "inner_functions.h"
#include "parser.h"
#include "text_helpers.h"

#include <array>
#include <cstdlib>

namespace formula::compiler {
namespace {

enum CharClass : int { kNameChar, kDigitChar, kQuoteChar, kEndChar, kPunctuationChar };

constexpr std::array<int, 256> makeClasses() {
    std::array<int, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        if (b == 0)
            classes[b] = kEndChar;
        else if (b >= '0' && b <= '9')
            classes[b] = kDigitChar;
        else if (b == '\'')
            classes[b] = kQuoteChar;
        else if (b == '%' || (b >= 64 && b != '@' && b != '[' && b != ']' && b != '|'))
            classes[b] = kNameChar;
        else
            classes[b] = kPunctuationChar;
    }
    return classes;
}
constexpr std::array<int, 256> kClasses = makeClasses();

// Hexadecimal digits that count in a number such as 0x1F.
constexpr int kMaxHexDigits = 38;

bool isDigit(unsigned char b) { return kClasses[b] == kDigitChar; }
bool isGbkLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
// The second byte may equal an ASCII letter or a mark such as '@', '[' or '|', so the readers must
// take both bytes of a pair together.
bool isGbkTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool isReferenceStop(unsigned char b) {
    return b == 0 || b == '.' || b == '"' || b == '#' || b == '$' || b == '\'' || b == ';' || b == '@';
}

}  // namespace

Scanner::Scanner(std::string_view source, CParser& symbols, LiteralTable& literals)
    : text_(source), symbols_(symbols), literals_(literals) {
    // NUL padding: the scanner looks one byte past the current one.
    text_.append(10, '\0');
}

// Each forward step goes through here, because tokens take their line and column from line_ and
// lineStart_. Lines count from 0, columns in bytes from 0.
void Scanner::advance() {
    if (text_[pos_] == '\n') {
        ++line_;
        lineStart_ = pos_ + 1;
    }
    ++pos_;
}

// A '{' is skipped like a blank unless the byte before it is 128 or more, when it may be the
// second byte of a two-byte character.
bool Scanner::isBlankBrace(std::size_t i) const { return at(i) == '{' && (i == 0 || at(i - 1) < 128); }

// The class table counts '{' as a name character, so a blank brace has to be excluded here; in AB{
// the name ends after B.
bool Scanner::isNameByte(std::size_t i) const { return kClasses[at(i)] == kNameChar && !isBlankBrace(i); }

// A comment stops in front of its newline, which the next round skips as a blank, so advance()
// still counts the line.
void Scanner::skipBlanksAndComments() {
    for (;;) {
        const unsigned char c = current();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || isBlankBrace(pos_)) {
            advance();
        } else if (c == '/' && at(pos_ + 1) == '/') {
            while (current() != '\n' && current() != 0) advance();
        } else {
            return;
        }
    }
}

void Scanner::startToken(Tok type) {
    token_ = Token{};
    token_.type = type;
    token_.line = line_;
    token_.column = static_cast<int>(pos_ - lineStart_);
    token_.offset = pos_;
    // next() updates the end position after readToken() returns, so here it still belongs to the
    // previous token.
    token_.lineBefore = endLine_;
    token_.columnBefore = endColumn_;
}

// Reports the start of the current token, not the byte reached: for a bad decimal point that is
// the number's first digit.
void Scanner::fail(int code) const { throw CompileError{code, token_.line, token_.column}; }

void Scanner::restore(const State& s) {
    pos_ = s.pos;
    line_ = s.line;
    lineStart_ = s.lineStart;
    token_ = s.token;
    referenceMode_ = s.referenceMode;
    endLine_ = s.endLine;
    endColumn_ = s.endColumn;
}

// restore() does not undo additions to the symbol or literal table, so the readers test probing_
// before adding. They also test it before failing, so no CompileError can leave the flag set.
void Scanner::probeNext() {
    probing_ = true;
    next();
    probing_ = false;
}

Token Scanner::peek() {
    const State s = save();
    probeNext();
    // Copied before restore() puts the old token back.
    Token t = token_;
    restore(s);
    return t;
}

Token Scanner::peekAfterBrackets() {
    const State s = save();
    int depth = 0;
    // An index ends within its statement: the look stops at the statement's end.
    for (probeNext(); token_.type != Tok::End && token_.type != Tok::Semicolon; probeNext()) {
        if (token_.type == Tok::LeftBracket) {
            ++depth;
        } else if (token_.type == Tok::RightBracket && --depth <= 0) {
            // For X[A[1]] := the depth runs 1, 2, 1, 0, and the probe after the last bracket
            // returns the Assign token.
            probeNext();
            break;
        }
    }
    Token t = token_;
    restore(s);
    return t;
}

bool Scanner::reachesThenBeforeIf() {
    const State s = save();
    bool then = false;
    // A condition ends within its statement: the look stops at the statement's end.
    for (probeNext(); token_.type != Tok::End && token_.type != Tok::Semicolon; probeNext()) {
        if (token_.isKeyword(kKwThen)) {
            then = true;
            break;
        }
        // IF arrives as a function although the keyword table lists it too, because resolveName()
        // asks for built-in functions first. A THEN after this inner IF is not counted for the
        // outer one.
        if (token_.type == Tok::Function && token_.code == kIfFunctionId) break;
    }
    restore(s);
    return then;
}

void Scanner::next() {
    readToken();
    endLine_ = line_;
    endColumn_ = static_cast<int>(pos_ - lineStart_);
}

void Scanner::readToken() {
    if (referenceMode_) {
        readReferencePart();
        return;
    }
    skipBlanksAndComments();
    startToken(Tok::End);
    switch (kClasses[current()]) {
    case kEndChar:
        // The position stays on the NUL, so further calls return End again.
        return;
    case kNameChar:
        readName();
        return;
    case kDigitChar:
        readNumber();
        return;
    case kQuoteChar:
        readLiteral();
        return;
    default:
        readPunctuation();
        return;
    }
}

void Scanner::readName() {
    std::string name;
    // Digits may continue a name but not start one: MA5 is one name, 5MA the number 5 and the name
    // MA.
    while (isNameByte(pos_) || isDigit(current())) {
        // A two-byte character stays whole, whatever class its second byte has.
        const bool pair = isGbkLead(current()) && isGbkTrail(at(pos_ + 1));
        name += static_cast<char>(current());
        advance();
        if (pair) {
            name += static_cast<char>(current());
            advance();
        }
    }
    // The limit counts bytes, so it allows eight two-byte characters. A probe lets a longer name
    // pass, and the real read reports it.
    if (name.size() > kMaxNameBytes && !probing_) fail(kErrNameTooLong);
    token_.text = upperCaseGbk(name);
    resolveName();
}

void Scanner::resolveName() {
    const std::string& name = token_.text;
    // The order decides clashes: a parameter named like a built-in function, keyword or attribute
    // word is not reached.
    if (const InnerFuncDef* f = findInnerFunction(name)) {
        token_.type = Tok::Function;
        token_.code = f->id;
        token_.function = f;
    } else if (const int keyword = findKeyword(name, false); keyword >= 0) {
        token_.type = Tok::Keyword;
        token_.code = keyword;
    } else if (isAttributeWord(name)) {
        token_.type = Tok::Attribute;
    } else if (const int param = symbols_.find(name, LookupScope::Parameters); param >= 0) {
        token_.type = Tok::Parameter;
        token_.symbol = param;
    } else {
        token_.type = Tok::Variable;
        const auto known = variables_.find(name);
        token_.symbol = known != variables_.end() ? known->second : -1;
        // A probe leaves an unknown name at -1; the real read adds it and remembers its index for
        // later uses.
        if (token_.symbol < 0 && !probing_) {
            token_.symbol = symbols_.addVariable(name, CVariableTable::kSeen);
            variables_.emplace(name, token_.symbol);
        }
    }
}

void Scanner::readNumber() {
    if (at(pos_ + 1) == 'x' || at(pos_ + 1) == 'X') {
        readHexNumber();
        return;
    }
    const std::size_t start = pos_;
    while (isDigit(current())) advance();
    bool fraction = false;
    if (current() == '.') {
        // A probe ends the number before the point, which is then read as a Dot token.
        if (!isDigit(at(pos_ + 1))) {
            if (!probing_) fail(kErrBadNumber);
        } else {
            advance();
            while (isDigit(current())) advance();
            fraction = true;
        }
    }
    token_.number = static_cast<float>(std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr));
    token_.type = Tok::Number;
    // A whole number takes a following '%' with it. After 1.5 the '%' stays and begins the next
    // token.
    if (!fraction && current() == '%') {
        advance();
        token_.type = Tok::Percent;
    }
}

void Scanner::readHexNumber() {
    advance();  // the digit
    advance();  // x
    double value = 0;
    int digits = 0;
    while (isNameByte(pos_) || isDigit(current())) {
        // Digits past the limit are consumed but do not change the value. 0x1F gives 1, then 1 *
        // 16 + 15 = 31.
        if (digits < kMaxHexDigits) {
            value = value * 16 + hexDigitValue(static_cast<char>(current()));
            ++digits;
        }
        advance();
    }
    token_.type = Tok::Number;
    token_.number = static_cast<float>(value);
}

void Scanner::readLiteral() {
    advance();  // the opening quote
    // Searching byte by byte cannot stop inside a two-byte character, since a quote is below the
    // range of second bytes.
    const std::size_t start = pos_;
    while (current() != '\'' && current() != 0) advance();
    const std::string literal = text_.substr(start, pos_ - start);
    // At the end of the source there is no quote to pass, and the position must stay on the NUL.
    if (current() == '\'') advance();
    token_.type = Tok::Literal;
    token_.text = literal;
    if (probing_) return;
    if (literal.size() > kMaxTextBytes) fail(kErrTextTooLong);
    token_.symbol = literals_.add(literal);
    if (token_.symbol < 0) fail(kErrTooManyTexts);
}

void Scanner::readPunctuation() {
    const unsigned char c = current();
    const unsigned char d = at(pos_ + 1);
    // The first byte is consumed whatever it is, so an unknown byte cannot hold the scanner in
    // place; twoBytes takes the second.
    advance();
    const auto twoBytes = [&](Tok type) {
        advance();
        token_.type = type;
    };
    switch (c) {
    case '+': token_.type = Tok::Plus; return;
    case '-': token_.type = Tok::Minus; return;
    case '*': token_.type = Tok::Times; return;
    case '/': token_.type = Tok::Divide; return;
    case '=': token_.type = Tok::Equal; return;
    case '(': token_.type = Tok::LeftParen; return;
    case ')': token_.type = Tok::RightParen; return;
    case '[': token_.type = Tok::LeftBracket; return;
    case ']': token_.type = Tok::RightBracket; return;
    case ',': token_.type = Tok::Comma; return;
    case ';': token_.type = Tok::Semicolon; return;
    case '"': token_.type = Tok::Quote; return;
    case '.': token_.type = Tok::Dot; return;
    case '$': token_.type = Tok::Dollar; return;
    case '@': token_.type = Tok::At; return;
    case '<':
        if (d == '=') return twoBytes(Tok::LessEqual);
        if (d == '>') return twoBytes(Tok::NotEqual);
        token_.type = Tok::Less;
        return;
    case '>':
        if (d == '=') return twoBytes(Tok::GreaterEqual);
        token_.type = Tok::Greater;
        return;
    case ':':
        if (d == '=') return twoBytes(Tok::Assign);
        token_.type = Tok::Colon;
        return;
    case '#':
        if (d == '#') return twoBytes(Tok::DoubleHash);
        token_.type = Tok::Hash;
        return;
    case '&':
        if (d == '&') return twoBytes(Tok::AndAnd);
        token_.type = Tok::Unknown;
        return;
    case '|':
        if (d == '|') return twoBytes(Tok::OrOr);
        token_.type = Tok::Unknown;
        return;
    default:
        token_.type = Tok::Unknown;
        return;
    }
}

// Blanks are not skipped but belong to the text. MA.DIF#DAY followed by the closing quote gives
// the text MA, Dot, DIF, Hash, DAY and Quote.
void Scanner::readReferencePart() {
    startToken(Tok::End);
    const unsigned char c = current();
    if (c == 0) return;
    if (!isReferenceStop(c)) {
        std::string text;
        while (!isReferenceStop(current())) {
            // '@' is a stop byte but can also be the second byte of a two-byte character; taking
            // the pair whole keeps it from ending the text.
            const bool pair = isGbkLead(current()) && isGbkTrail(at(pos_ + 1));
            text += static_cast<char>(current());
            advance();
            if (pair) {
                text += static_cast<char>(current());
                advance();
            }
        }
        if (text.size() > kMaxTextBytes && !probing_) fail(kErrSyntax);
        token_.type = Tok::ReferenceText;
        token_.text = std::move(text);
        return;
    }
    if (c == '\'') {
        advance();
        token_.type = Tok::Unknown;
        return;
    }
    readPunctuation();
}

}  // namespace formula::compiler
