/*
 * Keeps a cached width in cells for each line and converts between character indexes, columns and
 * mouse positions. The constructor fills the cache and measureEdit patches it, which has to run
 * once for each edit, after the document has changed. The conversions read the document afresh and
 * depend on the tab size, while the cached widths do not, so a new tab size needs no new
 * measuring.
 */
#include "formula_editor/code_editor/code_lines.h"

#include <algorithm>

CodeLines::CodeLines(const juce::CodeDocument& doc) : document(doc) {
    for (int line = 0; line < document.getNumLines(); ++line)
        lineColumns.push_back(measure(line));
    findLongest();
}

juce::String CodeLines::textOf(int line) const { return document.getLine(line).trimCharactersAtEnd("\r\n"); }

int CodeLines::startOf(int line) const {
    // endOf asks for the line after its own, so the last line's end comes out as the document's
    // end.
    if (line >= document.getNumLines())
        return document.getNumCharacters();
    return juce::CodeDocument::Position(document, line, 0).getPosition();
}

int CodeLines::indexToColumn(int line, int index) const {
    const juce::String text = textOf(line);
    int column = 0;
    auto p = text.getCharPointer();
    for (int i = 0; i < index && !p.isEmpty(); ++i)
        column += cellsAt(p.getAndAdvance(), column);
    return column;
}

template <typename Holds>
int CodeLines::firstIndexWhere(int line, Holds holds) const {
    const juce::String text = textOf(line);
    int column = 0;
    int index = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++index) {
        const int cells = cellsAt(p.getAndAdvance(), column);
        if (holds(column, cells))
            return index;
        column += cells;
    }
    return index;
}

// With a tab size of 4, the tab in "a\tb" fills columns 1 to 3, so column 2 gives index 1 and
// column 4 gives index 2.
int CodeLines::columnToIndex(int line, int column) const {
    return firstIndexWhere(line, [column](int at, int cells) { return at + cells > column; });
}

int CodeLines::indexAtCell(int line, float cell) const {
    // A two-cell character at column 0 has its middle at 1.0: a point at 0.9 gives its own index,
    // one at 1.0 the next.
    return firstIndexWhere(line, [cell](int at, int cells) {
        return cell < static_cast<float>(at) + static_cast<float>(cells) * 0.5f;
    });
}

int CodeLines::measure(int line) const {
    int columns = 0;
    const juce::String text = textOf(line);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        columns += cellsOf(p.getAndAdvance());
    return columns;
}

void CodeLines::measureEdit(int editIndex) {
    const int lines = document.getNumLines();
    const int line = juce::CodeDocument::Position(document, editIndex).getLineNumber();
    const int added = lines - static_cast<int>(lineColumns.size());
    const auto after = lineColumns.begin() + juce::jmin(line + 1, static_cast<int>(lineColumns.size()));
    if (added > 0)
        lineColumns.insert(after, static_cast<size_t>(added), 0);
    else if (added < 0)
        lineColumns.erase(after, after + juce::jmin(-added, static_cast<int>(lineColumns.end() - after)));
    // The line before is measured too: an edit at a line's start may have joined it to the one above.
    for (int l = juce::jmax(0, line - 1); l <= juce::jmin(lines - 1, line + juce::jmax(added, 0)); ++l)
        lineColumns[static_cast<size_t>(l)] = measure(l);
    findLongest();
}

void CodeLines::findLongest() {
    longest = lineColumns.empty() ? 0 : *std::max_element(lineColumns.begin(), lineColumns.end());
}
