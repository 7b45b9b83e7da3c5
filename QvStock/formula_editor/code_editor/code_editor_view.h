// The program's code editor: a juce::CodeDocument shown with line numbers and the syntax colours
// of a juce::CodeTokeniser, with a caret, a selection, scroll bars, keyboard and mouse editing,
// the clipboard, undo and redo, and a right-click menu in Chinese.
//
// Text lies in character cells, as in a terminal: a character of code 128 or above (Chinese
// characters, full-width punctuation) takes two cells, a tab reaches the next tab stop, any other
// character takes one; a cell is as wide as "0" in the editor's font. The columns of the caret
// and of the selection, the mouse position and the horizontal scroll range (the longest line,
// where a tab counts as one cell) all follow this one rule, so that the caret always stands at
// the width of the text before it as it is drawn. The default font is "SimSun" at height 14.
//
// The colours are the tokeniser's colour scheme (one entry per token type) and the colour ids of
// juce::CodeEditorComponent (background, highlight, default text, line numbers).
//
// Colouring: the tokeniser reads the document from a point where a token starts; the editor keeps
// such a point for the start of every line up to the last one it has coloured, and re-colours
// only the lines on screen after an edit, starting from the nearest point before them.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

class CodeEditorView : public juce::Component,
                       private juce::CodeDocument::Listener,
                       private juce::ScrollBar::Listener {
public:
    // One token's part of a line: [start, end) indices in the line's text, and the token type.
    struct LineToken {
        int start;
        int end;
        int type;
    };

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
    void setTabSize(int cells) noexcept { tabSize = juce::jmax(1, cells); }

    // Cells of a character that is no tab.
    static int cellsOf(juce::juce_wchar c) noexcept { return c >= 128 ? 2 : 1; }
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
    int getLongestLineColumns() const noexcept { return longestLineColumns; }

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

    void codeDocumentTextInserted(const juce::String& newText, int insertIndex) override;
    void codeDocumentTextDeleted(int startIndex, int endIndex) override;
    void scrollBarMoved(juce::ScrollBar*, double newRangeStart) override;

    void documentChanged(int editIndex);
    // Measures the lines an edit at the index touched, and the lines it added or removed.
    void measureEditedLines(int editIndex);
    int measureLine(int line) const;
    void updateScrollBars();
    juce::Rectangle<int> getTextArea() const;
    float textLeft() const;
    int lastLine() const { return juce::jmax(0, document.getNumLines() - 1); }
    int lineStart(int line) const;
    int lineEnd(int line) const;

    // Tokenising.
    void extendResumePoints(int line);
    void colourVisibleLines();
    void invalidateColours(int editIndex);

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
    juce::CodeTokeniser* const tokeniser;
    juce::CodeEditorComponent::ColourScheme colourScheme;
    juce::Font font;
    float charWidth = 7.0f;
    int lineHeight = 16;
    int tabSize = 4;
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

    // The cells of each line (a tab as one), kept up to date edit by edit, and the greatest.
    std::vector<int> lineColumns;
    int longestLineColumns = 0;

    // resumePoints[l]: the start of the token holding the start of line l (the line's own start
    // when a token starts there), for the lines 0 .. size() - 1.
    std::vector<int> resumePoints{0};
    // The coloured tokens of the lines from colouredFirstLine on; empty once an edit or a scroll
    // made them stale.
    std::vector<std::vector<LineToken>> colouredLines;
    int colouredFirstLine = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CodeEditorView)
};
