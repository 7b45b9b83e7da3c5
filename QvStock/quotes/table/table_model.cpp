/*
 * A row is only a run of columnCount cells in one flat vector, so setRow finds its cells by
 * multiplication while appendRow just adds to the end.
 */
#include "quotes/table/table_model.h"

void CTableModel::setRow(int row, const juce::String* texts, const juce::Colour* colours) {
    const int columns = columnCount;
    if (row < 0 || texts == nullptr || colours == nullptr || columns <= 0 || cells.empty())
        return;
    const size_t first = static_cast<size_t>(row) * static_cast<size_t>(columns);
    // With 3 columns, row 2 is cells 6 to 8 and needs at least 9 cells.
    if (first + static_cast<size_t>(columns) > cells.size())
        return;
    for (int i = 0; i < columns; ++i) {
        auto& cell = cells[first + static_cast<size_t>(i)];
        // Compared before the cell is overwritten, while it still holds the old text.
        if (i == keyColumn && !cell.text.equalsIgnoreCase(texts[i]) && cell.text != placeholder())
            flagged.insert(row);
        cell = {texts[i], colours[i]};
    }
}

void CTableModel::appendRow(const juce::String* texts, const juce::Colour* colours, int count) {
    if (texts == nullptr || colours == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        cells.push_back({texts[i], colours[i]});
}

bool CTableModel::getCell(int index, TableCell& out) const {
    if (index < 0 || index >= static_cast<int>(cells.size()))
        return false;
    out = cells[static_cast<size_t>(index)];
    return true;
}

void CTableModel::clear() {
    cells.clear();
    // Flags are row numbers, so kept ones would mark unrelated rows once the table is refilled.
    flagged.clear();
}

bool CTableModel::flagRow(int row) {
    if (row >= static_cast<int>(cells.size()))
        return false;
    flagged.insert(row);
    return true;
}
