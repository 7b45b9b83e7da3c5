// The program's code editor: a juce::CodeDocument shown with line numbers and the syntax colours
// of a juce::CodeTokeniser, with a caret, a selection, scroll bars, keyboard and mouse editing,
// the clipboard, undo and redo, and a right-click menu in Chinese.
//
// Text lies in character cells, as in a terminal (code_lines.h); a cell is as wide as "0" in the
// editor's font. The default font is "SimSun" at height 14.
//
// The colours are the tokeniser's colour scheme (one entry per token type) and the colour ids of
// juce::CodeEditorComponent (background, highlight, default text, line numbers); only the lines on
// screen are coloured (code_colouring.h). The keyboard's part is in code_editor_keys.cpp.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

#include "formula_editor/code_editor/code_colouring.h"
#include "formula_editor/code_editor/code_lines.h"
#include "look/desktop/menu_keys.h"

class CodeEditorView : public juce::Component,
                       public MenuByKeys,
                       private juce::CodeDocument::Listener,
                       private juce::ScrollBar::Listener {
public:
    using LineToken = CodeColouring::LineToken;

    // Neither the document nor the tokeniser is owned; both must outlive the editor. Without a
    // tokeniser everything is drawn in the default text colour.
    CodeEditorView(juce::CodeDocument& document, juce::CodeTokeniser* tokeniser);
    ~CodeEditorView() override;

    juce::CodeDocument& getDocument() const noexcept { return document; }

    // Appearance.
    void setFont(const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }
    // The width of one cell and the height of one line, in pixels.
    float getCharWidth() const noexcept { return charWidth; }
    int getLineHeight() const noexcept { return lineHeight; }
    void setScrollbarThickness(int thickness);
    void setColourScheme(const juce::CodeEditorComponent::ColourScheme& scheme);
    const juce::CodeEditorComponent::ColourScheme& getColourScheme() const noexcept { return colourScheme; }
    void setReadOnly(bool shouldBeReadOnly) noexcept { readOnly = shouldBeReadOnly; }
    bool isReadOnly() const noexcept { return readOnly; }
    void setTabSize(int cells) noexcept { codeLines.setTabSize(cells); }

    // The column (in cells) at which the character of the index in the line starts, and back:
    // the index of the character whose cells hold the column (the line's length past its end).
    int indexToColumn(int line, int index) const;
    int columnToIndex(int line, int column) const;
    // The text of a line without its line break.
    juce::String getLineText(int line) const;

    // Caret and selection.
    juce::CodeDocument::Position getCaretPos() const { return caretPos; }
    // Moves the caret; selecting extends the selection from its anchor, otherwise the selection
    // collapses onto the caret. The caret is scrolled into view.
    void moveCaretTo(const juce::CodeDocument::Position& newPos, bool selecting);
    juce::Range<int> getHighlightedRegion() const;
    void setHighlightedRegion(juce::Range<int> region);
    juce::String getTextInRange(juce::Range<int> range) const;
    // Replaces the selection by the text (nothing when read-only); the caret ends after it.
    void insertTextAtCaret(const juce::String& text);

    // Geometry, in this component's coordinates.
    // The cell of the character at the position: x where it starts, the line's top, the width
    // of a cell, the line height.
    juce::Rectangle<int> getCharacterBounds(const juce::CodeDocument::Position& pos) const;
    // The text position of a point: the line under it, then, walking the line's cells from its
    // start, the character under the point, or the one after it when the point lies beyond the
    // middle of that character.
    juce::CodeDocument::Position getPositionAt(int x, int y) const;
    int getFirstLineOnScreen() const noexcept { return firstLineOnScreen; }
    int getNumLinesOnScreen() const noexcept { return linesOnScreen; }
    void scrollToLine(int newFirstLine);
    void scrollToColumn(int newFirstColumn);
    void scrollToKeepCaretOnScreen();
    // Width of the line-number gutter; the text starts a little to its right.
    int getGutterWidth() const noexcept { return gutterWidth; }

    // The longest line in cells (a tab as one cell): the horizontal scroll range.
    int getLongestLineColumns() const noexcept { return codeLines.longestLineColumns(); }

    // The tokens of a line on screen, coloured anew after an edit; an empty list for a line off
    // screen or past the end.
    const std::vector<LineToken>& getLineTokens(int line);

    // The editing commands of the keyboard and the right-click menu; false when they did nothing.
    bool copyToClipboard();
    bool cutToClipboard();
    bool pasteFromClipboard();
    bool deleteSelection();
    bool undo();
    bool redo();
    void selectAll();

    // The right-click menu: "剪切", "复制", "粘贴", "删除", a separator, "全选", a separator,
    // "撤销", "重做" with JUCE's standard command ids, enabled as the editor's state allows.
    virtual void addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* event);
    virtual void performPopupMenuAction(int menuItemId);
    // The right-click menu beside the caret.
    bool openMenuByKeys() override;

    // Colour ids: those of juce::CodeEditorComponent.
    enum ColourIds {
        backgroundColourId = juce::CodeEditorComponent::backgroundColourId,
        highlightColourId = juce::CodeEditorComponent::highlightColourId,
        defaultTextColourId = juce::CodeEditorComponent::defaultTextColourId,
        lineNumberBackgroundId = juce::CodeEditorComponent::lineNumberBackgroundId,
        lineNumberTextId = juce::CodeEditorComponent::lineNumberTextId,
    };

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;
    void lookAndFeelChanged() override;

protected:
    // Moves the caret's component to the caret; called after the caret or the view moved.
    void updateCaretPosition();

private:
    enum class Anchor { none, start, end };

    // The right-click menu where the options place it; event is the click, nullptr by keys.
    void showPopupMenu(const juce::MouseEvent* event, const juce::PopupMenu::Options& where);

    void codeDocumentTextInserted(const juce::String& newText, int insertIndex) override;
    void codeDocumentTextDeleted(int startIndex, int endIndex) override;
    void scrollBarMoved(juce::ScrollBar*, double newRangeStart) override;

    void documentChanged(int editIndex);
    void updateScrollBars();
    juce::Rectangle<int> getTextArea() const;
    float textLeft() const;

    // Editing helpers.
    void startTransaction(bool typing);
    void replaceSelection(const juce::String& text, bool typing);
    void removeRange(int start, int end);
    bool moveCaretLeftOrRight(bool left, bool byWord, bool selecting);
    bool moveCaretUpOrDown(int lines, bool selecting);
    bool moveCaretToLineEdge(bool home, bool selecting, bool wholeDocument);
    bool deleteBackwardsOrForwards(bool backwards, bool byWord);

    void paintLine(juce::Graphics&, int line, float y);
    void paintSelection(juce::Graphics&, int line, float y);
    void paintLineNumbers(juce::Graphics&);

    juce::CodeDocument& document;
    CodeLines codeLines;
    CodeColouring colouring;
    juce::CodeEditorComponent::ColourScheme colourScheme;
    juce::Font font;
    float charWidth = 7.0f;
    int lineHeight = 16;
    bool readOnly = false;

    juce::CodeDocument::Position caretPos, selectionStart, selectionEnd;
    Anchor anchor = Anchor::none;
    bool typingRun = false;

    int firstLineOnScreen = 0;
    int firstColumnOnScreen = 0;
    int linesOnScreen = 0;
    int columnsOnScreen = 0;
    int gutterWidth = 30;
    int scrollbarThickness = 13;
    juce::ScrollBar verticalScrollBar{true};
    juce::ScrollBar horizontalScrollBar{false};
    std::unique_ptr<juce::CaretComponent> caret;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CodeEditorView)
};
