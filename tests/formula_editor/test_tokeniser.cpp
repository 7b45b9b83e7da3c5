// The formula tokeniser: each token of formula text with its type, on the cases that tell a formula
// tokeniser from a C one (colon variables, bracketed elements, keywords in any case, attributes
// with numbers) and on C's literals, comments and operators.
#include "editor_test_support.h"

#include "formula_editor/code_editor/code_editor_ctrl.h"
#include "formula_editor/code_editor/code_tokeniser.h"

namespace {

using T = CCodeEditorTokeniser::TokenType;

// A piece of text with its type, comparable and printable so that EXPECT_EQ can check whole
// vectors and show both sides when they differ.
struct Token {
    // Literals are decoded as UTF-8 here, because juce::String's own constructor from const char*
    // is meant for plain ASCII and would not keep the Chinese cases intact.
    Token(const char* utf8Text, int type_) : text(juce::String::fromUTF8(utf8Text)), type(type_) {}
    Token(const juce::String& text_, int type_) : text(text_), type(type_) {}

    juce::String text;
    int type;
    bool operator==(const Token& other) const { return text == other.text && type == other.type; }
};

std::ostream& operator<<(std::ostream& out, const Token& t) { return out << t.text << "(" << t.type << ")"; }

// The tokens of the text as the tokeniser reads them, white space trimmed off.
std::vector<Token> tokensOf(CCodeEditorTokeniser& tokeniser, const juce::String& text) {
    // The iterator refers to the document, so the document has to live as long as the loop runs.
    juce::CodeDocument document;
    document.replaceAllContent(text);
    juce::CodeDocument::Iterator source(document);
    std::vector<Token> tokens;
    for (;;) {
        const int start = source.getPosition();
        const int type = tokeniser.readNextToken(source);
        const int end = source.getPosition();
        // The end is known by the position standing still, not by the type: "$" gives tokenError
        // as well, but moves on by one character. Stopping at the first error would cut such texts
        // short, and a tokeniser that returned without moving would otherwise loop for ever.
        if (end == start) {
            EXPECT_EQ(type, T::tokenError) << "the end of the text";
            break;
        }
        // The span from start to end includes white space passed over on the way to the token,
        // hence the trim.
        tokens.push_back({text.substring(start, end).trim(), type});
    }
    return tokens;
}

using Tokeniser = CodeEditorFixture;

// The fixture's tokeniser knows the formula words, and one tokeniser reads all cases in turn, so
// anything carried over from an unclosed string would upset the case after it.
TEST_F(Tokeniser, SplitsFormulaTextIntoTypedTokens) {
    const struct {
        // What follows a word decides whether it is a colon variable: DIFF counts even with a
        // space before the colon, and ":=" is split into ":" and "=". The name may have at most 20
        // characters, so the one ending in T is a colon variable and the one ending in U, with 21,
        // is an identifier.
        const char* text;
        // Some types differ from what C habits suggest. Square brackets are keywords while round
        // and curly ones are brackets, and "{note}" is three tokens, not a comment. "<>" is two
        // operators but ">=" and "!=" are one each. A minus joins a number at the start of the
        // text, as in "-5", but stays an operator before X or after a closing bracket.
        // "LINETHICK2" is a keyword, "LINETHICKX" is not.
        std::vector<Token> tokens;
    } cases[] = {
        {"MA5:=MA(CLOSE,5);",
         {{"MA5", T::tokenColonVariable}, {":", T::tokenPunctuation}, {"=", T::tokenOperator}, {"MA", T::tokenKeyword},
          {"(", T::tokenBracket}, {"CLOSE", T::tokenKeyword}, {",", T::tokenPunctuation}, {"5", T::tokenInteger},
          {")", T::tokenBracket}, {";", T::tokenPunctuation}}},
        {"DIFF : EMA(CLOSE,12)-EMA(CLOSE,26);",
         {{"DIFF", T::tokenColonVariable}, {":", T::tokenPunctuation}, {"EMA", T::tokenKeyword}, {"(", T::tokenBracket},
          {"CLOSE", T::tokenKeyword}, {",", T::tokenPunctuation}, {"12", T::tokenInteger}, {")", T::tokenBracket},
          {"-", T::tokenOperator}, {"EMA", T::tokenKeyword}, {"(", T::tokenBracket}, {"CLOSE", T::tokenKeyword},
          {",", T::tokenPunctuation}, {"26", T::tokenInteger}, {")", T::tokenBracket}, {";", T::tokenPunctuation}}},
        {"close Close IIF LINETHICK2 LINETHICKX PRECISION2 PXUP5 SHIFT1",
         {{"close", T::tokenKeyword}, {"Close", T::tokenKeyword}, {"IIF", T::tokenKeyword},
          {"LINETHICK2", T::tokenKeyword}, {"LINETHICKX", T::tokenIdentifier}, {"PRECISION2", T::tokenKeyword},
          {"PXUP5", T::tokenKeyword}, {"SHIFT1", T::tokenKeyword}}},
        {"X[1]", {{"X", T::tokenIdentifier}, {"[", T::tokenKeyword}, {"1", T::tokenInteger}, {"]", T::tokenKeyword}}},
        {"ABCDEFGHIJKLMNOPQRSTU:1;",
         {{"ABCDEFGHIJKLMNOPQRSTU", T::tokenIdentifier}, {":", T::tokenPunctuation}, {"1", T::tokenInteger},
          {";", T::tokenPunctuation}}},
        {"ABCDEFGHIJKLMNOPQRST:1;",
         {{"ABCDEFGHIJKLMNOPQRST", T::tokenColonVariable}, {":", T::tokenPunctuation}, {"1", T::tokenInteger},
          {";", T::tokenPunctuation}}},
        {"{note}", {{"{", T::tokenBracket}, {"note", T::tokenIdentifier}, {"}", T::tokenBracket}}},
        {"-5 -- -= -X", {{"-5", T::tokenInteger}, {"--", T::tokenOperator}, {"-=", T::tokenOperator},
                         {"-", T::tokenOperator}, {"X", T::tokenIdentifier}}},
        {"'open to the end", {{"'open to the end", T::tokenString}}},
        {"\"A\\\"B\" Q", {{"\"A\\\"B\"", T::tokenString}, {"Q", T::tokenIdentifier}}},
        {"$", {{"$", T::tokenError}}},
        {u8"，；", {{u8"，", T::tokenError}, {u8"；", T::tokenError}}},
        {u8"收盘:CLOSE;", {{u8"收盘", T::tokenColonVariable}, {":", T::tokenPunctuation}, {"CLOSE", T::tokenKeyword},
                           {";", T::tokenPunctuation}}},
        {"TO", {{"TO", T::tokenIdentifier}}},
        {"1.5 .5 1e3 2f 0x1F 017 09 7L 12", {{"1.5", T::tokenFloat}, {".5", T::tokenFloat}, {"1e3", T::tokenFloat},
                                              {"2f", T::tokenFloat}, {"0x1F", T::tokenInteger}, {"017", T::tokenInteger},
                                              {"09", T::tokenInteger}, {"7L", T::tokenInteger}, {"12", T::tokenInteger}}},
        {". A.B", {{".", T::tokenPunctuation}, {"A", T::tokenIdentifier}, {".", T::tokenPunctuation},
                   {"B", T::tokenIdentifier}}},
        {"A>=B AND X<>D OR E!=F", {{"A", T::tokenIdentifier}, {">=", T::tokenOperator}, {"B", T::tokenIdentifier},
                                   {"AND", T::tokenKeyword}, {"X", T::tokenIdentifier}, {"<", T::tokenOperator},
                                   {">", T::tokenOperator}, {"D", T::tokenIdentifier}, {"OR", T::tokenKeyword},
                                   {"E", T::tokenIdentifier}, {"!=", T::tokenOperator}, {"F", T::tokenIdentifier}}},
        {"A:1;// the rest\nB", {{"A", T::tokenColonVariable}, {":", T::tokenPunctuation}, {"1", T::tokenInteger},
                                {";", T::tokenPunctuation}, {"// the rest", T::tokenComment}, {"B", T::tokenIdentifier}}},
        {"/* a\nb */C", {{"/* a\nb */", T::tokenComment}, {"C", T::tokenKeyword}}},
        {"#define X 1\nY", {{"#define X 1", T::tokenPreprocessor}, {"Y", T::tokenIdentifier}}},
        {"[] END \".#$@\"", {{"[", T::tokenKeyword}, {"]", T::tokenKeyword}, {"END", T::tokenKeyword},
                             {"\".#$@\"", T::tokenString}}},
    };
    for (const auto& c : cases) {
        // Names the failing text in the report, since the token vectors alone do not show the
        // input as it was written.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokensOf(tokeniser, utf8(c.text)), c.tokens);
    }
}

TEST_F(Tokeniser, WithoutAnEditorNoWordIsAKeyword) {
    // Keywords are looked up through the editor, so with a null one CLOSE falls back to an
    // identifier. Colon variables, punctuation and numbers are told from the characters alone and
    // keep their types.
    CCodeEditorTokeniser alone(nullptr);
    EXPECT_EQ(tokensOf(alone, "CLOSE MA5:1"),
              (std::vector<Token>{{"CLOSE", T::tokenIdentifier},
                                  {"MA5", T::tokenColonVariable},
                                  {":", T::tokenPunctuation},
                                  {"1", T::tokenInteger}}));
}

TEST_F(Tokeniser, ColoursEveryTokenTypeTheSameInBothSkins) {
    // JUCE's code editor uses a token's type as an index into this list, so the order matters as
    // much as the colours: an entry put in the middle would shift the colour of every type after
    // it.
    const auto scheme = tokeniser.getDefaultColourScheme();
    const struct {
        const char* name;
        juce::uint32 colour;
    } expected[] = {
        {"Error", 0xffcc0000},      {"Comment", 0xff00aa00},          {"Keyword", 0xff0000cc},
        {"Operator", 0xff225500},   {"Identifier", 0xff000000},       {"Integer", 0xff880000},
        {"Float", 0xff885500},      {"String", 0xff990099},           {"Bracket", 0xff000055},
        {"Punctuation", 0xff004400}, {"Preprocessor Text", 0xff660000}, {"Colon Variable", 0xffff0000},
    };
    // An assertion that ends the test, so that the loop compares twelve real entries and does not
    // run past a shorter list.
    ASSERT_EQ(scheme.types.size(), 12);
    for (int type = 0; type < 12; ++type) {
        // Names are checked along with colours, so two entries that changed places are reported by
        // name.
        EXPECT_EQ(scheme.types[type].name, expected[type].name);
        EXPECT_EQ(scheme.types[type].colour, juce::Colour(expected[type].colour));
    }
}

}  // namespace
