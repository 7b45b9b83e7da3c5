#include "formula_editor/code_editor/code_editor_view.h"

#include <algorithm>
#include <cmath>

#include "look/text/utf8.h"

namespace {

using Position = juce::CodeDocument::Position;

constexpr int kTextMargin = 3;
constexpr int kMinimumGutterDigits = 3;

int digitsOf(int number) {
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

CodeEditorView::CodeEditorView(juce::CodeDocument& doc, juce::CodeTokeniser* tokeniser_)
    : document(doc),
      tokeniser(tokeniser_),
      caretPos(doc, 0, 0),
      selectionStart(doc, 0, 0),
      selectionEnd(doc, 0, 0) {
    caretPos.setPositionMaintained(true);
    selectionStart.setPositionMaintained(true);
    selectionEnd.setPositionMaintained(true);
    if (tokeniser != nullptr)
        colourScheme = tokeniser->getDefaultColourScheme();

    setOpaque(true);
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    for (auto* bar : {&verticalScrollBar, &horizontalScrollBar}) {
        bar->setSingleStepSize(1.0);
        bar->setAutoHide(true);
        bar->addListener(this);
        bar->setMouseCursor(juce::MouseCursor::NormalCursor);
        addChildComponent(bar);
    }
    document.addListener(this);
    for (int line = 0; line < document.getNumLines(); ++line)
        lineColumns.push_back(measureLine(line));
    longestLineColumns = lineColumns.empty() ? 0 : *std::max_element(lineColumns.begin(), lineColumns.end());
    lookAndFeelChanged();
    setFont(juce::Font("SimSun", 14.0f, juce::Font::plain));
}

CodeEditorView::~CodeEditorView() { document.removeListener(this); }

// ---- appearance ---------------------------------------------------------------------------------

void CodeEditorView::setFont(const juce::Font& newFont) {
    font = newFont;
    charWidth = font.getStringWidthFloat("0");
    if (charWidth <= 0.0f)
        charWidth = font.getHeight() / 2.0f;
    lineHeight = juce::roundToInt(font.getHeight()) + 2;
    colouredLines.clear();
    resized();
    repaint();
}

void CodeEditorView::setScrollbarThickness(int thickness) {
    scrollbarThickness = thickness;
    resized();
}

void CodeEditorView::setColourScheme(const juce::CodeEditorComponent::ColourScheme& scheme) {
    colourScheme = scheme;
    repaint();
}

void CodeEditorView::lookAndFeelChanged() {
    if (caret != nullptr)
        removeChildComponent(caret.get());
    caret.reset(getLookAndFeel().createCaretComponent(this));
    addAndMakeVisible(caret.get());
    updateCaretPosition();
}

// ---- columns ------------------------------------------------------------------------------------

juce::String CodeEditorView::getLineText(int line) const {
    return document.getLine(line).trimCharactersAtEnd("\r\n");
}

int CodeEditorView::indexToColumn(int line, int index) const {
    const juce::String text = getLineText(line);
    int column = 0;
    auto p = text.getCharPointer();
    for (int i = 0; i < index && !p.isEmpty(); ++i) {
        const juce::juce_wchar c = p.getAndAdvance();
        column += c == '\t' ? tabSize - column % tabSize : cellsOf(c);
    }
    return column;
}

int CodeEditorView::columnToIndex(int line, int column) const {
    const juce::String text = getLineText(line);
    int at = 0;
    int index = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++index) {
        const juce::juce_wchar c = p.getAndAdvance();
        const int width = c == '\t' ? tabSize - at % tabSize : cellsOf(c);
        if (at + width > column)
            return index;
        at += width;
    }
    return index;
}

int CodeEditorView::measureLine(int line) const {
    int columns = 0;
    const juce::String text = getLineText(line);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        columns += cellsOf(p.getAndAdvance());
    return columns;
}

void CodeEditorView::measureEditedLines(int editIndex) {
    const int lines = document.getNumLines();
    const int line = Position(document, editIndex).getLineNumber();
    const int added = lines - static_cast<int>(lineColumns.size());
    const auto after = lineColumns.begin() + juce::jmin(line + 1, static_cast<int>(lineColumns.size()));
    if (added > 0)
        lineColumns.insert(after, static_cast<size_t>(added), 0);
    else if (added < 0)
        lineColumns.erase(after, after + juce::jmin(-added, static_cast<int>(lineColumns.end() - after)));
    // The line before is measured too: an edit at a line's start may have joined it to the one above.
    for (int l = juce::jmax(0, line - 1); l <= juce::jmin(lines - 1, line + juce::jmax(added, 0)); ++l)
        lineColumns[static_cast<size_t>(l)] = measureLine(l);
    longestLineColumns = lineColumns.empty() ? 0 : *std::max_element(lineColumns.begin(), lineColumns.end());
}

// ---- geometry -----------------------------------------------------------------------------------

float CodeEditorView::textLeft() const { return static_cast<float>(gutterWidth + kTextMargin); }

juce::Rectangle<int> CodeEditorView::getTextArea() const {
    return {gutterWidth, 0, juce::jmax(0, getWidth() - gutterWidth - scrollbarThickness),
            juce::jmax(0, getHeight() - scrollbarThickness)};
}

int CodeEditorView::lineStart(int line) const {
    if (line >= document.getNumLines())
        return document.getNumCharacters();
    return Position(document, line, 0).getPosition();
}

int CodeEditorView::lineEnd(int line) const { return lineStart(line + 1); }

juce::Rectangle<int> CodeEditorView::getCharacterBounds(const Position& pos) const {
    const int line = pos.getLineNumber();
    const int column = indexToColumn(line, pos.getIndexInLine());
    const float x = textLeft() + static_cast<float>(column - firstColumnOnScreen) * charWidth;
    return {juce::roundToInt(x), (line - firstLineOnScreen) * lineHeight, juce::roundToInt(charWidth), lineHeight};
}

Position CodeEditorView::getPositionAt(int x, int y) const {
    const int row = static_cast<int>(std::floor(static_cast<float>(y) / static_cast<float>(lineHeight)));
    const int line = juce::jlimit(0, lastLine(), firstLineOnScreen + row);
    const float cell = (static_cast<float>(x) - textLeft()) / charWidth + static_cast<float>(firstColumnOnScreen);
    const juce::String text = getLineText(line);
    int column = 0;
    int index = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++index) {
        const juce::juce_wchar c = p.getAndAdvance();
        const int width = c == '\t' ? tabSize - column % tabSize : cellsOf(c);
        if (cell < static_cast<float>(column) + static_cast<float>(width) * 0.5f)
            return Position(document, line, index);
        column += width;
    }
    return Position(document, line, index);
}

void CodeEditorView::resized() {
    const int digits = juce::jmax(kMinimumGutterDigits, digitsOf(document.getNumLines()));
    gutterWidth = juce::roundToInt(static_cast<float>(digits) * charWidth) + 8;
    verticalScrollBar.setBounds(getWidth() - scrollbarThickness, 0, scrollbarThickness,
                                juce::jmax(0, getHeight() - scrollbarThickness));
    horizontalScrollBar.setBounds(gutterWidth, getHeight() - scrollbarThickness,
                                  juce::jmax(0, getWidth() - gutterWidth - scrollbarThickness), scrollbarThickness);
    const auto area = getTextArea();
    linesOnScreen = juce::jmax(1, area.getHeight() / lineHeight);
    columnsOnScreen = juce::jmax(1, static_cast<int>((static_cast<float>(area.getWidth() - kTextMargin)) / charWidth));
    colouredLines.clear();
    updateScrollBars();
    updateCaretPosition();
}

// ---- scrolling ----------------------------------------------------------------------------------

void CodeEditorView::scrollToLine(int newFirstLine) {
    newFirstLine = juce::jlimit(0, lastLine(), newFirstLine);
    if (newFirstLine == firstLineOnScreen)
        return;
    firstLineOnScreen = newFirstLine;
    colouredLines.clear();
    updateScrollBars();
    updateCaretPosition();
    repaint();
}

void CodeEditorView::scrollToColumn(int newFirstColumn) {
    newFirstColumn = juce::jlimit(0, juce::jmax(0, getLongestLineColumns()), newFirstColumn);
    if (newFirstColumn == firstColumnOnScreen)
        return;
    firstColumnOnScreen = newFirstColumn;
    updateScrollBars();
    updateCaretPosition();
    repaint();
}

void CodeEditorView::scrollToKeepCaretOnScreen() {
    const int line = caretPos.getLineNumber();
    if (line < firstLineOnScreen)
        scrollToLine(line);
    else if (line >= firstLineOnScreen + linesOnScreen)
        scrollToLine(line - linesOnScreen + 1);
    const int column = indexToColumn(line, caretPos.getIndexInLine());
    if (column < firstColumnOnScreen)
        scrollToColumn(juce::jmax(0, column - 4));
    else if (column >= firstColumnOnScreen + columnsOnScreen - 1)
        scrollToColumn(column - columnsOnScreen + 4);
}

void CodeEditorView::updateScrollBars() {
    verticalScrollBar.setRangeLimits(0.0, juce::jmax(document.getNumLines(), firstLineOnScreen + linesOnScreen),
                                     juce::dontSendNotification);
    verticalScrollBar.setCurrentRange(firstLineOnScreen, linesOnScreen, juce::dontSendNotification);
    horizontalScrollBar.setRangeLimits(0.0, juce::jmax(getLongestLineColumns() + 2, firstColumnOnScreen + columnsOnScreen),
                                       juce::dontSendNotification);
    horizontalScrollBar.setCurrentRange(firstColumnOnScreen, columnsOnScreen, juce::dontSendNotification);
}

void CodeEditorView::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) {
    if (bar == &verticalScrollBar)
        scrollToLine(juce::roundToInt(newRangeStart));
    else
        scrollToColumn(juce::roundToInt(newRangeStart));
}

void CodeEditorView::updateCaretPosition() {
    if (caret == nullptr)
        return;
    const auto bounds = getCharacterBounds(caretPos).withWidth(2);
    caret->setCaretPosition(getTextArea().contains(bounds.getTopLeft()) ? bounds : juce::Rectangle<int>());
}

// ---- caret and selection ------------------------------------------------------------------------

void CodeEditorView::moveCaretTo(const Position& newPos, bool selecting) {
    const int to = newPos.getPosition();
    if (!selecting) {
        anchor = Anchor::none;
        selectionStart.setPosition(to);
        selectionEnd.setPosition(to);
    } else {
        if (anchor == Anchor::none)
            anchor = caretPos == selectionStart && selectionStart != selectionEnd ? Anchor::end : Anchor::start;
        // The anchor stays; the other end follows the caret, and they swap when it passes the anchor.
        const int fixed = anchor == Anchor::start ? selectionStart.getPosition() : selectionEnd.getPosition();
        selectionStart.setPosition(juce::jmin(fixed, to));
        selectionEnd.setPosition(juce::jmax(fixed, to));
        anchor = to >= fixed ? Anchor::start : Anchor::end;
    }
    caretPos.setPosition(to);
    typingRun = false;
    scrollToKeepCaretOnScreen();
    updateCaretPosition();
    repaint();
}

juce::Range<int> CodeEditorView::getHighlightedRegion() const {
    return {selectionStart.getPosition(), selectionEnd.getPosition()};
}

void CodeEditorView::setHighlightedRegion(juce::Range<int> region) {
    moveCaretTo(Position(document, region.getStart()), false);
    moveCaretTo(Position(document, region.getEnd()), true);
}

juce::String CodeEditorView::getTextInRange(juce::Range<int> range) const {
    return document.getTextBetween(Position(document, range.getStart()), Position(document, range.getEnd()));
}

// ---- editing ------------------------------------------------------------------------------------

void CodeEditorView::startTransaction(bool typing) {
    if (!typing || !typingRun)
        document.newTransaction();
}

void CodeEditorView::removeRange(int start, int end) {
    document.deleteSection(start, end);
    moveCaretTo(Position(document, start), false);
}

void CodeEditorView::insertTextAtCaret(const juce::String& text) { replaceSelection(text, false); }

void CodeEditorView::replaceSelection(const juce::String& text, bool typing) {
    if (readOnly)
        return;
    startTransaction(typing);
    const auto region = getHighlightedRegion();
    if (!region.isEmpty())
        document.deleteSection(region.getStart(), region.getEnd());
    document.insertText(region.getStart(), text);
    moveCaretTo(Position(document, region.getStart() + text.length()), false);
    typingRun = typing;
}

bool CodeEditorView::deleteSelection() {
    const auto region = getHighlightedRegion();
    if (readOnly || region.isEmpty())
        return false;
    startTransaction(false);
    removeRange(region.getStart(), region.getEnd());
    return true;
}

bool CodeEditorView::copyToClipboard() {
    const auto region = getHighlightedRegion();
    if (region.isEmpty())
        return false;
    juce::SystemClipboard::copyTextToClipboard(getTextInRange(region));
    return true;
}

bool CodeEditorView::cutToClipboard() { return !readOnly && copyToClipboard() && deleteSelection(); }

bool CodeEditorView::pasteFromClipboard() {
    const juce::String text = juce::SystemClipboard::getTextFromClipboard();
    if (readOnly || text.isEmpty())
        return false;
    insertTextAtCaret(text);
    return true;
}

bool CodeEditorView::undo() {
    if (readOnly || !document.getUndoManager().canUndo())
        return false;
    document.undo();
    typingRun = false;
    scrollToKeepCaretOnScreen();
    return true;
}

bool CodeEditorView::redo() {
    if (readOnly || !document.getUndoManager().canRedo())
        return false;
    document.redo();
    typingRun = false;
    scrollToKeepCaretOnScreen();
    return true;
}

void CodeEditorView::selectAll() {
    moveCaretTo(Position(document, 0), false);
    moveCaretTo(Position(document, document.getNumCharacters()), true);
}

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
                 : line < lastLine()                 ? Position(document, line + 1, 0)
                                                     : caretPos;
    moveCaretTo(target, selecting);
    return true;
}

bool CodeEditorView::moveCaretUpOrDown(int lines, bool selecting) {
    const int line = caretPos.getLineNumber();
    const int target = juce::jlimit(0, lastLine(), line + lines);
    if (std::abs(lines) > 1)
        scrollToLine(firstLineOnScreen + lines);
    if (target == line) {
        moveCaretTo(lines < 0 ? Position(document, line, 0) : Position(document, line, getLineText(line).length()),
                    selecting);
        return true;
    }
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
    moveCaretTo(Position(document, line, caretPos.getIndexInLine() == firstVisible ? 0 : firstVisible), selecting);
    return true;
}

bool CodeEditorView::deleteBackwardsOrForwards(bool backwards, bool byWord) {
    if (readOnly)
        return false;
    if (deleteSelection())
        return true;
    const int here = caretPos.getPosition();
    int other = here;
    const int line = caretPos.getLineNumber();
    const int index = caretPos.getIndexInLine();
    if (byWord)
        other = (backwards ? document.findWordBreakBefore(caretPos) : document.findWordBreakAfter(caretPos)).getPosition();
    else if (backwards)
        other = index > 0 ? here - 1 : line > 0 ? Position(document, line - 1, getLineText(line - 1).length()).getPosition() : here;
    else
        other = index < getLineText(line).length() ? here + 1 : line < lastLine() ? lineStart(line + 1) : here;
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
    if (code == KeyPress::returnKey || (code == KeyPress::tabKey && !mods.isAnyModifierKeyDown())) {
        if (readOnly)
            return false;
        insertTextAtCaret(code == KeyPress::returnKey ? document.getNewLineCharacters() : juce::String("\t"));
        return true;
    }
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

// ---- menu ---------------------------------------------------------------------------------------

void CodeEditorView::addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent*) {
    const bool hasSelection = !getHighlightedRegion().isEmpty();
    menu.addItem(juce::StandardApplicationCommandIDs::cut, utf8(u8"剪切"), hasSelection && !readOnly);
    menu.addItem(juce::StandardApplicationCommandIDs::copy, utf8(u8"复制"), hasSelection);
    menu.addItem(juce::StandardApplicationCommandIDs::paste, utf8(u8"粘贴"), !readOnly);
    menu.addItem(juce::StandardApplicationCommandIDs::del, utf8(u8"删除"), !readOnly);
    menu.addSeparator();
    menu.addItem(juce::StandardApplicationCommandIDs::selectAll, utf8(u8"全选"));
    menu.addSeparator();
    menu.addItem(juce::StandardApplicationCommandIDs::undo, utf8(u8"撤销"), document.getUndoManager().canUndo());
    menu.addItem(juce::StandardApplicationCommandIDs::redo, utf8(u8"重做"), document.getUndoManager().canRedo());
}

void CodeEditorView::performPopupMenuAction(int menuItemId) {
    switch (menuItemId) {
        case juce::StandardApplicationCommandIDs::cut: cutToClipboard(); break;
        case juce::StandardApplicationCommandIDs::copy: copyToClipboard(); break;
        case juce::StandardApplicationCommandIDs::paste: pasteFromClipboard(); break;
        case juce::StandardApplicationCommandIDs::del: deleteSelection(); break;
        case juce::StandardApplicationCommandIDs::selectAll: selectAll(); break;
        case juce::StandardApplicationCommandIDs::undo: undo(); break;
        case juce::StandardApplicationCommandIDs::redo: redo(); break;
        default: break;
    }
}

// ---- mouse and focus ----------------------------------------------------------------------------

void CodeEditorView::mouseDown(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu()) {
        const int clicked = getPositionAt(e.x, e.y).getPosition();
        if (!getHighlightedRegion().contains(clicked))
            moveCaretTo(Position(document, clicked), false);
        juce::PopupMenu menu;
        addPopupMenuItems(menu, &e);
        menu.showMenuAsync(juce::PopupMenu::Options(), [editor = SafePointer<CodeEditorView>(this)](int result) {
            if (editor != nullptr && result != 0)
                editor->performPopupMenuAction(result);
        });
        return;
    }
    moveCaretTo(getPositionAt(e.x, e.y), e.mods.isShiftDown());
}

void CodeEditorView::mouseDrag(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu())
        return;
    if (e.y < 0)
        scrollToLine(firstLineOnScreen - 1);
    else if (e.y >= getTextArea().getBottom())
        scrollToLine(firstLineOnScreen + 1);
    moveCaretTo(getPositionAt(e.x, e.y), true);
    beginDragAutoRepeat(100);
}

void CodeEditorView::mouseUp(const juce::MouseEvent&) { beginDragAutoRepeat(0); }

void CodeEditorView::mouseDoubleClick(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu())
        return;
    Position start(document, 0), end(document, 0);
    document.findTokenContaining(getPositionAt(e.x, e.y), start, end);
    setHighlightedRegion({start.getPosition(), end.getPosition()});
}

void CodeEditorView::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
    const bool sideways = wheel.deltaY == 0.0f || e.mods.isShiftDown();
    auto& bar = sideways ? horizontalScrollBar : verticalScrollBar;
    if (sideways && wheel.deltaX == 0.0f) {
        juce::MouseWheelDetails turned = wheel;
        turned.deltaX = wheel.deltaY;
        turned.deltaY = 0.0f;
        bar.mouseWheelMove(e, turned);
        return;
    }
    bar.mouseWheelMove(e, wheel);
}

void CodeEditorView::focusGained(FocusChangeType) { updateCaretPosition(); }

void CodeEditorView::focusLost(FocusChangeType) {
    typingRun = false;
    updateCaretPosition();
}

// ---- document changes and colouring -------------------------------------------------------------

void CodeEditorView::codeDocumentTextInserted(const juce::String&, int insertIndex) { documentChanged(insertIndex); }

void CodeEditorView::codeDocumentTextDeleted(int startIndex, int) { documentChanged(startIndex); }

void CodeEditorView::documentChanged(int editIndex) {
    invalidateColours(editIndex);
    measureEditedLines(editIndex);
    const int digits = juce::jmax(kMinimumGutterDigits, digitsOf(document.getNumLines()));
    if (juce::roundToInt(static_cast<float>(digits) * charWidth) + 8 != gutterWidth)
        resized();
    if (firstLineOnScreen > lastLine())
        firstLineOnScreen = lastLine();
    updateScrollBars();
    updateCaretPosition();
    repaint();
}

void CodeEditorView::invalidateColours(int editIndex) {
    // A token that starts before the edit was read from text before the edit and still starts
    // there; the lines up to the edited one keep their numbers.
    const int editedLine = Position(document, editIndex).getLineNumber();
    while (resumePoints.size() > 1 &&
           (resumePoints.back() >= editIndex || static_cast<int>(resumePoints.size()) - 1 > editedLine))
        resumePoints.pop_back();
    colouredLines.clear();
}

void CodeEditorView::extendResumePoints(int line) {
    line = juce::jmin(line, lastLine());
    if (tokeniser == nullptr || static_cast<int>(resumePoints.size()) > line)
        return;
    juce::CodeDocument::Iterator source(Position(document, resumePoints.back()));
    int next = static_cast<int>(resumePoints.size());
    int nextStart = lineStart(next);
    while (next <= line) {
        const int start = source.getPosition();
        tokeniser->readNextToken(source);
        int end = source.getPosition();
        if (end <= start)
            end = document.getNumCharacters() + 1;  // the end of the text holds every line left
        while (next <= line && nextStart < end) {
            resumePoints.push_back(start);
            nextStart = lineStart(++next);
        }
    }
}

void CodeEditorView::colourVisibleLines() {
    const int first = firstLineOnScreen;
    const int last = juce::jmin(lastLine(), first + linesOnScreen);
    colouredFirstLine = first;
    colouredLines.assign(static_cast<size_t>(last - first + 1), {});
    if (tokeniser == nullptr || document.getNumCharacters() == 0)
        return;
    extendResumePoints(first);
    juce::CodeDocument::Iterator source(Position(document, resumePoints[static_cast<size_t>(first)]));
    const int stop = lineEnd(last);
    int line = first;
    while (line <= last) {
        const int start = source.getPosition();
        if (start >= stop)
            break;
        const int type = tokeniser->readNextToken(source);
        const int end = source.getPosition();
        if (end <= start)
            break;
        for (int l = line; l <= last; ++l) {
            const int from = lineStart(l);
            const int to = lineEnd(l);
            if (to <= start) {
                line = l + 1;
                continue;
            }
            if (from >= end)
                break;
            colouredLines[static_cast<size_t>(l - first)].push_back(
                {juce::jmax(start, from) - from, juce::jmin(end, to) - from, type});
            if (end <= to)
                break;
        }
    }
}

const std::vector<CodeEditorView::LineToken>& CodeEditorView::getLineTokens(int line) {
    static const std::vector<LineToken> none;
    if (colouredLines.empty() || colouredFirstLine != firstLineOnScreen)
        colourVisibleLines();
    const int row = line - colouredFirstLine;
    if (row < 0 || row >= static_cast<int>(colouredLines.size()))
        return none;
    return colouredLines[static_cast<size_t>(row)];
}

// ---- painting -----------------------------------------------------------------------------------

void CodeEditorView::paint(juce::Graphics& g) {
    g.fillAll(findColour(backgroundColourId));
    paintLineNumbers(g);
    const auto area = getTextArea();
    g.reduceClipRegion(area);
    const int last = juce::jmin(lastLine(), firstLineOnScreen + linesOnScreen);
    for (int line = firstLineOnScreen; line <= last; ++line) {
        const float y = static_cast<float>((line - firstLineOnScreen) * lineHeight);
        paintSelection(g, line, y);
        paintLine(g, line, y);
    }
}

void CodeEditorView::paintLineNumbers(juce::Graphics& g) {
    g.setColour(findColour(lineNumberBackgroundId));
    g.fillRect(0, 0, gutterWidth, getHeight());
    g.setColour(findColour(lineNumberTextId));
    g.setFont(font);
    const int last = juce::jmin(lastLine(), firstLineOnScreen + linesOnScreen);
    for (int line = firstLineOnScreen; line <= last; ++line)
        g.drawText(juce::String(line + 1), 0, (line - firstLineOnScreen) * lineHeight, gutterWidth - 4, lineHeight,
                   juce::Justification::centredRight, false);
}

void CodeEditorView::paintSelection(juce::Graphics& g, int line, float y) {
    const auto region = getHighlightedRegion();
    if (region.isEmpty())
        return;
    const int from = lineStart(line);
    const int length = getLineText(line).length();
    if (region.getEnd() < from || region.getStart() > from + length)
        return;
    const int startIndex = juce::jlimit(0, length, region.getStart() - from);
    const int endIndex = juce::jlimit(0, length, region.getEnd() - from);
    const bool runsOn = region.getEnd() > from + length;
    const auto xOf = [&](int index) {
        return textLeft() + static_cast<float>(indexToColumn(line, index) - firstColumnOnScreen) * charWidth;
    };
    const float left = xOf(startIndex);
    const float right = xOf(endIndex) + (runsOn ? charWidth : 0.0f);
    g.setColour(findColour(highlightColourId));
    g.fillRect(left, y, right - left, static_cast<float>(lineHeight));
}

void CodeEditorView::paintLine(juce::Graphics& g, int line, float y) {
    const juce::String text = getLineText(line);
    if (text.isEmpty())
        return;
    const auto& tokens = getLineTokens(line);
    const juce::Colour plain = findColour(defaultTextColourId);
    const auto colourOfType = [&](int type) {
        return type >= 0 && type < colourScheme.types.size() ? colourScheme.types.getReference(type).colour : plain;
    };
    g.setFont(font);
    const float baseline = y + (static_cast<float>(lineHeight) - font.getHeight()) / 2.0f + font.getAscent();
    const auto xOfColumn = [&](int column) {
        return textLeft() + static_cast<float>(column - firstColumnOnScreen) * charWidth;
    };

    // Narrow characters of one colour are drawn as one run; each wide character is centred in
    // its two cells.
    juce::String run;
    int runColumn = 0;
    juce::Colour runColour;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        g.setColour(runColour);
        g.drawSingleLineText(run, juce::roundToInt(xOfColumn(runColumn)), juce::roundToInt(baseline));
        run.clear();
    };
    size_t token = 0;
    int column = 0;
    int index = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++index) {
        const juce::juce_wchar c = p.getAndAdvance();
        while (token < tokens.size() && tokens[token].end <= index)
            ++token;
        const juce::Colour colour =
            token < tokens.size() && tokens[token].start <= index ? colourOfType(tokens[token].type) : plain;
        if (c == '\t') {
            flush();
            column += tabSize - column % tabSize;
            continue;
        }
        if (cellsOf(c) == 1) {
            if (run.isNotEmpty() && colour != runColour)
                flush();
            if (run.isEmpty()) {
                runColumn = column;
                runColour = colour;
            }
            run += juce::String::charToString(c);
            ++column;
            continue;
        }
        flush();
        const juce::String one = juce::String::charToString(c);
        const float glyphWidth = font.getStringWidthFloat(one);
        g.setColour(colour);
        g.drawSingleLineText(one, juce::roundToInt(xOfColumn(column) + (2.0f * charWidth - glyphWidth) / 2.0f),
                             juce::roundToInt(baseline));
        column += 2;
    }
    flush();
}
