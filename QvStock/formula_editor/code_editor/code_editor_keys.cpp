/*
 * Turns key presses into caret moves, deletions and calls to the editing commands. keyPressed
 * picks a branch by key code and modifiers; its result tells JUCE whether the key was used up, and
 * false lets a parent component have it. The move helpers only work out a target position and
 * leave selection, scrolling and repainting to moveCaretTo. Deletion works on document offsets and
 * opens its own undo step before it removes anything.
 */
#include "formula_editor/code_editor/code_editor_view.h"

#include <cstdlib>

// The code editor's keyboard: the caret's moves, deleting by key and the editing shortcuts.

namespace {

using Position = juce::CodeDocument::Position;

}  // namespace

// A plain arrow with a selection only collapses it: with 5 to 9 selected, Left puts the caret at 5
// and Right at 9. Otherwise a step past either end of a line crosses to the neighbouring line, and
// at the document's ends the target is the caret's own position.
bool CodeEditorView::moveCaretLeftOrRight(bool left, bool byWord, bool selecting) {
    const auto region = getHighlightedRegion();
    if (!selecting && !byWord && !region.isEmpty()) {
        moveCaretTo(Position(document, left ? region.getStart() : region.getEnd()), false);
        return true;
    }
    const int line = caretPos.getLineNumber();
    const int index = caretPos.getIndexInLine();
    Position target(caretPos);
    if (byWord)
        target = left ? document.findWordBreakBefore(caretPos) : document.findWordBreakAfter(caretPos);
    else if (left)
        target = index > 0 ? Position(document, line, index - 1)
                           : Position(document, juce::jmax(0, line - 1), line > 0 ? getLineText(line - 1).length() : 0);
    else
        target = index < getLineText(line).length() ? Position(document, line, index + 1)
                 : line < codeLines.lastLine()              ? Position(document, line + 1, 0)
                                                            : caretPos;
    moveCaretTo(target, selecting);
    return true;
}

bool CodeEditorView::moveCaretUpOrDown(int lines, bool selecting) {
    const int line = caretPos.getLineNumber();
    // At the first or last line the clamp can give the current line again, which is handled below
    // as a move to that line's start or end.
    const int target = juce::jlimit(0, codeLines.lastLine(), line + lines);
    // A page move shifts the view by as many lines as the caret, so the caret keeps its row: view
    // 40 and caret 45 become 60 and 65 for 20 lines.
    if (std::abs(lines) > 1)
        scrollToLine(firstLineOnScreen + lines);
    if (target == line) {
        moveCaretTo(lines < 0 ? Position(document, line, 0) : Position(document, line, getLineText(line).length()),
                    selecting);
        return true;
    }
    // The move goes by cells, not by index, so the caret stays visually in place when tabs or wide
    // characters differ between the lines. The column is taken afresh each time, so passing
    // through a short line loses the old one.
    const int column = indexToColumn(line, caretPos.getIndexInLine());
    moveCaretTo(Position(document, target, columnToIndex(target, column)), selecting);
    return true;
}

bool CodeEditorView::moveCaretToLineEdge(bool home, bool selecting, bool wholeDocument) {
    if (wholeDocument) {
        moveCaretTo(Position(document, home ? 0 : document.getNumCharacters()), selecting);
        return true;
    }
    const int line = caretPos.getLineNumber();
    const juce::String text = getLineText(line);
    if (!home) {
        moveCaretTo(Position(document, line, text.length()), selecting);
        return true;
    }
    // Home goes to the first character that is not white space, and from there to the start.
    int firstVisible = 0;
    while (firstVisible < text.length() && juce::CharacterFunctions::isWhitespace(text[firstVisible]))
        ++firstVisible;
    // With four leading spaces, Home goes from index 7 to 4, then to 0, then to 4 again.
    moveCaretTo(Position(document, line, caretPos.getIndexInLine() == firstVisible ? 0 : firstVisible), selecting);
    return true;
}

// Returns true even when there is nothing to delete at the document's ends, so the key is still
// used up; only a read-only editor refuses it.
bool CodeEditorView::deleteBackwardsOrForwards(bool backwards, bool byWord) {
    if (readOnly)
        return false;
    if (deleteSelection())
        return true;
    const int here = caretPos.getPosition();
    int other = here;
    const int line = caretPos.getLineNumber();
    const int index = caretPos.getIndexInLine();
    // Joining lines must remove the whole line break, which may be two characters: in "ab\r\ncd"
    // Backspace at offset 4 deletes from 2 to 4.
    if (byWord)
        other = (backwards ? document.findWordBreakBefore(caretPos) : document.findWordBreakAfter(caretPos)).getPosition();
    else if (backwards)
        other = index > 0 ? here - 1 : line > 0 ? Position(document, line - 1, getLineText(line - 1).length()).getPosition() : here;
    else
        other = index < getLineText(line).length() ? here + 1
                : line < codeLines.lastLine()              ? codeLines.startOf(line + 1)
                                                           : here;
    if (other == here)
        return true;
    startTransaction(false);
    removeRange(juce::jmin(here, other), juce::jmax(here, other));
    return true;
}

bool CodeEditorView::keyPressed(const juce::KeyPress& key) {
    using juce::KeyPress;
    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown();
    const bool ctrl = mods.isCtrlDown() || mods.isCommandDown();
    const int code = key.getKeyCode();

    if (code == KeyPress::leftKey || code == KeyPress::rightKey)
        return moveCaretLeftOrRight(code == KeyPress::leftKey, ctrl, shift);
    if (code == KeyPress::upKey || code == KeyPress::downKey) {
        const int step = code == KeyPress::upKey ? -1 : 1;
        // With Ctrl only the view scrolls and the caret stays on its line.
        if (!ctrl)
            return moveCaretUpOrDown(step, shift);
        scrollToLine(firstLineOnScreen + step);
        return true;
    }
    if (code == KeyPress::pageUpKey || code == KeyPress::pageDownKey)
        return moveCaretUpOrDown(code == KeyPress::pageUpKey ? -linesOnScreen : linesOnScreen, shift);
    if (code == KeyPress::homeKey || code == KeyPress::endKey)
        return moveCaretToLineEdge(code == KeyPress::homeKey, shift, ctrl);
    if (code == KeyPress::backspaceKey)
        return deleteBackwardsOrForwards(true, ctrl);
    if (code == KeyPress::deleteKey)
        return shift ? cutToClipboard() : deleteBackwardsOrForwards(false, ctrl);
    if (code == KeyPress::insertKey && (shift || ctrl))
        return shift ? pasteFromClipboard() : copyToClipboard();
    if (code == KeyPress::escapeKey)
        return false;
    // Tab indents; Ctrl+Tab leaves the code for the next control (with Shift, the one before).
    if (code == KeyPress::tabKey && ctrl) {
        moveKeyboardFocusToSibling(!shift);
        return true;
    }
    // Return and Tab go in as separate undo steps, not as part of a typing run. Return uses the
    // document's own line break so that line endings stay uniform.
    if (code == KeyPress::returnKey || (code == KeyPress::tabKey && !mods.isAnyModifierKeyDown())) {
        if (readOnly)
            return false;
        insertTextAtCaret(code == KeyPress::returnKey ? document.getNewLineCharacters() : juce::String("\t"));
        return true;
    }
    // The 0 as text character makes KeyPress compare only key and modifiers. "|| true" uses up a
    // known shortcut even if its command did nothing; other Ctrl combinations are passed on and
    // never typed as text.
    if (ctrl) {
        if (key == KeyPress('a', juce::ModifierKeys::commandModifier, 0)) {
            selectAll();
            return true;
        }
        if (key == KeyPress('c', juce::ModifierKeys::commandModifier, 0))
            return copyToClipboard() || true;
        if (key == KeyPress('x', juce::ModifierKeys::commandModifier, 0))
            return cutToClipboard() || true;
        if (key == KeyPress('v', juce::ModifierKeys::commandModifier, 0))
            return pasteFromClipboard() || true;
        if (key == KeyPress('z', juce::ModifierKeys::commandModifier, 0))
            return undo() || true;
        if (key == KeyPress('y', juce::ModifierKeys::commandModifier, 0) ||
            key == KeyPress('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0))
            return redo() || true;
        return false;
    }
    const juce::juce_wchar typed = key.getTextCharacter();
    if (typed < ' ' || typed == 127 || mods.isAltDown() || readOnly)
        return false;
    // Characters typed one after another are undone together.
    replaceSelection(juce::String::charToString(typed), true);
    return true;
}
