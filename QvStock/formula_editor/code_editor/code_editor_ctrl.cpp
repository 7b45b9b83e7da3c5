/*
 * Adds a hint, keyword completion and a keyword tip to the base editor, which still handles the
 * text itself. A key press goes to an open completion list first, then to the base editor, and the
 * list is then rebuilt from the word at the caret or hidden. Mouse moves drive the tip separately.
 * The list and the tip are children of the parent, so their positions are computed in the parent's
 * coordinates, and without a parent neither is shown.
 */
#include "formula_editor/code_editor/code_editor_ctrl.h"

#include "formula_editor/code_editor/code_tokeniser.h"
#include "formula_editor/text/letters.h"
#include "formula_editor/widgets/skin_scroll_bars.h"
#include "look/text/utf8.h"

CCodeEditorCtrl::CCodeEditorCtrl(juce::CodeDocument& document, CCodeEditorTokeniser* tokeniser)
    : CodeEditorView(document, tokeniser) {
    hint.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00ffffff));
    hint.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00ffffff));
    hint.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00ffffff));
    hint.setColour(juce::TextEditor::textColourId, juce::Colour(0xffcccccc));
    hint.setText(utf8("请在此输入公式算法（Tab 缩进，Ctrl+Tab 离开编辑区）"), juce::dontSendNotification);
    hint.setReadOnly(true);
    hint.setCaretVisible(false);
    // A click on the hint leaves the keyboard focus to the editor below it.
    hint.setWantsKeyboardFocus(false);
    hint.setMouseCursor(juce::MouseCursor::IBeamCursor);
    hint.setListener(this);
    // The hint starts hidden; setHintVisible or losing the focus with an empty document shows it.
    addChildComponent(hint);

    setColour(lineNumberTextId, juce::Colours::black);
    setFont(getFont().withHeight(14.0f));
    setScrollbarThickness(13);

    skinLookAndFeel = makeSkinScrollBarLookAndFeel();
    setLookAndFeel(skinLookAndFeel.get());
    completionList.setLookAndFeel(skinLookAndFeel.get());

    completionModel.setListener(this);
    completionModel.setFont(juce::Font(16.0f));
    completionList.setModel(&completionModel);
    completionList.getViewport()->setScrollBarThickness(13);
    completionList.setColour(juce::ListBox::backgroundColourId, juce::Colour(0xffadd8e6));
    completionList.setRowHeight(completionRowHeight);
}

// The tip goes while the parent can still be told of it. skinLookAndFeel is declared after
// completionList and is destroyed before it, so both users let go of it here.
CCodeEditorCtrl::~CCodeEditorCtrl() {
    hideKeywordTip();
    completionList.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

void CCodeEditorCtrl::selectLine(int line) {
    if (line < 0 || line >= getDocument().getNumLines())
        return;
    const juce::CodeDocument::Position start(getDocument(), line, 0);
    setHighlightedRegion({start.getPosition(), start.getPosition() + getLineText(line).length()});
}

void CCodeEditorCtrl::setHintVisible(bool visible) { hint.setVisible(visible); }

void CCodeEditorCtrl::attachCompletionList() {
    // The parent does not own the list; it remains a member of this editor.
    if (auto* parent = getParentComponent())
        parent->addChildComponent(completionList);
}

void CCodeEditorCtrl::resized() {
    CodeEditorView::resized();
    hint.setBounds(30, 1, getWidth() - 2, 15);
}

void CCodeEditorCtrl::focusGained(FocusChangeType cause) {
    CodeEditorView::focusGained(cause);
    hint.setVisible(false);
    hideCompletions();
}

void CCodeEditorCtrl::focusLost(FocusChangeType cause) {
    CodeEditorView::focusLost(cause);
    if (getDocument().getNumCharacters() == 0 && !hint.isVisible())
        hint.setVisible(true);
    // The list stays when it has taken the focus itself, so that a click on one of its rows can
    // still reach itemChosen.
    if (!completionList.hasKeyboardFocus(true))
        hideCompletions();
}

void CCodeEditorCtrl::labelClicked() { hint.setVisible(false); }

void CCodeEditorCtrl::mouseDown(const juce::MouseEvent& e) {
    hideCompletions();
    CodeEditorView::mouseDown(e);
}

void CCodeEditorCtrl::mouseMove(const juce::MouseEvent& e) {
    CodeEditorView::mouseMove(e);
    updateKeywordTip(e.x, e.y);
}

// ---- completion ---------------------------------------------------------------------------------

bool CCodeEditorCtrl::keyPressed(const juce::KeyPress& key) {
    if (completionList.isVisible()) {
        const int rows = completionModel.getNumRows();
        const int selected = completionList.getSelectedRow();
        if (key.getKeyCode() == juce::KeyPress::downKey) {
            // The selection wraps round: with 5 rows, Down on row 4 goes to 0 and Up on row 0 goes
            // to 4. With nothing selected (-1), Down takes the first row and Up the last.
            selectCompletionRow(selected + 1 >= rows ? 0 : selected + 1);
            return true;
        }
        if (key.getKeyCode() == juce::KeyPress::upKey) {
            selectCompletionRow(selected <= 0 ? rows - 1 : selected - 1);
            return true;
        }
        if (key.getKeyCode() == juce::KeyPress::returnKey) {
            // Return is used up here and does not reach the base editor while the list shows.
            itemChosen(selected);
            return true;
        }
    }
    // The base editor goes first, so that the text and the caret already include this key when the
    // completions are looked up.
    const bool handled = CodeEditorView::keyPressed(key);
    const auto mods = key.getModifiers();
    const juce::juce_wchar typed = key.getTextCharacter();
    // Backspace counts as a word key, as a character (8) or as a key code, because the shortened
    // word may have other matches.
    const bool wordKey = formula_text::isAsciiLetterOrDigit(typed) || typed == 8 ||
                         key.getKeyCode() == juce::KeyPress::backspaceKey;
    if (!wordKey || mods.isCtrlDown() || mods.isCommandDown() || mods.isAltDown())
        hideCompletions();
    else
        showCompletionsAtCaret();
    return handled;
}

// In "A:=MA" with index 5 the walk passes A and M and stops at "=", giving 3. If no letter or
// digit stands before index, index itself comes back and the prefix is empty.
int CCodeEditorCtrl::wordStartBefore(const juce::String& lineText, int index) {
    int start = index;
    while (start > 0 && formula_text::isAsciiLetterOrDigit(lineText[start - 1]))
        --start;
    return start;
}

void CCodeEditorCtrl::showCompletionsAtCaret() {
    auto* parent = completionList.getParentComponent();
    const auto caret = getCaretPos();
    const juce::String text = getLineText(caret.getLineNumber());
    const int index = caret.getIndexInLine();
    if (parent == nullptr || index > text.length()) {
        hideCompletions();
        return;
    }
    const int start = wordStartBefore(text, index);
    const juce::String prefix = text.substring(start, index);
    // Completions appear only at the end of a word: a caret between MA and CD hides them. At the
    // end of the line text[index] is the terminating 0, which is no letter or digit.
    if (formula_text::isAsciiLetterOrDigit(text[index]) || prefix.isEmpty()) {
        hideCompletions();
        return;
    }
    juce::StringArray rows;
    int widest = 0;
    tables.collectCompletions(prefix, completionModel.getFont(), rows, widest);
    if (rows.isEmpty()) {
        hideCompletions();
        return;
    }
    completionModel.setRows(rows);
    completionList.updateContent();

    const float prefixWidth = static_cast<float>(prefix.length()) * getCharWidth();
    const auto caretBounds = getCharacterBounds(caret);
    // Puts the list's left edge under the start of the prefix, not under the caret.
    int x = getX() + caretBounds.getX() - juce::roundToInt(prefixWidth);
    const int y = getY() + caretBounds.getBottom() + 3;
    int width = widest + 7;
    if (rows.size() > completionVisibleRows)
        width += completionList.getViewport()->getScrollBarThickness();
    // 3 rows give 16 * 3 + 2 = 50; from 7 rows on the height stays at 114 and the rest is
    // scrolled.
    const int height = completionRowHeight * juce::jmin(rows.size(), completionVisibleRows) + 2;
    // Too far right, the list moves so that its right edge meets the caret. With the caret at 300,
    // a prefix of 20, a width of 150 and a parent of 400, x goes from 280 to 150.
    if (x + width > parent->getWidth())
        x -= width - juce::roundToInt(prefixWidth);
    completionList.setBounds(x, y, width, height);
    selectCompletionRow(0);
    completionList.getViewport()->setViewPosition(0, 0);
    completionList.setVisible(true);
    // Passing false leaves the keyboard focus in the editor, where keyPressed works the list.
    completionList.toFront(false);
}

void CCodeEditorCtrl::selectCompletionRow(int row) {
    completionList.selectRow(row, false, true);
    completionList.scrollToEnsureRowIsOnscreen(row);
}

void CCodeEditorCtrl::hideCompletions() { completionList.setVisible(false); }

// The argument is not used; the list's selected row decides. Hiding the list first does not clear
// that selection.
void CCodeEditorCtrl::itemChosen(int) {
    hideCompletions();
    toFront(true);
    const int row = completionList.getSelectedRow();
    if (row < 0 || row >= completionModel.getNumRows())
        return;
    const juce::String rowText = completionModel.getRows()[row];
    // A row begins with the keyword and may go on after a space; a row without a space is taken
    // whole.
    const juce::String keyword = rowText.upToFirstOccurrenceOf(" ", false, false);
    const auto caret = getCaretPos();
    const juce::String text = getLineText(caret.getLineNumber());
    const int index = caret.getIndexInLine();
    if (index > text.length())
        return;
    const int lineStart = caret.getPosition() - index;
    // Selecting the typed prefix makes the insertion replace it. With the line starting at 100 and
    // the caret after "A:=MA" at 105, the region is 103 to 105.
    setHighlightedRegion({lineStart + wordStartBefore(text, index), caret.getPosition()});
    insertTextAtCaret(keyword);
}

// ---- keyword tip --------------------------------------------------------------------------------

void CCodeEditorCtrl::hideKeywordTip() {
    tip.reset();
    tipIndex = -1;
    tipLine = -1;
}

void CCodeEditorCtrl::updateKeywordTip(int x, int y) {
    const auto pos = getPositionAt(x, y);
    const int line = pos.getLineNumber();
    const auto found = tipWords.find(getLineText(line), pos.getIndexInLine(), tables);
    using Action = KeywordTipWords::Found::Action;
    if (found.action == Action::hide) {
        hideKeywordTip();
        return;
    }
    if (found.action == Action::keep)
        return;
    if (tip != nullptr) {
        // The separator index and the line together identify the word, so moving the mouse within
        // it does not build the tip again.
        if (found.separatorIndex == tipIndex && line == tipLine)
            return;
        hideKeywordTip();
    }
    auto* parent = getParentComponent();
    // A keyword with neither title nor help gets no tip; one for the previous word has been
    // removed by now.
    if (parent == nullptr || (found.item.title.isEmpty() && found.item.help.isEmpty()))
        return;
    tip = std::make_unique<CKeyWordTip>(found.item.name.toUpperCase() + " " + found.item.title, found.item.help);
    parent->addChildComponent(*tip);
    tip->layoutAt(getX() + x, getY() + (line - getFirstLineOnScreen() + 1) * getLineHeight() + 1, parent->getWidth(),
                  getY() + getHeight() / 2, getLineHeight());
    // Shown only after the layout, so that it does not appear at its initial position first.
    tip->setVisible(true);
    tipIndex = found.separatorIndex;
    tipLine = line;
}
