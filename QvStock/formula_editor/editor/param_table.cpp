/*
 * Lays out and runs an editable grid whose cells sit in one flat array, numbered row by row, while
 * headings, row numbers and grid lines are only painted. The formula type fixes the column count
 * at construction, and layout, reading and painting derive from it. Cells report focus and offer
 * their keys to the table, which finds neighbouring cells by index arithmetic. Typed text passes a
 * filter per cell, and rows are written one at a time but read back together.
 */
#include "formula_editor/editor/param_table.h"

#include <cmath>
#include <cstdio>

#include "look/skin/colour_ids.h"
#include "formula_editor/widgets/filter_text.h"
#include "look/text/utf8.h"

namespace {

// The count includes the painted row-number column, so a row has one cell fewer: 5 for type 2, 4
// for types 0, 1 and 20. Any other type gives 0 columns and thus -1 cells per row, which the cell
// loops treat as none.
int columnCountFor(int formulaType) {
    switch (formulaType) {
        case 2: return 6;
        case 0:
        case 1:
        case 20: return 5;
        default: return 0;
    }
}

const juce::Colour kGridLine(204, 204, 204);
const juce::Colour kRowNumber(153, 153, 153);
const juce::Colour kFocusedRow(229, 229, 229);

}  // namespace

// ---- cells --------------------------------------------------------------------------------------

CParamTextEditor::CParamTextEditor(int cellIndex_) : cellIndex(cellIndex_) { setFont(juce::Font(16.0f)); }

void CParamTextEditor::focusGained(FocusChangeType cause) {
    CCustomTextEditor::focusGained(cause);
    if (listener != nullptr)
        listener->focusChanged(true, cellIndex);
}

void CParamTextEditor::focusLost(FocusChangeType cause) {
    CCustomTextEditor::focusLost(cause);
    if (listener != nullptr)
        listener->focusChanged(false, cellIndex);
}

bool CParamTextEditor::keyPressed(const juce::KeyPress& key) {
    // The listener must be asked before the text box, which would otherwise use the arrows for its
    // own caret and never let them leave the cell.
    if (listener != nullptr && listener->cellKeyPressed(key, cellIndex))
        return true;
    return CCustomTextEditor::keyPressed(key);
}

juce::String CParamNameInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput) {
    if (newInput.isEmpty())
        return newInput;
    const int held = textKeptBesideInput(editor).length();
    if (held >= maxCharacters)
        return {};
    // Input that brings the text to at most 20 characters passes whole; longer input is cut to the
    // room left below 21. With 18 held, pasting 5 characters keeps the first 3.
    if (held + newInput.length() <= maxCharacters - 1)
        return newInput.toUpperCase();
    return newInput.substring(0, maxCharacters - held).toUpperCase();
}

CParamValueInputFilter::CParamValueInputFilter()
    : juce::TextEditor::LengthAndCharacterRestriction(15, "0123456789.-") {}

juce::String CParamValueInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput) {
    const juce::String held = textKeptBesideInput(editor);
    const int heldPoint = held.indexOfChar('.');
    const int newPoint = newInput.indexOfChar('.');
    // Once the held text has a point, the whole input counts as decimals, wherever the caret
    // stands. Input over the limit is refused, not cut: with "1.2345" held, pasting "678" would
    // make 7 decimals, so nothing is inserted.
    if (heldPoint >= 0) {
        const int decimals = held.length() - heldPoint - 1;
        if (decimals >= maxDecimals || decimals + newInput.length() > maxDecimals)
            return {};
    } else if (newPoint >= 0 && newInput.length() - newPoint - 1 > maxDecimals) {
        return {};
    }
    return juce::TextEditor::LengthAndCharacterRestriction::filterNewText(editor, newInput);
}

// ---- table --------------------------------------------------------------------------------------

CParamComponent::CParamComponent(int formulaType_)
    : formulaType(formulaType_),
      headers{utf8(u8"序号"), utf8(u8"参数名"), utf8(u8"缺省"), utf8(u8"最大"), utf8(u8"最小"), utf8(u8"测试步长")},
      columnCount(columnCountFor(formulaType_)),
      headerWeight(0) {
    for (int c = 0; c < columnCount; ++c)
        headerWeight += headers[c].length();
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < cellsPerRow(); ++column) {
            // The index encodes the position: with 5 cells per row, index 7 is row 1, cell column
            // 2. Focus and key handling decode it the same way, so the order of creation must stay
            // row by row.
            auto* cell = cells.add(new CParamTextEditor(row * cellsPerRow() + column));
            cell->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
            cell->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
            cell->setColour(juce::TextEditor::textColourId, juce::Colour(51, 51, 51));
            cell->setListener(this);
            if (column == nameCell)
                cell->setInputFilter(new CParamNameInputFilter(), true);
            else
                cell->setInputFilter(new CParamValueInputFilter(), true);
            addAndMakeVisible(cell);
            cell->moveCaretToTop(false);
        }
    }
    // One stop of Tab: the cells are walked inside the table only.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus(!cells.isEmpty());
    // A click on the header or a row number would otherwise focus the table, which passes the
    // focus on to the last used cell.
    setMouseClickGrabsKeyboardFocus(false);
}

CParamTextEditor* CParamComponent::getCell(int row, int cellColumn) const {
    // The column needs its own check, because a column past the row's end would still give a valid
    // index, that of a cell in the next row.
    if (row < 0 || row >= rowCount || cellColumn < 0 || cellColumn >= cellsPerRow())
        return nullptr;
    return cells[row * cellsPerRow() + cellColumn];
}

juce::String CParamComponent::valueAsText(double value) {
    char text[64];
    // Values within a millionth of the whole number towards zero print without decimals, so
    // 5.0000004 shows as "5".
    if (std::abs(value - std::trunc(value)) < 1e-6) {
        std::snprintf(text, sizeof text, "%.f", value);
        return text;
    }
    std::snprintf(text, sizeof text, "%f", value);
    juce::String shown(text);
    // Trimming zeros turns "0.250000" into "0.25". A value just below a whole number can round up
    // in print: 9.9999999 gives "10.000000", then "10.", and dropping the point leaves "10".
    shown = shown.trimCharactersAtEnd("0");
    return shown.endsWithChar('.') ? shown.dropLastCharacters(1) : shown;
}

void CParamComponent::clear() {
    for (auto* cell : cells)
        cell->setText({}, true);
}

void CParamComponent::setRow(int row, const ParamRow& values) {
    // The first test also covers types without cells, where the product would be zero or negative
    // and prove nothing.
    if (cellsPerRow() <= 0 || row * cellsPerRow() >= cells.size())
        return;
    const auto write = [this, row](int column, const juce::String& text) {
        if (auto* cell = getCell(row, column)) {
            cell->setText(text, true);
            cell->setCaretPosition(0);
        }
    };
    write(nameCell, values.name);
    write(defaultCell, valueAsText(values.defaultValue));
    write(maxCell, valueAsText(values.maxValue));
    write(minCell, valueAsText(values.minValue));
    if (formulaType == 2)
        write(stepCell, valueAsText(values.step));
}

bool CParamComponent::readRows(std::vector<ParamRow>& rows) const {
    const int perRow = cellsPerRow();
    int row = 0;
    for (; perRow > 0 && row < rowCount; ++row) {
        bool filled = true;
        for (int column = 0; column < perRow; ++column)
            filled = filled && getCell(row, column)->getText().isNotEmpty();
        if (!filled)
            break;
        const auto value = [this, row](int column) { return getCell(row, column)->getText().getDoubleValue(); };
        // The braces fill ParamRow by position, minimum before maximum, whereas the table shows
        // the maximum first. Reordering either side alone would swap the two limits.
        rows.push_back({getCell(row, nameCell)->getText(), value(defaultCell), value(minCell), value(maxCell),
                        formulaType == 2 ? value(stepCell) : 0.0});
    }
    // The scan starts at the first row that was not filled. With 4 cells per row and rows 0 and 1
    // filled, it starts at cell 8, so a lone name in row 2 gives false, though the two filled rows
    // are already appended.
    for (int index = row * juce::jmax(perRow, 0); index < cells.size(); ++index)
        if (cells[index]->getText().isNotEmpty())
            return false;
    return true;
}

std::vector<int> CParamComponent::columnEdges() const {
    std::vector<int> edges;
    if (columnCount <= 0)
        return edges;
    // Columns share the width by heading length. With five columns the lengths 2, 3, 2, 2, 2 add
    // up to 11, so a width of 400 gives edges 0, 72, 181, 253, 325 and 400; the last column takes
    // the pixels lost to rounding.
    const double scale = static_cast<double>(getWidth()) / headerWeight;
    int x = 0;
    for (int c = 0; c < columnCount; ++c) {
        edges.push_back(x);
        x += static_cast<int>(headers[c].length() * scale);
    }
    edges.push_back(getWidth());
    return edges;
}

void CParamComponent::resized() {
    const auto edges = columnEdges();
    for (int row = 0; row < rowCount; ++row) {
        const int y = headerHeight + rowHeight * row;
        for (int column = 0; column < cellsPerRow(); ++column) {
            // Cell column 0 lies in table column 1, since the row numbers take the first one;
            // hence the offsets of one and two into the edges.
            const int left = edges[static_cast<size_t>(column + 1)];
            const bool last = column == cellsPerRow() - 1;
            const int right = last ? getWidth() - 1 : edges[static_cast<size_t>(column + 2)];
            getCell(row, column)->setBounds(juce::Rectangle<int>(left, y, right - left, rowHeight).reduced(1));
        }
    }
}

void CParamComponent::paint(juce::Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    auto& lf = getLookAndFeel();
    g.fillAll(juce::Colours::white);
    g.setColour(lf.findColour(colour_ids::editorHeaderBand));
    g.fillRect(0, 0, w, headerHeight);
    g.setFont(juce::Font(16.0f));
    g.setColour(lf.findColour(colour_ids::editorHeaderLine));
    g.fillRect(0, headerHeight - 1, w, 1);

    const auto edges = columnEdges();
    for (int c = 0; c < columnCount; ++c) {
        const int left = edges[static_cast<size_t>(c)];
        const int right = edges[static_cast<size_t>(c + 1)];
        const bool last = c == columnCount - 1;
        g.setColour(lf.findColour(colour_ids::editorHeaderText));
        g.drawText(headers[c], left, 0, (last ? w : right) - left, headerHeight, juce::Justification::centred, false);
        if (!last) {
            g.setColour(lf.findColour(colour_ids::editorHeaderSeparator));
            g.fillRect(right, 0, 1, headerHeight);
            g.setColour(kGridLine);
            g.fillRect(right, headerHeight, 1, h - headerHeight);
        }
    }
    // Without columns the edge list is empty, and reading its second entry below would be out of
    // bounds.
    if (columnCount <= 0)
        return;
    for (int row = 0; row < rowCount; ++row) {
        const int y = headerHeight + rowHeight * row;
        g.setColour(kRowNumber);
        g.drawText(juce::String(row + 1), 0, y, edges[1], rowHeight, juce::Justification::centred, false);
        if (row < rowCount - 1) {
            g.setColour(kGridLine);
            g.fillRect(0, y + rowHeight - 1, w, 1);
        }
    }
}

void CParamComponent::focusChanged(bool focused, int cellIndex) {
    // Only cells call this, so the divisor is at least 4. When focus moves within a row, the cell
    // losing it reports first: the row turns white, then grey again, and the focused flag ends
    // true.
    const int row = cellIndex / cellsPerRow();
    for (int column = 0; column < cellsPerRow(); ++column)
        if (auto* cell = getCell(row, column))
            cell->setColour(juce::TextEditor::backgroundColourId, focused ? kFocusedRow : juce::Colours::white);
    rowFocused = focused;
    // Recorded on gain only, so the index survives when the focus leaves the table and can be used
    // on return.
    if (focused)
        lastFocusedCell = cellIndex;
}

void CParamComponent::focusGained(FocusChangeType) {
    if (auto* cell = cells[lastFocusedCell])
        cell->grabKeyboardFocus();
}

bool CParamComponent::cellKeyPressed(const juce::KeyPress& key, int cellIndex) {
    const int code = key.getKeyCode();
    const auto modifiers = key.getModifiers();
    if (code == juce::KeyPress::tabKey) {
        // Called on the table and not on the cell, so the focus moves to the table's sibling
        // instead of the next cell.
        moveKeyboardFocusToSibling(!modifiers.isShiftDown());
        return true;
    }
    // With a modifier the arrows select text or move by words, as in any text box.
    if (modifiers.isAnyModifierKeyDown())
        return false;
    const auto* cell = cells[cellIndex];
    const bool nothingSelected = cell->getHighlightedRegion().isEmpty();
    int target;
    if (code == juce::KeyPress::upKey)
        target = cellIndex - cellsPerRow();
    else if (code == juce::KeyPress::downKey)
        target = cellIndex + cellsPerRow();
    else if (code == juce::KeyPress::leftKey && nothingSelected && cell->getCaretPosition() == 0)
        target = cellIndex - 1;
    else if (code == juce::KeyPress::rightKey && nothingSelected && cell->getCaretPosition() == cell->getTotalNumChars())
        target = cellIndex + 1;
    else
        return false;
    // An index outside the array yields null, so the focus stays put: Up from cell 2 with 5 per
    // row gives -3. Left from cell 5 reaches cell 4, the end of the row above. The caret is placed
    // on the side the user came from, so a further press in the same direction walks through the
    // text first.
    if (auto* next = cells[target]) {
        next->grabKeyboardFocus();
        if (code == juce::KeyPress::leftKey)
            next->moveCaretToEnd();
        else if (code == juce::KeyPress::rightKey)
            next->moveCaretToTop(false);
    }
    // The key counts as used even at the edge, which keeps the text box from moving its caret.
    return true;
}
