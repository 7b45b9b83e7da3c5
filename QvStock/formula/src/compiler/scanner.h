// The scanner of the formula language: cuts the GBK source text into tokens and resolves
// names (built-in function, keyword, attribute word, parameter, variable; a name seen for
// the first time becomes a new variable of the parser's table). Inside the quotes of a
// reference it switches to reference-text mode, where it returns the raw texts between the
// reference marks.
#pragma once

#include "literal_table.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace formula {
class CParser;
struct InnerFuncDef;
}  // namespace formula

namespace formula::compiler {

enum class Tok {
    End,
    Unknown,  // a byte that starts no token, a single & or |
    // Names
    Function,
    Keyword,
    Attribute,
    Parameter,
    Variable,
    // Values
    Number,
    Percent,
    Literal,
    ReferenceText,
    // Operators and punctuation
    Plus,
    Minus,
    Times,
    Divide,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    AndAnd,
    OrOr,
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    Comma,
    Semicolon,
    Colon,
    Assign,
    Quote,
    Dot,
    Hash,
    DoubleHash,
    Dollar,
    At,
};

struct Token {
    Tok type = Tok::End;
    int code = 0;                            // function id or keyword code
    const InnerFuncDef* function = nullptr;  // for Function
    int symbol = -1;   // table index of a Parameter or Variable; literal index of a Literal
    float number = 0;  // Number, Percent
    std::string text;  // upper-case name, reference text as written
    int line = 0;
    int column = 0;
    std::size_t offset = 0;  // of the first byte in the source
    // Right after the token before this one: where a mark missing before this token is missed.
    int lineBefore = 0;
    int columnBefore = 0;

    bool isKeyword(int keyword) const { return type == Tok::Keyword && code == keyword; }
    bool isName() const {
        return type == Tok::Function || type == Tok::Keyword || type == Tok::Attribute || type == Tok::Parameter ||
               type == Tok::Variable;
    }
};

class Scanner {
public:
    // Longest name, text literal and reference text in bytes.
    static constexpr std::size_t kMaxNameBytes = 16;
    static constexpr std::size_t kMaxTextBytes = 1000;

    // symbols receives the new variables; literals the text literals. Both must outlive
    // the scanner.
    Scanner(std::string_view source, CParser& symbols, LiteralTable& literals);

    // Reads the next token. Throws CompileError for a name over kMaxNameBytes (20), a
    // decimal point without a digit (16), a literal over kMaxTextBytes (40), one literal
    // too many (43) and a reference text over kMaxTextBytes (3).
    void next();
    const Token& token() const { return token_; }
    // A name token as the source writes it (its text is upper-cased).
    std::string spelling(const Token& t) const { return text_.substr(t.offset, t.text.size()); }

    // The token after the current one; nothing changes (no variable or literal is added).
    Token peek();
    // The token after the bracketed index that follows the current token (the statement's end
    // when the index does not close before it).
    Token peekAfterBrackets();
    // True when, after the current token, a THEN keyword comes before the next IF and before
    // the statement's end.
    bool reachesThenBeforeIf();

    void setReferenceMode(bool on) { referenceMode_ = on; }

private:
    struct State {
        std::size_t pos;
        int line;
        std::size_t lineStart;
        Token token;
        bool referenceMode;
        int endLine;
        int endColumn;
    };
    State save() const { return {pos_, line_, lineStart_, token_, referenceMode_, endLine_, endColumn_}; }
    // Reads the next token; next() then notes where it ends.
    void readToken();
    void restore(const State& s);
    // Reads the next token without side effects and without errors.
    void probeNext();

    unsigned char at(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }
    unsigned char current() const { return at(pos_); }
    void advance();
    bool isBlankBrace(std::size_t i) const;
    bool isNameByte(std::size_t i) const;
    void skipBlanksAndComments();
    void startToken(Tok type);
    [[noreturn]] void fail(int code) const;

    void readName();
    void resolveName();
    void readNumber();
    void readHexNumber();
    void readLiteral();
    void readPunctuation();
    void readReferencePart();

    std::string text_;  // the source followed by NUL bytes
    CParser& symbols_;
    // The variables this scanner added to symbols_ (every named variable of the formula), by
    // name: the table itself is searched name by name.
    std::unordered_map<std::string, int> variables_;
    LiteralTable& literals_;
    std::size_t pos_ = 0;
    int line_ = 0;
    std::size_t lineStart_ = 0;
    Token token_;
    bool referenceMode_ = false;
    // Where the last token read ends (the position right after it).
    int endLine_ = 0;
    int endColumn_ = 0;
    bool probing_ = false;
};

}  // namespace formula::compiler
