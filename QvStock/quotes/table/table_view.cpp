#include "quotes/table/table_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

constexpr int tableScrollBarThickness = 13;
constexpr int outlineThickness = 1;
constexpr float textHeight = 18.0f;
constexpr float textScale = 0.95f;
constexpr float minimumTextScale = 0.7f;
// The header's titles, as the skin draws them: 18 pixels high, 8 pixels in from each side of a
// column whose last pixel is the divider.
constexpr float titleTextHeight = 18.0f;
constexpr int titleMargins = 17;

juce::Font cellFont() { return juce::Font(textHeight).withHorizontalScale(textScale); }

int textWidth(const juce::Font& font, const juce::String& text) {
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

}  // namespace

bool CTableListBox::keyPressed(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    auto& viewport = *getViewport();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) {
        auto& bar = viewport.getHorizontalScrollBar();
        bar.moveScrollbarInSteps(code == juce::KeyPress::leftKey ? -1 : 1);
        return true;
    }
    const int rows = getNumRows();
    const int selected = getSelectedRow();
    if (rows > 0 && code == juce::KeyPress::upKey && selected == 0) {
        selectRow(rows - 1);
        return true;
    }
    if (rows > 0 && code == juce::KeyPress::downKey && selected == rows - 1) {
        selectRow(0);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        return juce::TableListBox::keyPressed(key);
    if (code == juce::KeyPress::pageDownKey || code == juce::KeyPress::pageUpKey) {
        // A page of the rows shown whole, so that the row under the header after it is whole too
        // (the viewport's own page, its height, left the top row cut in half when the height was
        // no multiple of a row's). The last page ends with the last row.
        const int height = getRowHeight();
        const int page = juce::jmax(1, viewport.getMaximumVisibleHeight() / height);
        const int top = viewport.getViewPositionY() / height;
        const int next = juce::jmax(0, top + (code == juce::KeyPress::pageDownKey ? page : -page));
        viewport.setViewPosition(viewport.getViewPositionX(), next * height);
        return true;
    }
    return false;
}

CTableView::CTableView(Listener* tableListener, CTableModel* tableModel, int mask)
    : listBox(std::make_unique<CTableListBox>()), columnFlagMask(mask), model(tableModel), listener(tableListener) {
    addAndMakeVisible(*listBox);
    listBox->setModel(this);
    listBox->setColour(juce::ListBox::outlineColourId, findColour(colour_ids::tableViewBackground));
    listBox->setColour(juce::ListBox::backgroundColourId, juce::Colour(0x00000000));
    listBox->setMultipleSelectionEnabled(true);
    listBox->getViewport()->setScrollBarThickness(tableScrollBarThickness);
    listBox->setOutlineThickness(outlineThickness);
    listBox->setRowHeight(rowHeight);
    listBox->setHeaderHeight(headerHeight);
    listBox->getHeader().setPopupMenuActive(false);
    addMouseListener(this, true);
    setWantsKeyboardFocus(true);
}

CTableView::~CTableView() {
    listener = nullptr;
    stopTimer(flashTimer);
    removeMouseListener(this);
    listBox->setModel(nullptr);
    listBox.reset();
}

int CTableView::setColumns(const std::vector<QuoteColumnDef>& columns) {
    justifications.assign(columns.size(), juce::Justification::centredLeft);
    std::vector<juce::String> keyTitles;
    auto& header = listBox->getHeader();
    const int first = columnCount;
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& def = columns[i];
        header.addColumn(def.title, first + static_cast<int>(i) + 1, def.width, def.minimumWidth, def.maximumWidth,
                         def.propertyFlags & columnFlagMask);
        titles.push_back(def.title);
        baseWidths.add(static_cast<float>(def.width));
        justifications[i] = def.justification;
        if (def.flashOnChange)
            keyTitles.push_back(def.title);
    }
    for (const auto& keyTitle : keyTitles)
        for (size_t i = 0; i < titles.size(); ++i)
            if (titles[i] == keyTitle) {
                keyColumn = static_cast<int>(i);
                model->setKeyColumn(keyColumn);
                break;
            }
    columnCount = static_cast<int>(columns.size());
    model->setColumnCount(columnCount);
    return columnCount;
}

int CTableView::getColumnJustification(int column) const {
    if (column < 0 || column >= static_cast<int>(justifications.size()))
        return juce::Justification::centredLeft;
    return justifications[static_cast<size_t>(column)];
}

void CTableView::refresh() {
    // A component placed while it shows asks the X server whether its window is minimised, a
    // wait for the reply each: a ranking box's fill, its rows and JUCE's stand-in component for
    // every cell, waited some forty times. Placed in the hidden list they ask nothing; the list
    // shows again before it next paints. One that holds the keyboard focus is placed where it
    // shows, hiding would take the focus from it.
    const bool placeHidden = listBox->isVisible() && !listBox->hasKeyboardFocus(true);
    if (placeHidden)
        listBox->setVisible(false);
    if (shareWidth && getWidth() > 0)
        layOutColumns();
    listBox->updateContent();
    if (placeHidden)
        listBox->setVisible(true);
    listBox->repaint();
    listWasScrolled();
}

void CTableView::repaintRow(int row) { listBox->repaintRow(row); }

juce::String CTableView::getRowText(int row) const {
    const int columns = model->getColumnCount();
    if (row < 0 || row >= rowCount || columns <= 0)
        return {};
    juce::StringArray texts;
    for (int i = 0; i < columns; ++i) {
        TableCell cell;
        if (!model->getCell(row * columns + i, cell))
            return {};
        texts.add(cell.text);
    }
    return texts.joinIntoString(",");
}

int CTableView::getNumRows() {
    const int columns = model->getColumnCount();
    rowCount = columns > 0 ? model->getCellCount() / columns : 0;
    return rowCount;
}

void CTableView::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) {
    if (row >= rowCount)
        return;
    if (selected)
        g.fillAll(findColour(colour_ids::quoteListPanel));
    else if (row == hoverRow)
        g.fillAll(findColour(colour_ids::quoteListBackground));
    g.setColour(findColour(colour_ids::tableViewBackground));
    g.fillRect(0, 0, width - 1, 1);
    if (row == rowCount - 1)
        g.fillRect(0, height - 1, width - 1, 1);
    if (!draggedRows.isEmpty() && row == dropRow) {
        g.setColour(juce::Colour(0xFF0000FFu));
        g.fillRect(0, dropAbove ? 0 : height - 1, width, 1);
    }
}

void CTableView::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool) {
    const int columns = model->getColumnCount();
    if (row >= rowCount || columns <= 0)
        return;
    TableCell cell;
    if (!model->getCell(row * columns + columnId - 1, cell))
        return;
    if (columnId - 1 == keyColumn && model->isRowFlagged(row)) {
        model->unflagRow(row);
        g.setColour(cell.colour.withAlpha(0.2f));
        g.fillRect(0, 0, width, height);
        if (!isTimerRunning(flashTimer))
            startTimer(flashTimer, flashPeriodMs);
    }
    g.setColour(cell.colour);
    g.setFont(cellFont());
    const auto area = width > 2 * cellInset ? juce::Rectangle<int>(cellInset, 0, width - 2 * cellInset, height)
                                            : juce::Rectangle<int>(width, height);
    // A number too wide for its column is narrowed before it loses digits to an ellipsis.
    g.drawFittedText(cell.text, area, juce::Justification(getColumnJustification(columnId - 1)), 1,
                     minimumTextScale);
}

void CTableView::cellClicked(int, int, const juce::MouseEvent& e) {
    if (listener == nullptr)
        return;
    if (e.mods.isRightButtonDown())
        listener->cellRightClicked(this);
    else if (e.mods.isLeftButtonDown())
        listener->cellClicked(this);
}

void CTableView::cellDoubleClicked(int, int, const juce::MouseEvent& e) {
    if (listener != nullptr && e.mods.isLeftButtonDown())
        listener->cellDoubleClicked(this);
}

void CTableView::backgroundClicked(const juce::MouseEvent& e) {
    if (listener != nullptr)
        listener->backgroundClicked(e);
}

void CTableView::showSortOrder(int columnId, bool forwards) {
    auto& header = getHeader();
    if (header.getSortColumnId() == columnId && (columnId == 0 || header.isSortedForwards() == forwards))
        return;
    quietSortPending = true;
    quietSortColumn = columnId;
    quietSortForwards = forwards;
    header.setSortColumnId(columnId, forwards);
}

void CTableView::sortOrderChanged(int columnId, bool forwards) {
    // The header tells of a sort a moment after it was set (asynchronously).
    const bool quiet = quietSortPending && columnId == quietSortColumn && forwards == quietSortForwards;
    quietSortPending = false;
    if (quiet)
        return;
    if (listener != nullptr)
        listener->sortChanged(this, columnId, forwards);
}

void CTableView::selectedRowsChanged(int lastRowSelected) {
    if (listener != nullptr)
        listener->selectionChanged(lastRowSelected, this);
}

void CTableView::listWasScrolled() {
    if (listener == nullptr || columnCount == 0)
        return;
    const int onScreen = listBox->getViewport()->getMaximumVisibleHeight() / rowHeight;
    if (onScreen == 0)
        return;
    const int first = juce::jmax(0, listBox->getRowContainingPosition(0, headerHeight + 1));
    const int end = juce::jmin(first + onScreen, getNumRows());
    listener->visibleRowsChanged(this, first, end);
}

juce::var CTableView::getDragSourceDescription(const juce::SparseSet<int>& rows) {
    if (!rowDragEnabled)
        return {};
    juce::StringArray numbers;
    for (int i = 0; i < rows.size(); ++i)
        numbers.add(juce::String(rows[i] + 1));
    return numbers.joinIntoString(",");
}

bool CTableView::isInterestedInDragSource(const SourceDetails& details) {
    draggedRows.clear();
    // Only rows of this table, each one it holds, may be moved.
    if (!rowDragEnabled || details.sourceComponent.get() != listBox.get())
        return false;
    juce::Array<int> rows;
    for (const auto& part : juce::StringArray::fromTokens(details.description.toString(), ",", ""))
        if (part.isNotEmpty()) {
            if (!part.containsOnly("0123456789"))
                return false;
            const int row = part.getIntValue() - 1;
            if (row < 0 || row >= getNumRows() || rows.contains(row))
                return false;
            rows.add(row);
        }
    draggedRows = rows;
    return !draggedRows.isEmpty();
}

void CTableView::itemDragMove(const SourceDetails& details) {
    if (draggedRows.isEmpty())
        return;
    const auto position = listBox->getLocalPoint(this, details.localPosition);
    // The gap between rows nearest the pointer: the upper half of a row drops above it, the
    // lower half below it, the header above the first row in view.
    const int gap = listBox->getInsertionIndexForPosition(position.x, position.y);
    const int rows = getNumRows();
    if (gap < 0 || rows <= 0)
        return;
    const int row = std::min(gap, rows - 1);
    const bool above = gap < rows;
    if (row == dropRow && above == dropAbove)
        return;
    dropRow = row;
    dropAbove = above;
    listBox->repaint();
}

void CTableView::itemDragExit(const SourceDetails&) { listBox->repaint(); }

void CTableView::itemDropped(const SourceDetails&) {
    if (draggedRows.isEmpty())
        return;
    moveDraggedRows();
}

void CTableView::moveDraggedRows() {
    const int columns = model->getColumnCount();
    std::vector<TableCell> cells;
    model->copyCells(cells);
    const int rows = columns > 0 ? static_cast<int>(cells.size()) / columns : 0;
    // Rows may have gone since the drag began (a new list, a shorter reply): those move no more.
    draggedRows.removeIf([rows](int row) { return row >= rows; });
    if (dropRow >= rows)
        dropRow = rows - 1;
    if (draggedRows.isEmpty()) {
        endDrag();
        return;
    }
    std::vector<int> order;
    std::vector<bool> moving(static_cast<size_t>(rows), false);
    for (int row : draggedRows)
        moving[static_cast<size_t>(row)] = true;
    // Rows that stay, with the dragged ones inserted before or after the drop row (or on top).
    std::vector<int> staying;
    for (int r = 0; r < rows; ++r)
        if (!moving[static_cast<size_t>(r)])
            staying.push_back(r);
    size_t insertAt = 0;
    if (dropRow >= 0) {
        const auto found = std::find(staying.begin(), staying.end(), dropRow);
        if (found != staying.end())
            insertAt = static_cast<size_t>(found - staying.begin()) + (dropAbove ? 0 : 1);
        else  // dropped onto a dragged row: keep its place among the others
            insertAt = static_cast<size_t>(std::count_if(staying.begin(), staying.end(),
                                                         [this](int r) { return r < dropRow; }));
    }
    order.assign(staying.begin(), staying.begin() + static_cast<long>(insertAt));
    for (int row : draggedRows)
        order.push_back(row);
    order.insert(order.end(), staying.begin() + static_cast<long>(insertAt), staying.end());

    std::vector<TableCell> moved;
    moved.reserve(cells.size());
    for (int row : order)
        for (int c = 0; c < columns; ++c)
            moved.push_back(cells[static_cast<size_t>(row * columns + c)]);
    model->replaceCells(moved);

    const int firstMoved = static_cast<int>(insertAt);
    const int movedCount = draggedRows.size();
    listBox->updateContent();
    if (movedCount == 1) {
        listBox->selectRow(firstMoved);
    } else {
        listBox->deselectAllRows();
        listBox->selectRangeOfRows(firstMoved, firstMoved + movedCount - 1, true);
    }
    endDrag();
    if (listener != nullptr) {
        juce::StringArray texts;
        for (int r = 0; r < rows; ++r)
            texts.add(getRowText(r));
        listener->rowsDropped(this, texts);
    }
}

void CTableView::endDrag() {
    draggedRows.clear();
    dropRow = -1;
    dropAbove = false;
    repaint();
    listBox->repaint();
}

void CTableView::resized() {
    const int oldWidth = listBox->getWidth();
    listBox->setBounds(getLocalBounds());
    listBox->getViewport()->getHorizontalScrollBar().setSize(listBox->getWidth(), 18);
    auto& header = listBox->getHeader();
    const int columns = header.getNumColumns(false);
    if (columns == 0)
        return;
    if (oldWidth <= 0 || proportions.size() != columns) {
        totalBaseWidth = 0;
        for (float w : baseWidths)
            totalBaseWidth += w;
        proportions.clear();
        float sum = 0;
        for (int i = 0; i < columns; ++i) {
            const float share = i == columns - 1 ? 1.0f - sum : baseWidths[i] / totalBaseWidth;
            proportions.add(share);
            sum += share;
        }
    }
    layOutColumns();
    listBox->resized();
}

float CTableView::availableWidth() const {
    return static_cast<float>(getWidth() - listBox->getViewport()->getScrollBarThickness() - outlineThickness);
}

void CTableView::layOutColumns() {
    const float available = availableWidth();
    cellInset = wideCellInset;
    if (fitWholeColumns)
        fitColumns(available - static_cast<float>(outlineThickness));
    else if (shareWidth)
        shareColumns(available - static_cast<float>(outlineThickness));
    else
        spreadColumns(available);
}

void CTableView::setFitsWholeColumns(bool fit) {
    fitWholeColumns = fit;
    if (!fit)
        for (int id : droppedColumns)
            listBox->getHeader().setColumnVisible(id, true);
    droppedColumns.clear();
    resized();
}

void CTableView::setSharesWidth(bool share, int yieldingColumnId) {
    shareWidth = share;
    yieldingColumn = yieldingColumnId;
    resized();
}

float CTableView::leastTextScale() { return minimumTextScale; }

int CTableView::titleWidth(int columnId, float scale) const {
    const auto font = juce::Font(titleTextHeight).withHorizontalScale(scale);
    return textWidth(font, titles[static_cast<size_t>(columnId - 1)]) + titleMargins;
}

int CTableView::widestText(int columnId, float scale) const {
    const int index = columnId - 1;
    const int columns = model->getColumnCount();
    if (columns <= index)
        return 0;
    const auto font = juce::Font(textHeight).withHorizontalScale(textScale * scale);
    const int rows = model->getCellCount() / columns;
    int widest = 0;
    TableCell cell;
    for (int row = 0; row < rows; ++row)
        if (model->getCell(row * columns + index, cell))
            widest = std::max(widest, textWidth(font, cell.text));
    return widest;
}

int CTableView::neededWidth(int columnId, float scale, int inset) const {
    if (columnId < 1 || columnId > static_cast<int>(titles.size()))
        return 0;
    return std::max(titleWidth(columnId, scale), widestText(columnId, scale) + 2 * inset);
}

std::vector<std::vector<int>> CTableView::shareStages(int columns) const {
    const bool yields = yieldingColumn >= 1 && yieldingColumn <= columns;
    // A name of four characters, the width below which a name is no longer read whole.
    const juce::String fourCharacters = utf8("\u540d\u79f0\u540d\u79f0");
    const auto readableName = [this, &fourCharacters](float scale, int inset) {
        const auto font = juce::Font(textHeight).withHorizontalScale(textScale * scale);
        const int floor = std::min(widestText(yieldingColumn, scale), textWidth(font, fourCharacters));
        return std::max(titleWidth(yieldingColumn, scale), floor + 2 * inset);
    };
    // Each stage narrower than the one before, column by column.
    std::vector<std::vector<int>> stages(6);
    for (int i = 0; i < columns; ++i) {
        const int id = i + 1;
        const bool name = yields && id == yieldingColumn;
        stages[0].push_back(neededWidth(id, 1.0f, wideCellInset));
        // The numbers narrow their texts, the name stays whole.
        stages[1].push_back(neededWidth(id, name ? 1.0f : minimumTextScale, wideCellInset));
        // The cells' margins narrow.
        stages[2].push_back(neededWidth(id, name ? 1.0f : minimumTextScale, narrowCellInset));
        // The name gives way down to four characters, then narrows them, then down to its title.
        stages[3].push_back(name ? readableName(1.0f, narrowCellInset) : stages[2].back());
        stages[4].push_back(name ? readableName(minimumTextScale, narrowCellInset) : stages[2].back());
        stages[5].push_back(name ? titleWidth(id, minimumTextScale) : stages[2].back());
    }
    for (size_t k = 1; k < stages.size(); ++k)
        for (size_t i = 0; i < stages[k].size(); ++i)
            stages[k][i] = std::min(stages[k][i], stages[k - 1][i]);
    return stages;
}

void CTableView::shareColumns(float available) {
    if (available >= totalBaseWidth) {
        spreadColumns(available);
        return;
    }
    auto& header = listBox->getHeader();
    const int columns = header.getNumColumns(false);
    if (proportions.size() != columns)
        return;
    const int total = static_cast<int>(available);
    const auto stages = shareStages(columns);
    const auto sumOf = [](const std::vector<int>& w) { return std::accumulate(w.begin(), w.end(), 0); };
    std::vector<int> widths = stages[0];
    const bool tight = sumOf(widths) > total;
    if (!tight) {
        // The spare width in proportion to the base widths; the last column takes what rounding
        // left over, so that the columns end at the table's edge.
        const int spare = total - sumOf(widths);
        int given = 0;
        for (int i = 0; i < columns; ++i) {
            const int extra =
                i == columns - 1 ? spare - given : static_cast<int>(proportions[i] * static_cast<float>(spare));
            widths[static_cast<size_t>(i)] += extra;
            given += extra;
        }
    } else {
        // The first stage that fits, reached part of the way from the one before: each column
        // gives in proportion to what it gives between the two.
        size_t k = 1;
        while (k + 1 < stages.size() && sumOf(stages[k]) > total)
            ++k;
        const auto& wider = stages[k - 1];
        const auto& narrower = stages[k];
        const int range = sumOf(wider) - sumOf(narrower);
        const int over = std::min(sumOf(wider) - total, range);
        widths = wider;
        int given = 0;
        for (size_t i = 0; i < widths.size() && range > 0; ++i) {
            const int give = (wider[i] - narrower[i]) * over / range;
            widths[i] -= give;
            given += give;
        }
        for (size_t i = 0; i < widths.size() && given < over; ++i)
            if (widths[i] > narrower[i]) {
                --widths[i];
                ++given;
            }
    }
    setSharedWidths(widths, total);
    if (tight)
        cellInset = insetFitting(columns);
}

int CTableView::insetFitting(int columns) const {
    // The widest margin at which every column but the yielding one holds its widest text narrowed.
    int inset = wideCellInset;
    auto& header = listBox->getHeader();
    for (int id = 1; id <= columns; ++id)
        if (id != yieldingColumn)
            inset = std::min(inset, (header.getColumnWidth(id) - widestText(id, minimumTextScale)) / 2);
    return std::max(inset, narrowCellInset);
}

void CTableView::setSharedWidths(std::vector<int> widths, int total) {
    // Whatever is still over comes from every column in proportion to its width; a column the
    // header keeps at its least width keeps it, and the others give its part.
    auto& header = listBox->getHeader();
    const int columns = static_cast<int>(widths.size());
    std::vector<bool> held(widths.size(), false);
    for (int pass = 0; pass <= columns; ++pass) {
        for (int i = 0; i < columns; ++i)
            header.setColumnWidth(i + 1, widths[static_cast<size_t>(i)]);
        int free = 0;
        int used = 0;
        for (int i = 0; i < columns; ++i) {
            const auto r = static_cast<size_t>(i);
            const int shown = header.getColumnWidth(i + 1);
            if (shown > widths[r]) {
                widths[r] = shown;
                held[r] = true;
            }
            used += widths[r];
            if (!held[r])
                free += widths[r];
        }
        int over = used - total;
        if (over <= 0 || free <= 0)
            return;
        for (int i = 0; i < columns && over > 0; ++i) {
            const auto r = static_cast<size_t>(i);
            if (held[r])
                continue;
            const int give = std::min({widths[r] - 1, over, (used - total) * widths[r] / free + 1});
            widths[r] -= give;
            over -= give;
        }
    }
}

void CTableView::spreadColumns(float available) {
    auto& header = listBox->getHeader();
    for (int i = 0; i < header.getNumColumns(false); ++i) {
        const float width = available > totalBaseWidth ? proportions[i] * available : proportions[i] * totalBaseWidth;
        header.setColumnWidth(i + 1, static_cast<int>(width));
    }
}

void CTableView::fitColumns(float available) {
    auto& header = listBox->getHeader();
    // The columns the table may show (those the user hid stay hidden), and how many of them,
    // from the first, fit whole at their base widths: at least the first.
    std::vector<int> candidates;
    for (int id = 1; id <= header.getNumColumns(false); ++id)
        if (header.isColumnVisible(id) || droppedColumns.contains(id))
            candidates.push_back(id);
    if (candidates.empty())
        return;
    size_t fitting = 0;
    float used = 0;
    while (fitting < candidates.size() && used + baseWidths[candidates[fitting] - 1] <= available)
        used += baseWidths[candidates[fitting++] - 1];
    // A table narrower than its first column narrows that column to its own width.
    if (fitting == 0)
        used = baseWidths[candidates[fitting++] - 1];
    const int total = static_cast<int>(available);
    int given = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int id = candidates[i];
        const bool shown = i < fitting;
        if (shown && droppedColumns.contains(id)) {
            droppedColumns.removeFirstMatchingValue(id);
            header.setColumnVisible(id, true);
        } else if (!shown && !droppedColumns.contains(id)) {
            droppedColumns.add(id);
            header.setColumnVisible(id, false);
        }
        if (!shown)
            continue;
        // The spare width is shared in proportion to the base widths; the last column shown
        // takes what rounding left over, so that the columns end at the table's edge.
        const int width = i + 1 == fitting ? total - given
                                           : static_cast<int>(baseWidths[id - 1] * static_cast<float>(total) / used);
        header.setColumnWidth(id, width);
        given += width;
    }
}

bool CTableView::keyPressed(const juce::KeyPress& key) {
    if (key.getKeyCode() == juce::KeyPress::returnKey && key.getModifiers().isAnyModifierKeyDown() == false) {
        if (listener != nullptr) {
            const auto selected = listBox->getSelectedRows();
            if (selected.size() > 0)
                listener->returnKeyPressed(this, selected[0]);
            return true;
        }
    }
    return listBox->keyPressed(key);
}

void CTableView::setHoverRow(int row) {
    if (row == hoverRow)
        return;
    const int old = hoverRow;
    hoverRow = row;
    if (old >= 0)
        listBox->repaintRow(old);
    if (row >= 0)
        listBox->repaintRow(row);
}

void CTableView::mouseMove(const juce::MouseEvent& e) {
    const auto position = listBox->getLocalPoint(e.eventComponent, e.getPosition());
    setHoverRow(listBox->getRowContainingPosition(position.x, position.y));
}

void CTableView::mouseExit(const juce::MouseEvent& e) {
    if (e.eventComponent == this)
        setHoverRow(-1);
}

void CTableView::lookAndFeelChanged() {
    listBox->setColour(juce::ListBox::outlineColourId, findColour(colour_ids::tableViewBackground));
}

void CTableView::timerCallback(int timerId) {
    if (timerId != flashTimer)
        return;
    // The flashes shown so far go; a row flagged since starts the timer again as it is painted.
    stopTimer(flashTimer);
    listBox->repaint();
}
