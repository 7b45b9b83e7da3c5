// The code editor's lines as it lays them out: their texts and starts, and their characters in
// cells, as in a terminal. A character of code 128 or above (Chinese characters, full-width
// punctuation) takes two cells, a tab reaches the next tab stop, any other character takes one.
// The columns of the caret and of the selection, the mouse position and the horizontal scroll
// range (the longest line, where a tab counts as one cell) all follow this one rule, so that the
// caret always stands at the width of the text before it as it is drawn.
//
// The cells of every line (a tab as one) are kept up to date edit by edit, for the scroll range.
// Message thread only.
#pragma once

#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

class CodeLines {
public:
    // The document is not owned and must outlive this; every line is measured at once.
    explicit CodeLines(const juce::CodeDocument& document);

    // Cells of a character that is no tab.
    static int cellsOf(juce::juce_wchar c) noexcept { return c >= 128 ? 2 : 1; }
    // Cells of a character that starts at the column: a tab reaches the next tab stop.
    int cellsAt(juce::juce_wchar c, int column) const noexcept {
        return c == '\t' ? tabSize - column % tabSize : cellsOf(c);
    }
    void setTabSize(int cells) noexcept { tabSize = juce::jmax(1, cells); }

    // The text of a line without its line break.
    juce::String textOf(int line) const;
    // The index of a line's first character in the document (the document's end past the last
    // line), and of the first character after it.
    int startOf(int line) const;
    int endOf(int line) const { return startOf(line + 1); }
    // The last line's number; 0 for an empty document.
    int lastLine() const { return juce::jmax(0, document.getNumLines() - 1); }

    // The column (in cells) at which the character of the index in the line starts, and back:
    // the index of the character whose cells hold the column (the line's length past its end).
    int indexToColumn(int line, int index) const;
    int columnToIndex(int line, int column) const;
    // The index of the character under a point cell cells from the line's start, or of the one
    // after it when the point lies beyond the middle of that character.
    int indexAtCell(int line, float cell) const;

    // Measures the lines an edit at the index touched, and the lines it added or removed.
    void measureEdit(int editIndex);
    // The longest line in cells (a tab as one cell).
    int longestLineColumns() const noexcept { return longest; }

private:
    // The index of the line's first character for which holds(the column it starts at, its
    // cells) is true; the line's length when there is none.
    template <typename Holds>
    int firstIndexWhere(int line, Holds holds) const;
    int measure(int line) const;
    void findLongest();

    const juce::CodeDocument& document;
    int tabSize = 4;
    std::vector<int> lineColumns;
    int longest = 0;
};
