/*
 * Cuts formula source into typed tokens for the editor's colouring. After white space, the first
 * character picks the branch; words go on to readWord, which asks the owner's keyword tables and
 * then looks for a colon. No state is kept between calls, so the result depends on the iterator's
 * position and those tables alone. Except at the end of the text, a call consumes at least one
 * character, which keeps the caller moving forward.
 */
#include "formula_editor/code_editor/code_tokeniser.h"

#include "formula_editor/code_editor/code_editor_ctrl.h"
#include "formula_editor/text/letters.h"

namespace {

using Functions = juce::CppTokeniserFunctions;
using Iterator = juce::CodeDocument::Iterator;

bool isWordStart(juce::juce_wchar c) { return formula_text::isLetter(c) || c == '_' || c == '@'; }
// Digits may continue a word but not start one, since readNextToken sends a leading digit to the
// number branch.
bool isWordBody(juce::juce_wchar c) { return formula_text::isLetterOrDigit(c) || c == '_' || c == '@'; }

// Consumes the next character when it is c.
bool skipIf(Iterator& source, juce::juce_wchar c) {
    if (source.peekNextChar() != c)
        return false;
    source.skip();
    return true;
}

// A number read from where source stands; tokenError, and source where it was, when none is.
int readNumber(Iterator& source) { return Functions::parseNumber(source); }

}  // namespace

CCodeEditorTokeniser::CCodeEditorTokeniser(const CCodeEditorCtrl* owner_) : owner(owner_) {}

CCodeEditorTokeniser::~CCodeEditorTokeniser() = default;

bool CCodeEditorTokeniser::isFormulaKeyword(const juce::juce_wchar* text, int length) const {
    if (owner == nullptr)
        return false;
    // The buffer from readWord has no terminating null, so the length must bound the string.
    return owner->getKeywordTables().isKeyword(
        juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::CharPointer_UTF32::CharType*>(text)),
                     static_cast<size_t>(length)));
}

// The whole word is consumed even when it is too long for the buffer; otherwise its tail would
// come back as a second token.
int CCodeEditorTokeniser::readWord(Iterator& source) const {
    juce::juce_wchar held[KeywordTables::maxWordLength];
    int count = 0;
    while (isWordBody(source.peekNextChar())) {
        const juce::juce_wchar c = source.nextChar();
        if (count < KeywordTables::maxWordLength)
            held[count] = c;
        ++count;
    }
    // This test must precede the keyword lookup, which would otherwise read past the buffer. A
    // word of 21 characters ends here, before the colon test.
    if (count > KeywordTables::maxWordLength)
        return tokenIdentifier;
    if (isFormulaKeyword(held, count))
        return tokenKeyword;
    // The colon is only peeked at, so the next call returns it as punctuation. In "X : 1" the
    // blank after X belongs to X's token. A keyword has already returned above and stays a keyword
    // before a colon.
    source.skipWhitespace();
    return source.peekNextChar() == ':' ? tokenColonVariable : tokenIdentifier;
}

int CCodeEditorTokeniser::readNextToken(Iterator& source) {
    source.skipWhitespace();
    const juce::juce_wchar c = source.peekNextChar();
    switch (c) {
        case 0:
            return tokenError;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': case '.': {
            // The type comes straight from JUCE's C++ tokeniser, so tokenInteger and tokenFloat
            // must keep the values 5 and 6 that JUCE uses.
            const int number = readNumber(source);
            if (number != tokenError)
                return number;
            // A failed read leaves source at the first character, which is skipped here so that
            // the call makes progress.
            source.skip();
            return c == '.' ? tokenPunctuation : tokenError;
        }
        case ',': case ';': case ':':
            source.skip();
            return tokenPunctuation;
        case '(': case ')': case '{': case '}':
            source.skip();
            return tokenBracket;
        case '[': case ']':
            source.skip();
            return tokenKeyword;
        case '"': case '\'':
            Functions::skipQuotedString(source);
            return tokenString;
        case '+':
            source.skip();
            if (!skipIf(source, '+'))
                skipIf(source, '=');
            return tokenOperator;
        case '-': {
            source.skip();
            // A number directly behind the minus joins it in one token: "A-5" gives A and -5,
            // while "A - 5" gives three tokens. If none follows, source still stands behind the
            // minus, ready for "--" or "-=".
            const int number = readNumber(source);
            if (number != tokenError)
                return number;
            if (!skipIf(source, '-'))
                skipIf(source, '=');
            return tokenOperator;
        }
        case '*': case '%': case '=': case '!':
            source.skip();
            skipIf(source, '=');
            return tokenOperator;
        case '/':
            source.skip();
            if (source.peekNextChar() == '/') {
                source.skipToEndOfLine();
                return tokenComment;
            }
            if (source.peekNextChar() == '*') {
                source.skip();
                Functions::skipComment(source);
                return tokenComment;
            }
            skipIf(source, '=');
            return tokenOperator;
        case '?': case '~':
            source.skip();
            return tokenOperator;
        case '<': case '>': case '|': case '&': case '^':
            source.skip();
            // Doubling is tried before the equals sign, so "<", "<<", "<=" and "<<=" are each one
            // token, but "<>" is two.
            skipIf(source, c);
            skipIf(source, '=');
            return tokenOperator;
        case '#':
            Functions::skipPreprocessorLine(source);
            return tokenPreprocessor;
        default:
            if (isWordStart(c))
                return readWord(source);
            source.skip();
            return tokenError;
    }
}

juce::CodeEditorComponent::ColourScheme CCodeEditorTokeniser::getDefaultColourScheme() {
    // JUCE finds a colour by using the token type as an index into the scheme, so position
    // matters: "Colon Variable" is entry 11, as is tokenColonVariable. A new type needs its entry
    // at the same place.
    static const struct {
        const char* name;
        juce::uint32 colour;
    } entries[] = {
        {"Error", 0xffcc0000},      {"Comment", 0xff00aa00},          {"Keyword", 0xff0000cc},
        {"Operator", 0xff225500},   {"Identifier", 0xff000000},       {"Integer", 0xff880000},
        {"Float", 0xff885500},      {"String", 0xff990099},           {"Bracket", 0xff000055},
        {"Punctuation", 0xff004400}, {"Preprocessor Text", 0xff660000}, {"Colon Variable", 0xffff0000},
    };
    juce::CodeEditorComponent::ColourScheme scheme;
    for (const auto& entry : entries)
        scheme.set(entry.name, juce::Colour(entry.colour));
    return scheme;
}
