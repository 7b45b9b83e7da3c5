/*
 * Shows the document on a grid of character cells and carries out edits, selection, scrolling and
 * the menu. An edit changes the document first; the document then calls back into documentChanged,
 * which brings line measurements, colours, gutter and scroll bars up to date, and after that
 * moveCaretTo places the caret and selection. The first line and column on screen are the shared
 * scroll state: geometry, painting and scroll bars are all worked out from them. User scrolling
 * comes back through scrollBarMoved, while the view's own scroll bar updates are silent.
 */
#include "formula_editor/code_editor/code_editor_view.h"

#include <cmath>

#include "look/text/utf8.h"

namespace {

using Position = juce::CodeDocument::Position;

constexpr int kTextMargin = 3;
// Keeps the gutter at one width for documents of up to 999 lines.
constexpr int kMinimumGutterDigits = 3;

// Counts decimal digits of a number that is not negative: 0 gives 1, 1000 gives 4.
int digitsOf(int number) {
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

CodeEditorView::CodeEditorView(juce::CodeDocument& doc, juce::CodeTokeniser* tokeniser)
    : document(doc),
      codeLines(doc),
      colouring(doc, codeLines, tokeniser),
      caretPos(doc, 0, 0),
      selectionStart(doc, 0, 0),
      selectionEnd(doc, 0, 0) {
    // The document shifts maintained positions along with each edit, so caret and selection stay
    // with their text through undo, redo and changes made elsewhere.
    caretPos.setPositionMaintained(true);
    selectionStart.setPositionMaintained(true);
    selectionEnd.setPositionMaintained(true);
    if (tokeniser != nullptr)
        colourScheme = tokeniser->getDefaultColourScheme();

    setOpaque(true);
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    // One scroll bar unit is one line or one column. The bars are added hidden because auto-hide
    // shows them once there is something to scroll.
    for (auto* bar : {&verticalScrollBar, &horizontalScrollBar}) {
        bar->setSingleStepSize(1.0);
        bar->setAutoHide(true);
        bar->addListener(this);
        bar->setMouseCursor(juce::MouseCursor::NormalCursor);
        addChildComponent(bar);
    }
    document.addListener(this);
    // Creates the caret component. setFont comes last because it replaces the default cell size
    // and lays everything out again, caret included.
    lookAndFeelChanged();
    setFont(juce::Font("SimSun", 14.0f, juce::Font::plain));
}

// The document outlives the editor and would otherwise keep calling a destroyed listener.
CodeEditorView::~CodeEditorView() { document.removeListener(this); }

// ---- appearance ---------------------------------------------------------------------------------

void CodeEditorView::setFont(const juce::Font& newFont) {
    font = newFont;
    charWidth = font.getStringWidthFloat("0");
    // The cell width is a divisor in resized and getPositionAt, so it must stay above zero even
    // when the font reports no width for "0".
    if (charWidth <= 0.0f)
        charWidth = font.getHeight() / 2.0f;
    // Two extra pixels separate the lines: a font height of 14 gives a line height of 16.
    lineHeight = juce::roundToInt(font.getHeight()) + 2;
    colouring.forgetColours();
    resized();
    repaint();
}

void CodeEditorView::setScrollbarThickness(int thickness) {
    scrollbarThickness = thickness;
    resized();
}

// A repaint is enough, because tokens carry a type and paintLine looks up its colour while
// drawing.
void CodeEditorView::setColourScheme(const juce::CodeEditorComponent::ColourScheme& scheme) {
    colourScheme = scheme;
    repaint();
}

void CodeEditorView::lookAndFeelChanged() {
    if (caret != nullptr)
        removeChildComponent(caret.get());
    // The look-and-feel decides which caret is used, so a change of look needs a new one; the
    // unique_ptr owns it.
    caret.reset(getLookAndFeel().createCaretComponent(this));
    addAndMakeVisible(caret.get());
    updateCaretPosition();
}

// ---- lines --------------------------------------------------------------------------------------

juce::String CodeEditorView::getLineText(int line) const { return codeLines.textOf(line); }

int CodeEditorView::indexToColumn(int line, int index) const { return codeLines.indexToColumn(line, index); }

int CodeEditorView::columnToIndex(int line, int column) const { return codeLines.columnToIndex(line, column); }

const std::vector<CodeEditorView::LineToken>& CodeEditorView::getLineTokens(int line) {
    return colouring.tokensOf(line, firstLineOnScreen, linesOnScreen);
}

// ---- geometry -----------------------------------------------------------------------------------

float CodeEditorView::textLeft() const { return static_cast<float>(gutterWidth + kTextMargin); }

// Room for both scroll bars is kept even while they are hidden, so the layout doesn't jump when
// they appear. At 800 by 600 with a gutter of 29 and bars of 13 the area is 758 by 587.
juce::Rectangle<int> CodeEditorView::getTextArea() const {
    return {gutterWidth, 0, juce::jmax(0, getWidth() - gutterWidth - scrollbarThickness),
            juce::jmax(0, getHeight() - scrollbarThickness)};
}

// The result may lie outside the component when the position is scrolled away. With text starting
// at 32, cells of 7 and first column 4, column 10 starts at 32 + 6 * 7 = 74.
juce::Rectangle<int> CodeEditorView::getCharacterBounds(const Position& pos) const {
    const int line = pos.getLineNumber();
    const int column = indexToColumn(line, pos.getIndexInLine());
    const float x = textLeft() + static_cast<float>(column - firstColumnOnScreen) * charWidth;
    return {juce::roundToInt(x), (line - firstLineOnScreen) * lineHeight, juce::roundToInt(charWidth), lineHeight};
}

Position CodeEditorView::getPositionAt(int x, int y) const {
    // Rounding down matters above the view: y = -5 with lines of 16 gives row -1, the line before
    // the first one shown, where integer division would give row 0.
    const int row = static_cast<int>(std::floor(static_cast<float>(y) / static_cast<float>(lineHeight)));
    const int line = juce::jlimit(0, codeLines.lastLine(), firstLineOnScreen + row);
    // Kept as a fraction so that indexAtCell can tell which half of a character was hit: x = 57
    // with text starting at 32 and cells of 7 is about cell 3.57.
    const float cell = (static_cast<float>(x) - textLeft()) / charWidth + static_cast<float>(firstColumnOnScreen);
    return Position(document, line, codeLines.indexAtCell(line, cell));
}

// Also called directly when the font, the scroll bar thickness or the gutter's digit count
// changes. The gutter must be computed first, since the text area and the counts of lines and
// columns depend on it.
void CodeEditorView::resized() {
    const int digits = juce::jmax(kMinimumGutterDigits, digitsOf(document.getNumLines()));
    // Three digits in cells of 7 give 29 pixels, four give 36. documentChanged repeats this
    // formula to notice a change, so the two must stay the same.
    gutterWidth = juce::roundToInt(static_cast<float>(digits) * charWidth) + 8;
    verticalScrollBar.setBounds(getWidth() - scrollbarThickness, 0, scrollbarThickness,
                                juce::jmax(0, getHeight() - scrollbarThickness));
    horizontalScrollBar.setBounds(gutterWidth, getHeight() - scrollbarThickness,
                                  juce::jmax(0, getWidth() - gutterWidth - scrollbarThickness), scrollbarThickness);
    const auto area = getTextArea();
    // Counts whole lines only: 587 pixels at 16 give 36. The minimum of 1 keeps page moves from
    // becoming moves by nothing in a tiny window.
    linesOnScreen = juce::jmax(1, area.getHeight() / lineHeight);
    columnsOnScreen = juce::jmax(1, static_cast<int>((static_cast<float>(area.getWidth() - kTextMargin)) / charWidth));
    colouring.forgetColours();
    updateScrollBars();
    updateCaretPosition();
}

// ---- scrolling ----------------------------------------------------------------------------------

void CodeEditorView::scrollToLine(int newFirstLine) {
    // The limit is the last line itself, so the end of the document can be scrolled up to the top
    // of the view.
    newFirstLine = juce::jlimit(0, codeLines.lastLine(), newFirstLine);
    if (newFirstLine == firstLineOnScreen)
        return;
    firstLineOnScreen = newFirstLine;
    // Colours are kept for the lines on screen, and those have just changed. Sideways scrolling
    // shows the same lines and so skips this step.
    colouring.forgetColours();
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

// The bars work in fractions, but the view moves only by whole lines and columns, hence the
// rounding.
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
    // A caret scrolled out of the text area gets an empty rectangle, so it is not drawn over the
    // gutter or the scroll bars.
    caret->setCaretPosition(getTextArea().contains(bounds.getTopLeft()) ? bounds : juce::Rectangle<int>());
}

// ---- caret and selection ------------------------------------------------------------------------

void CodeEditorView::moveCaretTo(const Position& newPos, bool selecting) {
    // Every change of selection made by the editor's own commands goes through here. Start and end
    // stay in document order, and anchor records which of the two is fixed.
    const int to = newPos.getPosition();
    if (!selecting) {
        anchor = Anchor::none;
        selectionStart.setPosition(to);
        selectionEnd.setPosition(to);
    } else {
        // The first extending step fixes the end away from the caret. After a plain move both ends
        // coincide and start is taken.
        if (anchor == Anchor::none)
            anchor = caretPos == selectionStart && selectionStart != selectionEnd ? Anchor::end : Anchor::start;
        // The anchor stays; the other end follows the caret, and they swap when it passes the anchor.
        const int fixed = anchor == Anchor::start ? selectionStart.getPosition() : selectionEnd.getPosition();
        // From 10, extending to 7 selects 7 to 10 with the anchor at the end; going on to 12 keeps
        // 10 fixed and selects 10 to 12 with the anchor at the start.
        selectionStart.setPosition(juce::jmin(fixed, to));
        selectionEnd.setPosition(juce::jmax(fixed, to));
        anchor = to >= fixed ? Anchor::start : Anchor::end;
    }
    caretPos.setPosition(to);
    // Any caret move ends the typing run, so the next typed character begins a new undo step.
    typingRun = false;
    scrollToKeepCaretOnScreen();
    updateCaretPosition();
    repaint();
}

juce::Range<int> CodeEditorView::getHighlightedRegion() const {
    return {selectionStart.getPosition(), selectionEnd.getPosition()};
}

// The first call drops the old anchor and sets the new one at the region's start; the second
// extends from there, leaving the caret at the region's end.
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

// Expects start not to be after end, and an undo step already opened by the caller.
void CodeEditorView::removeRange(int start, int end) {
    document.deleteSection(start, end);
    moveCaretTo(Position(document, start), false);
}

void CodeEditorView::insertTextAtCaret(const juce::String& text) { replaceSelection(text, false); }

void CodeEditorView::replaceSelection(const juce::String& text, bool typing) {
    if (readOnly)
        return;
    startTransaction(typing);
    // Taken by value before the deletion, because the maintained selection positions collapse when
    // their text goes. Replacing 5 to 9 by "abc" deletes that range, inserts at 5 and puts the
    // caret at 8, all in one undo step.
    const auto region = getHighlightedRegion();
    if (!region.isEmpty())
        document.deleteSection(region.getStart(), region.getEnd());
    document.insertText(region.getStart(), text);
    moveCaretTo(Position(document, region.getStart() + text.length()), false);
    // Must follow moveCaretTo, which clears the flag; set earlier, each typed character would
    // become its own undo step.
    typingRun = typing;
}

// False for an empty selection lets deleteBackwardsOrForwards go on to delete a character or word
// instead.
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
    // An empty selection leaves the clipboard's content alone.
    if (region.isEmpty())
        return false;
    juce::SystemClipboard::copyTextToClipboard(getTextInRange(region));
    return true;
}

// The order counts: a read-only editor doesn't touch the clipboard, and text is deleted only after
// it was copied.
bool CodeEditorView::cutToClipboard() { return !readOnly && copyToClipboard() && deleteSelection(); }

bool CodeEditorView::pasteFromClipboard() {
    const juce::String text = juce::SystemClipboard::getTextFromClipboard();
    // An empty clipboard text must not wipe out the selection, which replacing it by nothing would
    // do.
    if (readOnly || text.isEmpty())
        return false;
    insertTextAtCaret(text);
    return true;
}

// The caret is not set here: it follows the undone edit as a maintained position and is then
// scrolled into view. Ending the typing run keeps later typing out of the restored step.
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

// The caret ends up at the end of the document, so the view scrolls there.
void CodeEditorView::selectAll() {
    moveCaretTo(Position(document, 0), false);
    moveCaretTo(Position(document, document.getNumCharacters()), true);
}

// ---- menu ---------------------------------------------------------------------------------------

void CodeEditorView::addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent*) {
    // Copying needs only a selection, while cutting also needs an editor that may be changed. The
    // command ids double as menu results, which performPopupMenuAction switches on.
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

// The menu is asynchronous, so the state may have changed since its items were enabled; the
// commands that change text check it again themselves.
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
        // A right click inside the selection keeps it for the menu's commands. The range excludes
        // its end: with 5 to 9 selected, a click at 9 moves the caret there and drops the
        // selection.
        if (!getHighlightedRegion().contains(clicked))
            moveCaretTo(Position(document, clicked), false);
        showPopupMenu(&e, juce::PopupMenu::Options());
        return;
    }
    moveCaretTo(getPositionAt(e.x, e.y), e.mods.isShiftDown());
}

bool CodeEditorView::openMenuByKeys() {
    showPopupMenu(nullptr, menu_keys::beside(*this, caret != nullptr ? caret->getBounds() : juce::Rectangle<int>()));
    return true;
}

void CodeEditorView::showPopupMenu(const juce::MouseEvent* event, const juce::PopupMenu::Options& where) {
    juce::PopupMenu menu;
    addPopupMenuItems(menu, event);
    // The call returns before a choice is made and the editor may be deleted meanwhile, hence the
    // SafePointer. A result of 0 means the menu was dismissed.
    menu.showMenuAsync(where, [editor = SafePointer<CodeEditorView>(this)](int result) {
        if (editor != nullptr && result != 0)
            editor->performPopupMenuAction(result);
    });
}

void CodeEditorView::mouseDrag(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu())
        return;
    // Dragging beyond the top or bottom scrolls one line per event. This comes before the caret
    // move so that the point is looked up in the scrolled view.
    if (e.y < 0)
        scrollToLine(firstLineOnScreen - 1);
    else if (e.y >= getTextArea().getBottom())
        scrollToLine(firstLineOnScreen + 1);
    moveCaretTo(getPositionAt(e.x, e.y), true);
    // Repeats the drag event every 100 ms while the button is held, so scrolling goes on with the
    // mouse at rest; mouseUp turns it off with 0.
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

// The wheel is handed to a scroll bar, and the view follows through scrollBarMoved.
void CodeEditorView::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
    const bool sideways = wheel.deltaY == 0.0f || e.mods.isShiftDown();
    auto& bar = sideways ? horizontalScrollBar : verticalScrollBar;
    // A horizontal bar reads only deltaX, so with Shift the vertical movement of an ordinary wheel
    // is moved over to it.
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

// Typing after the focus returns starts a new undo step. The caret is updated on both focus
// changes because JUCE's caret shows itself only while its owner has the focus.
void CodeEditorView::focusLost(FocusChangeType) {
    typingRun = false;
    updateCaretPosition();
}

// ---- document changes and colouring -------------------------------------------------------------

void CodeEditorView::codeDocumentTextInserted(const juce::String&, int insertIndex) { documentChanged(insertIndex); }

void CodeEditorView::codeDocumentTextDeleted(int startIndex, int) { documentChanged(startIndex); }

// Runs for each insertion and deletion, undo and redo included. The line measurements must be
// renewed before the last line, scroll ranges and caret position are read from them.
void CodeEditorView::documentChanged(int editIndex) {
    colouring.edited(editIndex);
    codeLines.measureEdit(editIndex);
    const int digits = juce::jmax(kMinimumGutterDigits, digitsOf(document.getNumLines()));
    if (juce::roundToInt(static_cast<float>(digits) * charWidth) + 8 != gutterWidth)
        resized();
    // Deleting many lines can leave the view beyond the end. The value is set directly because the
    // refresh steps scrollToLine would do follow anyway.
    if (firstLineOnScreen > codeLines.lastLine())
        firstLineOnScreen = codeLines.lastLine();
    updateScrollBars();
    updateCaretPosition();
    repaint();
}

// ---- painting -----------------------------------------------------------------------------------

void CodeEditorView::paint(juce::Graphics& g) {
    g.fillAll(findColour(backgroundColourId));
    // Has to come before the clip is reduced to the text area, which leaves out the gutter.
    paintLineNumbers(g);
    const auto area = getTextArea();
    g.reduceClipRegion(area);
    // Goes one line beyond the whole lines counted in linesOnScreen, so that a partly visible line
    // at the bottom is painted too.
    const int last = juce::jmin(codeLines.lastLine(), firstLineOnScreen + linesOnScreen);
    for (int line = firstLineOnScreen; line <= last; ++line) {
        const float y = static_cast<float>((line - firstLineOnScreen) * lineHeight);
        // The selection goes first so that the text is drawn on top of it.
        paintSelection(g, line, y);
        paintLine(g, line, y);
    }
}

void CodeEditorView::paintLineNumbers(juce::Graphics& g) {
    g.setColour(findColour(lineNumberBackgroundId));
    g.fillRect(0, 0, gutterWidth, getHeight());
    g.setColour(findColour(lineNumberTextId));
    g.setFont(font);
    const int last = juce::jmin(codeLines.lastLine(), firstLineOnScreen + linesOnScreen);
    for (int line = firstLineOnScreen; line <= last; ++line)
        g.drawText(juce::String(line + 1), 0, (line - firstLineOnScreen) * lineHeight, gutterWidth - 4, lineHeight,
                   juce::Justification::centredRight, false);
}

// Paints the part of the selection that falls on one line, working in indexes within the line and
// turning them into cells only for x.
void CodeEditorView::paintSelection(juce::Graphics& g, int line, float y) {
    const auto region = getHighlightedRegion();
    if (region.isEmpty())
        return;
    const int from = codeLines.startOf(line);
    const int length = getLineText(line).length();
    if (region.getEnd() < from || region.getStart() > from + length)
        return;
    const int startIndex = juce::jlimit(0, length, region.getStart() - from);
    const int endIndex = juce::jlimit(0, length, region.getEnd() - from);
    // One extra cell shows that the line break is selected as well. For a line starting at 20 with
    // 5 characters, a selection of 22 to 30 covers indexes 2 to 5 plus that cell; ending at 25 it
    // would not. An empty line inside a selection is visible only through this.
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
    // A type without an entry in the colour scheme falls back to the default text colour.
    const auto colourOfType = [&](int type) {
        return type >= 0 && type < colourScheme.types.size() ? colourScheme.types.getReference(type).colour : plain;
    };
    g.setFont(font);
    // Centres the font in the line: height 14 in a line of 16 leaves one pixel above.
    const float baseline = y + (static_cast<float>(lineHeight) - font.getHeight()) / 2.0f + font.getAscent();
    const auto xOfColumn = [&](int column) {
        return textLeft() + static_cast<float>(column - firstColumnOnScreen) * charWidth;
    };

    // Narrow characters of one colour are drawn as one run; each wide character is centred in
    // its two cells.
    juce::String run;
    int runColumn = 0;
    juce::Colour runColour;
    // Each run starts from its own cell, so differences between glyph widths and the cell width
    // cannot add up across runs.
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        g.setColour(runColour);
        g.drawSingleLineText(run, juce::roundToInt(xOfColumn(runColumn)), juce::roundToInt(baseline));
        run.clear();
    };
    // Index counts characters and column counts cells; they drift apart at tabs and wide
    // characters. The token cursor only moves forward, which relies on the tokens being in text
    // order with an exclusive end. Characters between tokens take the plain colour.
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
            // How many cells a tab fills depends on the column it starts in, so the column is
            // passed along.
            column += codeLines.cellsAt(c, column);
            continue;
        }
        if (CodeLines::cellsOf(c) == 1) {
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
        // With cells of 7 and a glyph 12 wide, the character starts (14 - 12) / 2 = 1 pixel into
        // its two cells.
        g.drawSingleLineText(one, juce::roundToInt(xOfColumn(column) + (2.0f * charWidth - glyphWidth) / 2.0f),
                             juce::roundToInt(baseline));
        column += 2;
    }
    // The last run has no following character to trigger its drawing.
    flush();
}
