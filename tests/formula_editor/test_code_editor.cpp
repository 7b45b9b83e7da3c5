// The formula code editor: the completion list (rows, order, keys, placement), the hint, line
// selection, the character cells of columns and mouse positions, editing with undo, the colours
// after edits, and the right-click menu.
#include "editor_test_support.h"

#include "formula_editor/code_editor/code_editor_ctrl.h"
#include "formula_editor/code_editor/code_tokeniser.h"
#include "formula_editor/widgets/custom_text_editor.h"
#include "look/dialogs/common_dialog.h"
#include "run_until.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"
#include "test_support/shown_menus.h"

namespace {

using Position = juce::CodeDocument::Position;

class CodeEditorTest : public CodeEditorFixture {
protected:
    void SetUp() override {
        CodeEditorFixture::SetUp();
        // The editor is already in its page at this point; the placement tests measure the list in
        // the page's coordinates.
        editor.attachCompletionList();
    }

    // Asks the editor's keyword tables directly, so the tests compare the shown list with the
    // tables and need no copy of the keywords. The font affects the width, which is dropped here
    // and kept by widestOf.
    juce::StringArray completionsOf(const juce::String& prefix) const {
        juce::StringArray rows;
        int widest = 0;
        editor.getKeywordTables().collectCompletions(prefix, juce::Font(16.0f), rows, widest);
        return rows;
    }
    int widestOf(const juce::String& prefix) const {
        juce::StringArray rows;
        int widest = 0;
        editor.getKeywordTables().collectCompletions(prefix, juce::Font(16.0f), rows, widest);
        return widest;
    }
    // Leaves the caret behind the last character, so typed text is appended.
    void load(const juce::String& text) {
        document.replaceAllContent(text);
        editor.moveCaretTo(Position(document, document.getNumCharacters()), false);
    }
    juce::ListBox& list() { return editor.getCompletionList(); }
};

TEST_F(CodeEditorTest, CompletionListOffersTheKeywordsOfTheTypedWord) {
    typeText(editor, "m");
    ASSERT_TRUE(list().isVisible());
    EXPECT_EQ(editor.getCompletionRows(), completionsOf("m"));
    // Checked apart from the tables' own answer: a small letter typed finds keywords in capitals.
    for (const auto& row : editor.getCompletionRows())
        EXPECT_TRUE(row.startsWith("M")) << row;
    EXPECT_EQ(list().getSelectedRow(), 0);

    typeText(editor, "a");
    EXPECT_EQ(editor.getCompletionRows(), completionsOf("ma"));
    // A row is the keyword, a space and its title.
    EXPECT_TRUE(editor.getCompletionRows().contains("MA " + editor.getKeywordTables().map(2).at("MA").title));
    // Showing the list leaves the typed letters as they are; the text changes when a row is
    // chosen.
    EXPECT_EQ(document.getAllContent(), "ma");
}

// The list is for a word being typed at its end. In MA(C5) the caret at 4 stands between C and 5,
// so the typed 1 lands in the middle of C5 and brings up no list.
TEST_F(CodeEditorTest, NoListBeforeOrInsideAWord) {
    const struct {
        const char* text;
        int caret;
        const char* typed;
    } cases[] = {
        {"CLOSE", 0, "x"},       // at the start of a word
        {"CLOSE", 2, "x"},       // inside a word
        {"MA(C5)", 4, "1"},      // a digit before a digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        document.replaceAllContent(c.text);
        editor.moveCaretTo(Position(document, c.caret), false);
        typeText(editor, c.typed);
        EXPECT_FALSE(list().isVisible());
    }
}

// Backspace turns mar into ma and the list is collected again for the shorter prefix. A semicolon
// or a space ends the word and hides the list, and a prefix without matches shows none.
TEST_F(CodeEditorTest, OtherKeysHideTheListAndBackspaceNarrowsIt) {
    typeText(editor, "mar");
    EXPECT_EQ(editor.getCompletionRows(), completionsOf("mar"));
    pressKey(editor, juce::KeyPress::backspaceKey);
    EXPECT_TRUE(list().isVisible());
    EXPECT_EQ(editor.getCompletionRows(), completionsOf("ma"));
    typeText(editor, ";");
    EXPECT_FALSE(list().isVisible());
    typeText(editor, "ma ");
    EXPECT_FALSE(list().isVisible());
    typeText(editor, "zzz");
    EXPECT_FALSE(list().isVisible()) << "no keyword starts with zzz";
}

TEST_F(CodeEditorTest, ArrowsWrapAroundTheListAndLeaveTheCaret) {
    typeText(editor, "ma");
    const int rows = editor.getCompletionRows().size();
    // With more than two rows the last row, row 0 and row 1 are three different rows, so each step
    // of the selection can be told apart.
    ASSERT_GT(rows, 2);
    const auto caret = editor.getCaretPos().getPosition();
    // The selection starts on row 0, so one step up wraps to the last row.
    pressKey(editor, juce::KeyPress::upKey);
    EXPECT_EQ(list().getSelectedRow(), rows - 1);
    pressKey(editor, juce::KeyPress::downKey);
    EXPECT_EQ(list().getSelectedRow(), 0);
    pressKey(editor, juce::KeyPress::downKey);
    EXPECT_EQ(list().getSelectedRow(), 1);
    // While the list is open the arrows belong to it; neither the caret nor the text may move.
    EXPECT_EQ(editor.getCaretPos().getPosition(), caret);
    EXPECT_EQ(document.getAllContent(), "ma");
}

TEST_F(CodeEditorTest, AChosenKeywordReplacesThePrefix) {
    load("X:=");
    typeText(editor, "mark");
    const int row = editor.getCompletionRows().indexOf(
        "MARKETNAME " + editor.getKeywordTables().map(0).at("MARKETNAME").title);
    ASSERT_GE(row, 0);
    // The selection starts on row 0, so this many steps down reach the wanted row.
    for (int i = 0; i < row; ++i)
        pressKey(editor, juce::KeyPress::downKey);
    pressKey(editor, juce::KeyPress::returnKey);
    // The four typed letters are replaced, not completed, which also turns them into capitals.
    // Three characters of "X:=" and ten of the keyword put the caret at 13.
    EXPECT_EQ(document.getAllContent(), "X:=MARKETNAME");
    EXPECT_FALSE(list().isVisible());
    EXPECT_EQ(editor.getCaretPos().getPosition(), 13);

    // A double click in the list chooses the selected row the same way.
    typeText(editor, "+h");
    list().selectRow(0);
    editor.itemChosen(0);
    // The keyword is the part of the row before its first space; the title is not inserted.
    EXPECT_EQ(document.getAllContent(), "X:=MARKETNAME+" + editor.getCompletionRows()[0].upToFirstOccurrenceOf(" ", false, false));
}

TEST_F(CodeEditorTest, ListHangsUnderTheWordAndShowsSevenRowsAtMost) {
    // The list starts under the first letter of the word, 3 pixels below the caret, and is 7
    // pixels wider than its widest row, or 20 with a scroll bar. Rows are 16 pixels high with 2
    // more for the whole: three rows give 50, seven or more give 114.
    const auto expectPlaced = [&](const juce::String& prefix) {
        const auto caret = editor.getCharacterBounds(editor.getCaretPos());
        const int rows = completionsOf(prefix).size();
        const int prefixWidth = juce::roundToInt(static_cast<float>(prefix.length()) * editor.getCharWidth());
        const int scrollBar = rows > 7 ? 13 : 0;
        EXPECT_EQ(list().getBounds(), juce::Rectangle<int>(editor.getX() + caret.getX() - prefixWidth,
                                                           editor.getY() + caret.getBottom() + 3,
                                                           widestOf(prefix) + 7 + scrollBar,
                                                           16 * std::min(rows, 7) + 2));
    };
    typeText(editor, "m");
    // Makes sure the short prefix really needs the scroll bar; the longer one below must do
    // without it.
    ASSERT_GT(completionsOf("m").size(), 7);
    expectPlaced("m");
    typeText(editor, "arketn");
    ASSERT_LE(completionsOf("marketn").size(), 7);
    expectPlaced("marketn");
}

TEST_F(CodeEditorTest, ListNearTheRightEdgeEndsAtTheCaret) {
    // The editor now ends at 790 in a page 800 wide, and the leading spaces push the word further
    // right, so a list starting under the word would have little room.
    editor.setBounds(600, 50, 190, 300);
    typeText(editor, "     m");
    ASSERT_TRUE(list().isVisible());
    const auto caret = editor.getCharacterBounds(editor.getCaretPos());
    EXPECT_EQ(list().getRight(), editor.getX() + caret.getX());
    // One character left of the caret is where the list would start if it hung under the word.
    EXPECT_LT(list().getX(), editor.getX() + caret.getX() - juce::roundToInt(editor.getCharWidth()))
        << "moved left from under the word";
    EXPECT_LT(list().getRight(), page.getWidth());
}

TEST_F(CodeEditorTest, SelectLineSelectsItsTextOnly) {
    load("A:1;\r\nBB:2;\r\nC:3;");
    editor.selectLine(1);
    // "A:1;" and its line break take 6 characters, so the second line runs from 6 to 11; its own
    // break stays outside the selection.
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(6, 11));
    for (const int line : {-1, 3, 10}) {
        editor.selectLine(line);
        EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(6, 11)) << line;
    }
}

TEST_F(CodeEditorTest, HintShowsWhileEmptyAndUnfocused) {
    // Keyboard focus needs a real window, so the page goes on the desktop for this test.
    page.addToDesktop(0);
    page.setVisible(true);
    juce::TextEditor elsewhere;
    page.addAndMakeVisible(elsewhere);
    elsewhere.setBounds(600, 400, 100, 24);

    editor.setHintVisible(true);
    EXPECT_TRUE(editor.isHintVisible());
    editor.labelClicked();
    EXPECT_FALSE(editor.isHintVisible());

    editor.setHintVisible(true);
    editor.grabKeyboardFocus();
    ASSERT_TRUE(editor.hasKeyboardFocus(false));
    EXPECT_FALSE(editor.isHintVisible());
    // Taking the focus away brings the hint back without another call of setHintVisible.
    elsewhere.grabKeyboardFocus();
    EXPECT_TRUE(editor.isHintVisible()) << "empty and without the focus";

    editor.grabKeyboardFocus();
    typeText(editor, "A");
    elsewhere.grabKeyboardFocus();
    EXPECT_FALSE(editor.isHintVisible()) << "the document holds text";
    page.removeFromDesktop();
}

// A Chinese character takes two cells and a tab runs to the next multiple of four. In the first
// line the two characters fill cells 0 to 4, A fills 4 to 5, the tab 5 to 8 and B 8 to 9. A column
// inside a wide cell or a tab maps back to the character that covers it.
TEST_F(CodeEditorTest, ColumnsAndMousePositionsGoByCharacterCells) {
    load(utf8(u8"收盘A\tB\r\n\t\t\t\tX"));
    const struct {
        int index;
        int column;
    } columns[] = {{0, 0}, {1, 2}, {2, 4}, {3, 5}, {4, 8}, {5, 9}};
    for (const auto& c : columns) {
        EXPECT_EQ(editor.indexToColumn(0, c.index), c.column) << c.index;
        EXPECT_EQ(editor.columnToIndex(0, c.column), c.index) << c.column;
    }
    EXPECT_EQ(editor.columnToIndex(0, 3), 1) << "inside the cells of a wide character";
    EXPECT_EQ(editor.columnToIndex(0, 6), 3) << "inside a tab";
    // The first line counts 2+2+1+1+1 = 7 and the second, four tabs and a letter, 5. With tabs
    // expanded the second line would win with 17.
    EXPECT_EQ(editor.getLongestLineColumns(), 7) << "a tab is one cell of the scroll range";

    const auto origin = editor.getCharacterBounds(Position(document, 0, 0));
    const float cell = editor.getCharWidth();
    const int y = origin.getCentreY();
    // Turns a distance in cells into a mouse position; the index switches at the middle of a
    // character. The first character is two cells wide, so its middle is at 1.0, while that of A
    // is at 4.5.
    const auto indexAt = [&](float cells) {
        return editor.getPositionAt(origin.getX() + juce::roundToInt(cells * cell), y).getIndexInLine();
    };
    EXPECT_EQ(indexAt(0.8f), 0) << "left half of 收";
    EXPECT_EQ(indexAt(1.3f), 1) << "right half of 收";
    EXPECT_EQ(indexAt(4.3f), 2) << "left half of A";
    EXPECT_EQ(indexAt(4.7f), 3) << "right half of A";
    EXPECT_EQ(indexAt(40.0f), 5) << "past the end of the line";
    EXPECT_EQ(editor.getPositionAt(origin.getX(), origin.getBottom() + 2).getLineNumber(), 1);

    // The caret stands at the width of the text before it as drawn.
    EXPECT_EQ(editor.getCharacterBounds(Position(document, 0, 3)).getX(),
              juce::roundToInt(static_cast<float>(origin.getX()) + 5 * cell));
}

TEST_F(CodeEditorTest, TypingEditsAndUndoesInRuns) {
    typeText(editor, "AB");
    pressKey(editor, juce::KeyPress::backspaceKey);
    typeText(editor, "C;\nD");
    // Return puts in a carriage return and a line feed, though one key was pressed.
    EXPECT_EQ(document.getAllContent(), "AC;\r\nD");
    pressKey(editor, juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier);
    pressKey(editor, juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier);
    // Two steps to the left select three characters, because the caret crosses the line break in
    // one step.
    EXPECT_EQ(editor.getTextInRange(editor.getHighlightedRegion()), "\r\nD");
    typeText(editor, "E");
    EXPECT_EQ(document.getAllContent(), "AC;E");
    // Typing over a selection both deletes and inserts, and a single undo takes back the two
    // together.
    editor.keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(document.getAllContent(), "AC;\r\nD");
    editor.keyPressed(juce::KeyPress('y', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(document.getAllContent(), "AC;E");
    editor.keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 4));
    pressKey(editor, juce::KeyPress::deleteKey);
    EXPECT_EQ(document.getAllContent(), "");
}

// The colours of the lines on screen and the scroll range after any edit are those of a fresh
// editor on the same text.
TEST_F(CodeEditorTest, ColoursAndWidthFollowEveryEdit) {
    juce::String text;
    // Three hundred lines leave room for edits above, on and below the lines on screen, and for a
    // comment opened far above to reach them.
    for (int line = 0; line < 300; ++line)
        text << "L" << line << ":=MA(CLOSE," << line << ");\r\n";
    load(text);
    editor.scrollToLine(120);
    const struct {
        int line;
        int index;
        const char* insert;
        int remove;
    } edits[] = {
        {118, 0, "/*", 0},     {125, 0, "*/", 0},   {118, 0, "", 2},    {121, 3, " ", 0},
        {121, 3, "", 1},       {0, 0, "X:1;", 0},   {122, 2, "'", 0},   {130, 0, "A:\r\nB", 0},
        {119, 5, "", 20},      {60, 0, "/*", 0},    {60, 0, "", 2},     {127, 4, u8"收盘", 0},
        {10, 3, u8"WIDE:=收盘+收盘+收盘+收盘+收盘+收盘;\r\nX:=1;", 0},      {10, 0, "", 60},
        {11, 0, "", 2},        {299, 0, "LAST", 0}, {0, 0, "", 1},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(juce::String(e.line) + ":" + juce::String(e.index) + " +" + utf8(e.insert) + " -" +
                     juce::String(e.remove));
        // Taken before the deletion; it stays valid for the insertion, since the characters
        // removed lie behind it.
        const int at = Position(document, e.line, e.index).getPosition();
        if (e.remove > 0)
            document.deleteSection(at, at + e.remove);
        document.insertText(at, utf8(e.insert));

        juce::CodeDocument fresh;
        fresh.replaceAllContent(document.getAllContent());
        CCodeEditorTokeniser freshTokeniser(&editor);
        // This view meets the finished text without having seen the edits, so whatever it shows
        // owes nothing to updates made step by step.
        CodeEditorView reference(fresh, &freshTokeniser);
        reference.setBounds(editor.getBounds());
        // Both views must stand on the same first line with the same bounds, or different lines
        // would be compared.
        reference.scrollToLine(editor.getFirstLineOnScreen());
        // The long inserted line takes 39 cells, with its Chinese characters counted as two each,
        // so the width has to grow with it and shrink once it is deleted.
        EXPECT_EQ(editor.getLongestLineColumns(), reference.getLongestLineColumns());
        for (int line = editor.getFirstLineOnScreen(); line < editor.getFirstLineOnScreen() + editor.getNumLinesOnScreen();
             ++line) {
            const auto& mine = editor.getLineTokens(line);
            const auto& theirs = reference.getLineTokens(line);
            // Stops on a different count, since the loop below reads both lists with one index.
            ASSERT_EQ(mine.size(), theirs.size()) << "line " << line;
            for (size_t t = 0; t < mine.size(); ++t) {
                EXPECT_EQ(mine[t].start, theirs[t].start) << "line " << line;
                EXPECT_EQ(mine[t].end, theirs[t].end) << "line " << line;
                EXPECT_EQ(mine[t].type, theirs[t].type) << "line " << line;
            }
        }
    }
    // An opened comment colours the lines below it.
    load(text);
    editor.scrollToLine(120);
    // Shows that the line is coloured as code beforehand, so the comment colour below comes from
    // the insertion.
    ASSERT_EQ(editor.getLineTokens(123).front().type, CCodeEditorTokeniser::tokenColonVariable);
    // The edit is two lines above the one checked, and no closing mark follows in the text, so the
    // comment runs on over it.
    document.insertText(Position(document, 121, 0), "/*");
    for (const auto& token : editor.getLineTokens(123))
        EXPECT_EQ(token.type, CCodeEditorTokeniser::tokenComment);
}

TEST_F(CodeEditorTest, RightClickMenuIsChineseAndFollowsTheState) {
    namespace Ids = juce::StandardApplicationCommandIDs;
    // Writes the menu as one string: id and text for an entry, a trailing x if it is disabled, and
    // a dash for a separator. One comparison then covers order, texts and states.
    const auto entries = [&] {
        juce::PopupMenu menu;
        editor.addPopupMenuItems(menu, nullptr);
        juce::StringArray shown;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
            const auto& item = it.getItem();
            shown.add(item.isSeparator ? juce::String("-")
                                       : juce::String(item.itemID) + " " + item.text + (item.isEnabled ? "" : " x"));
        }
        return shown.joinIntoString("|");
    };
    // Delete shares the flag of paste, as both follow whether the text may be changed and not
    // whether something is selected. Select all has no flag and is expected to be enabled
    // throughout.
    const auto expected = [](bool cut, bool copy, bool paste, bool undo, bool redo) {
        const auto flag = [](bool enabled) { return enabled ? juce::String() : juce::String(" x"); };
        return juce::String(Ids::cut) + utf8(u8" 剪切") + flag(cut) + "|" + juce::String(Ids::copy) + utf8(u8" 复制") +
               flag(copy) + "|" + juce::String(Ids::paste) + utf8(u8" 粘贴") + flag(paste) + "|" +
               juce::String(Ids::del) + utf8(u8" 删除") + flag(paste) + "|-|" + juce::String(Ids::selectAll) +
               utf8(u8" 全选") + "|-|" + juce::String(Ids::undo) + utf8(u8" 撤销") + flag(undo) + "|" +
               juce::String(Ids::redo) + utf8(u8" 重做") + flag(redo);
    };
    EXPECT_EQ(entries(), expected(false, false, true, false, false));
    typeText(editor, "ABC");
    EXPECT_EQ(entries(), expected(false, false, true, true, false));
    editor.setHighlightedRegion({0, 2});
    EXPECT_EQ(entries(), expected(true, true, true, true, false));
    // The three letters were typed in one run, so one undo empties the document and leaves a redo
    // to offer.
    editor.performPopupMenuAction(Ids::undo);
    EXPECT_EQ(document.getAllContent(), "");
    EXPECT_EQ(entries(), expected(false, false, true, false, true));
    editor.performPopupMenuAction(Ids::redo);
    // With everything selected, the read-only state alone decides: copy stays, while cut, paste
    // and delete go. Undo is still offered.
    editor.performPopupMenuAction(Ids::selectAll);
    editor.setReadOnly(true);
    EXPECT_EQ(entries(), expected(false, true, false, true, false));
}

// In a dialog the Menu key and Shift+F10, pressed as a user presses them, open the menu that a
// right click opens, on the code and on a formula dialog's text box.
TEST_F(CodeEditorTest, TheMenuKeysOpenTheRightClickMenu) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    typeText(editor, "ABC");
    // Declared before the dialog, so it is destroyed after the dialog that shows the page holding
    // it.
    CCustomTextEditor textBox;
    textBox.setBounds(40, 380, 300, 24);
    textBox.setText("MA5");
    page.addAndMakeVisible(textBox);
    CQvCommonDialog frame(utf8(u8"公式编辑器"), &page, juce::DocumentWindow::closeButton, true, false);
    frame.setVisible(true);
    // The positions below are taken on the screen, so the window must have come to rest first, or
    // the clicks would miss.
    ASSERT_TRUE(run_until::runUntil([&] { return settled(frame); }, 20000));
    for (juce::Component* box : {static_cast<juce::Component*>(&editor), static_cast<juce::Component*>(&textBox)}) {
        SCOPED_TRACE(box == &editor ? "the code" : "a text box");
        const auto at = box->localPointToGlobal(box->getLocalBounds().getCentre());
        // The mouse goes first because its menu is the measure for both key presses.
        const auto byMouse = shown_menus::openedBy([&] { real_input::rightClickAt(at.x, at.y); });
        // Without this check three missing menus would count as equal.
        ASSERT_FALSE(byMouse.empty()) << "no menu by the right click";
        EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKey("Menu"); }), byMouse) << "the Menu key";
        EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKeyWith("Shift_L", "F10"); }), byMouse) << "Shift+F10";
    }
}

}  // namespace
