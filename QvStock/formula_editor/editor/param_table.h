// The parameter table of the formula editor: 16 numbered rows of a name, a default, a maximum, a
// minimum and, for trading systems, a test step. Names are kept upper-case and at most 21
// characters; values to 15 characters of digits, "." and "-" with at most six decimals. The row
// that has the keyboard focus is greyed.
//
// The keys: the table is one stop of Tab (Tab and Shift+Tab leave it from any cell; coming back,
// the keys go to the cell that had them last, the first one at the start). Inside it the arrows
// walk the cells: Up and Down to the same cell of the row above or below, Left and Right to the
// cell before or after once the caret stands at the start or the end of the text (with nothing
// selected); at the table's edge they stay where they are. Message thread only.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula_editor/widgets/custom_text_editor.h"

// One row as the editor reads and writes it.
struct ParamRow {
    juce::String name;
    double defaultValue = 0.0;
    double minValue = 0.0;
    double maxValue = 0.0;
    double step = 0.0;
};

class CParamTextEditor : public CCustomTextEditor {
public:
    class ParamTextEditorListener {
    public:
        virtual ~ParamTextEditorListener() = default;
        virtual void focusChanged(bool focused, int cellIndex) = 0;
        // A key pressed in the cell, before the cell handles it; true when it was used.
        virtual bool cellKeyPressed(const juce::KeyPress& key, int cellIndex) = 0;
    };

    // Font height 16.
    explicit CParamTextEditor(int cellIndex);

    void setListener(ParamTextEditorListener* newListener) noexcept { listener = newListener; }
    int getCellIndex() const noexcept { return cellIndex; }

    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    const int cellIndex;
    ParamTextEditorListener* listener = nullptr;
};

// Name cells: input upper-cased, at most 21 characters (one past the language's 20, as the
// table has always allowed).
class CParamNameInputFilter : public juce::TextEditor::InputFilter {
public:
    static constexpr int maxCharacters = 21;
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};

// Value cells: at most 15 characters of "0123456789.-" and at most six decimals.
class CParamValueInputFilter : public juce::TextEditor::LengthAndCharacterRestriction {
public:
    static constexpr int maxDecimals = 6;
    CParamValueInputFilter();
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};

class CParamComponent : public juce::Component, public CParamTextEditor::ParamTextEditorListener {
public:
    static constexpr int rowCount = 16;
    static constexpr int headerHeight = 26;
    static constexpr int rowHeight = 24;
    enum CellColumn { nameCell = 0, defaultCell = 1, maxCell = 2, minCell = 3, stepCell = 4 };

    // Columns by formula type: with the test step for trading systems (2), without it for
    // indicators and stock selections (0, 1, 20), none for any other type.
    explicit CParamComponent(int formulaType);

    // Empties every cell.
    void clear();
    // Writes the row's cells; nothing for a row past the table.
    void setRow(int row, const ParamRow& values);
    // Appends the filled rows from the top, up to the first row that is not filled; false when
    // any cell after them holds text (a half-filled row, or a row below a gap).
    bool readRows(std::vector<ParamRow>& rows) const;
    bool hasFocusedRow() const noexcept { return rowFocused; }

    int getColumnCount() const noexcept { return columnCount; }
    // The cell of a row and cell column; null when the table has no such cell.
    CParamTextEditor* getCell(int row, int cellColumn) const;

    // A value as the table shows it: no decimals for a whole number, else up to six.
    static juce::String valueAsText(double value);

    void paint(juce::Graphics&) override;
    void resized() override;
    // Greys the focused row's cells and marks the table focused, or turns them white again.
    void focusChanged(bool focused, int cellIndex) override;
    // Tab leaves the table; the arrows walk its cells (see the top).
    bool cellKeyPressed(const juce::KeyPress& key, int cellIndex) override;
    // The keys given to the table go on to the cell that had them last.
    void focusGained(FocusChangeType cause) override;

private:
    int cellsPerRow() const { return columnCount - 1; }
    // The left edges of the used columns, and the table's width as the last edge.
    std::vector<int> columnEdges() const;

    const int formulaType;
    const juce::StringArray headers;
    juce::OwnedArray<CParamTextEditor> cells;
    int columnCount;
    int headerWeight;
    bool rowFocused = false;
    int lastFocusedCell = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CParamComponent)
};
