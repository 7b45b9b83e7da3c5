// The cells of a quote table: texts and colours, row after row, and the rows whose key-column
// text changed and still wait for their flash. It formats nothing and owns no market data.
// Message thread only (the column count is atomic for readers elsewhere).
#pragma once

#include <atomic>
#include <set>
#include <vector>

#include <juce_graphics/juce_graphics.h>
#include "look/text/utf8.h"

struct TableCell {
    juce::String text;
    juce::Colour colour;
};

class CTableModel {
public:
    // The text that stands for "no data"; a change from it does not flash.
    static juce::String placeholder() { return utf8("一"); }

    // Writes one existing row (columnCount cells from the arrays); flags the row when the key
    // column's text changes (ignoring case) from a text other than the placeholder. Nothing for a
    // row outside the cells or null arrays.
    void setRow(int row, const juce::String* texts, const juce::Colour* colours);
    // Appends count cells (count should be the column count); nothing for null arrays or count <= 0.
    void appendRow(const juce::String* texts, const juce::Colour* colours, int count);
    bool getCell(int index, TableCell& out) const;
    void clear();
    int getCellCount() const { return static_cast<int>(cells.size()); }
    void copyCells(std::vector<TableCell>& out) const { out = cells; }
    void replaceCells(const std::vector<TableCell>& newCells) { cells = newCells; }

    bool flagRow(int row);
    void unflagRow(int row) { flagged.erase(row); }
    bool isRowFlagged(int row) const { return flagged.count(row) > 0; }

    void setColumnCount(int count) { columnCount = count; }
    int getColumnCount() const { return columnCount; }
    void setKeyColumn(int column) { keyColumn = column; }
    int getKeyColumn() const { return keyColumn; }

private:
    std::vector<TableCell> cells;
    std::set<int> flagged;
    std::atomic<int> columnCount{0};
    int keyColumn = 0;
};
