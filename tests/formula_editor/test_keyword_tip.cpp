// The keyword tip: which word the mouse is over (digits, brackets, Chinese characters and
// full-width punctuation), the tip's size from its texts, where it is placed, and when the editor
// keeps, replaces or removes it.
#include "editor_test_support.h"

#include "formula_editor/code_editor/code_editor_ctrl.h"
#include "formula_editor/code_editor/code_tokeniser.h"

namespace {

using Position = juce::CodeDocument::Position;
using Action = KeywordTipWords::Found::Action;

// The positions in the tests are line and character indexes; hover turns them into pixels through
// the editor's own layout, so the tests do not depend on the font's width.
class KeywordTipTest : public CodeEditorFixture {
protected:
    // Moves the mouse over the left part of the character's cell.
    void hover(int line, int index) {
        const auto cell = editor.getCharacterBounds(Position(document, line, index));
        editor.updateKeywordTip(cell.getX() + 1, cell.getCentreY());
    }
};

TEST_F(KeywordTipTest, FindsTheWordUnderTheMouse) {
    const KeywordTipWords words;
    // In "MA5CROSS" the digit at index 2 separates: over CROSS the answer is keep, over MA it is
    // hide. A bracket stands for the whole "[]" from either side. Chinese characters belong to the
    // word, so 收盘MA is no keyword, while a full-width comma or colon separates like a plain one.
    const struct {
        const char* line;
        int index;
        Action action;
        const char* word;
        const char* itemName;
        // Index of the character that bounds the word on its left, -1 when the word starts the
        // line. In "ma(close)" it is 2 for close; a bracket under the mouse gives its own index.
        int separator;
    } cases[] = {
        {"ma(close)", 1, Action::show, "ma", "MA", -1},
        {"ma(close)", 5, Action::show, "close", "CLOSE", 2},
        {"IIF(A,B,X)", 0, Action::show, "IIF", "IF", -1},
        {"MA5CROSS", 4, Action::keep, "CROSS", "CROSS", 2},
        {"MA5CROSS", 0, Action::hide, "MA5CROSS", "", -1},
        {"MA5 CROSS", 6, Action::show, "CROSS", "CROSS", 3},
        {"X[1]", 1, Action::show, "[]", "[]", 1},
        {"X[1]", 3, Action::show, "[]", "[]", 3},
        {"END", 1, Action::show, "END", "END", -1},
        {"A:123", 3, Action::hide, "23", "", 3},
        {u8"收盘MA", 2, Action::hide, u8"收盘MA", "", -1},
        {u8"，MA", 1, Action::show, "MA", "MA", 0},
        {u8"X：CLOSE", 3, Action::show, "CLOSE", "CLOSE", 1},
        {"LINETHICK3", 2, Action::show, "LINETHICK", "LINETHICK", -1},
        {"TO", 0, Action::hide, "TO", "", -1},
        {"MA", 2, Action::hide, "", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(utf8(c.line)) + " at " + juce::String(c.index));
        // The text is converted first, so that indexes count characters: the full-width comma in
        // "，MA" is one character and MA starts at 1.
        const auto found = words.find(utf8(c.line), c.index, editor.getKeywordTables());
        EXPECT_EQ(found.action, c.action);
        // For hide only the action is compared; the other columns of those rows are not read.
        if (c.action == Action::hide)
            continue;
        EXPECT_EQ(found.word, utf8(c.word));
        EXPECT_EQ(found.item.name, utf8(c.itemName));
        EXPECT_EQ(found.separatorIndex, c.separator);
    }
}

TEST_F(KeywordTipTest, BodyLinesAreThePiecesBetweenCrLf) {
    const struct {
        const char* body;
        int lines;
    } cases[] = {{"one", 1}, {"a\r\nb\r\nc", 3}, {"a\r\nb\r\nc\r\n", 4}, {"a\nb", 1}};
    // Filled by the row with three lines, which therefore has to come before the row with four.
    int heightOfThree = 0;
    for (const auto& c : cases) {
        CKeyWordTip tip("MA", c.body);
        EXPECT_EQ(tip.getBodyLineCount(), c.lines) << c.body;
        tip.layoutAt(0, 0, 800, 600, 16);
        if (c.lines == 3)
            heightOfThree = tip.getHeight();
        // A final CR LF opens one more, empty line, and it takes its full height: the tip grows by
        // one line of the 16 point font. A lone LF does not split the body.
        if (c.lines == 4) {
            EXPECT_EQ(tip.getHeight() - heightOfThree, juce::roundToInt(juce::Font(16.0f).getHeight()));
        }
    }
}

TEST_F(KeywordTipTest, TipGoesAboveLinesOfTheLowerHalfAndStaysInsideThePage) {
    CKeyWordTip tip("MA " + utf8(u8"简单移动平均"), utf8(u8"求简单移动平均。\r\n用法:\r\nMA(X,N)"));
    // The arguments are the wanted x and y, the page's width and height, and the line height. 80
    // is less than half of 300, so the tip stays where it was asked for.
    tip.layoutAt(100, 80, 800, 300, 16);
    EXPECT_EQ(tip.getPosition(), juce::Point<int>(100, 80)) << "a line in the upper half: below it";
    const int height = tip.getHeight();
    tip.layoutAt(100, 320, 800, 300, 16);
    // This comes to 304 - height, which puts the tip's bottom edge at 304, one line height of 16
    // above the 320 asked for.
    EXPECT_EQ(tip.getPosition(), juce::Point<int>(100, 320 - (height - 1) - 16 - 1)) << "above the line";
    const int width = tip.getWidth();
    tip.layoutAt(790, 80, 800, 300, 16);
    // The right edge comes to 796, whatever the width of the tip.
    EXPECT_EQ(tip.getX(), 800 - (width - 2) - 6) << "ends 4 pixels inside the page";
    // On a page 60 wide the same shift to the left would give a negative x, so it stops at 0.
    tip.layoutAt(50, 80, 60, 300, 16);
    EXPECT_EQ(tip.getX(), 0) << "never left of 0";
}

TEST_F(KeywordTipTest, EditorKeepsReplacesAndRemovesTheTip) {
    document.replaceAllContent("MA(CLOSE,5)+END;  \r\nMA5CROSS;MA5 CROSS");
    hover(0, 0);
    auto* first = editor.getKeywordTip();
    ASSERT_NE(first, nullptr);
    // The tip is a child of the page and not of the editor, so its position includes the editor's
    // own offset.
    EXPECT_EQ(first->getParentComponent(), &page);
    EXPECT_TRUE(first->getHeading().startsWith("MA "));
    EXPECT_EQ(first->getHeading(), "MA " + editor.getKeywordTables().map(2).at("MA").title);
    EXPECT_EQ(first->getBody(), editor.getKeywordTables().map(2).at("MA").help);
    EXPECT_EQ(first->getY(), editor.getY() + editor.getLineHeight() + 1) << "just below the line";

    hover(0, 1);
    EXPECT_EQ(editor.getKeywordTip(), first) << "the same word keeps its tip";
    hover(0, 4);
    ASSERT_NE(editor.getKeywordTip(), nullptr);
    EXPECT_TRUE(editor.getKeywordTip()->getHeading().startsWith("CLOSE "));

    // Expects the tip of CLOSE from the step before, so the order of these steps matters.
    hover(1, 5);
    EXPECT_NE(editor.getKeywordTip(), nullptr) << "CROSS in MA5CROSS leaves the tip as it was";
    EXPECT_TRUE(editor.getKeywordTip()->getHeading().startsWith("CLOSE "));
    hover(1, 14);
    ASSERT_NE(editor.getKeywordTip(), nullptr);
    EXPECT_TRUE(editor.getKeywordTip()->getHeading().startsWith("CROSS "));

    hover(0, 13);
    EXPECT_EQ(editor.getKeywordTip(), nullptr) << "END has no texts";
    // Brings a tip back first; without it the next check for none would pass even if nothing was
    // removed. The later hovers at 0, 0 do the same.
    hover(0, 0);
    hover(0, 17);
    EXPECT_EQ(editor.getKeywordTip(), nullptr) << "a blank";
    hover(0, 0);
    const auto end = editor.getCharacterBounds(Position(document, 1, 18));
    editor.updateKeywordTip(end.getX() + 40, end.getCentreY());
    EXPECT_EQ(editor.getKeywordTip(), nullptr) << "past the end of the text";
    hover(0, 0);
    editor.hideKeywordTip();
    EXPECT_EQ(editor.getKeywordTip(), nullptr);
    // The editor is the one child left, so the tip is gone from the page and not just forgotten by
    // the editor.
    EXPECT_EQ(page.getNumChildComponents(), 1);
}

TEST_F(KeywordTipTest, KeywordLowInTheEditorGetsItsTipAboveTheLine) {
    juce::String text;
    for (int line = 0; line < 40; ++line)
        text << "X" << line << ":CLOSE;\r\n";
    document.replaceAllContent(text);
    // The editor has not been scrolled, so the row on the screen is also the line number in the
    // text.
    const int line = editor.getNumLinesOnScreen() - 2;
    // Index 4 lies in CLOSE for numbers of one and two digits: it is the L in "X5:CLOSE" and the C
    // in "X25:CLOSE".
    hover(line, 4);
    auto* tip = editor.getKeywordTip();
    ASSERT_NE(tip, nullptr);
    const int lineTop = editor.getY() + line * editor.getLineHeight();
    EXPECT_LE(tip->getBottom(), lineTop + 1);
}

}  // namespace
