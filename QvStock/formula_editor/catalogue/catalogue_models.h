// The parts of the function catalogue's lists: the model of the category list, the model of the
// two-column function table, the table header that reports which column the mouse is over, and
// the header's look with its sort arrow. Message thread only.
#pragma once

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula_editor/catalogue/function_catalogue.h"

// Holds the table's rows in display order, so a row number from JUCE is directly an index into
// them. Selection, double-click and sort events go to one listener.
class CTableListBoxDataModel : public juce::TableListBoxModel {
public:
    // JUCE reserves column id 0, so the ids start at 1. The header and its look compare against
    // these same values.
    enum Column { nameColumn = 1, titleColumn = 2 };

    class TableListBoxDataModelListener {
    public:
        virtual ~TableListBoxDataModelListener() = default;
        // Called when the user picks a sort column or direction; the receiver has to call
        // setEntries for the rows to follow.
        virtual void sortChanged(int columnId, bool forwards) = 0;
        // Receives the help text itself, not a row number; it is empty when no row is selected.
        virtual void rowSelected(const juce::String& help) = 0;
        virtual void rowDoubleClicked() = 0;
    };

    // The listener is not owned. It must outlive the model or be replaced by null first.
    void setListener(TableListBoxDataModelListener* newListener) noexcept { listener = newListener; }
    // The rows, sorted by name (as juce::Strings compare) or by the pinyin initials of the title.
    void setEntries(const std::vector<FunctionEntry>& entries, bool byName, bool ascending);
    // Empty outside the list.
    juce::String getName(int row) const;
    juce::String getHelp(int row) const;
    // Returns a copy in the current sort order, so later changes to the model do not affect it.
    std::vector<FunctionEntry> getEntries() const { return rows; }

    int getNumRows() override { return static_cast<int>(rows.size()); }
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged(int lastRowSelected) override;

private:
    std::vector<FunctionEntry> rows;
    TableListBoxDataModelListener* listener = nullptr;
};

// Keeps only the category names, in catalogue order, so a row number is also the position in the
// catalogue last given to setCategories.
class CListBoxDataModel : public juce::ListBoxModel {
public:
    class ListBoxDataModelListener {
    public:
        virtual ~ListBoxDataModelListener() = default;
        // Carries no row; the receiver has to ask the list box which one is selected.
        virtual void categorySelectionChanged() = 0;
    };

    void setListener(ListBoxDataModelListener* newListener) noexcept { listener = newListener; }
    void setCategories(const std::vector<FunctionCategory>& catalogue);

    int getNumRows() override { return static_cast<int>(names.size()); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;

private:
    std::vector<juce::String> names;
    ListBoxDataModelListener* listener = nullptr;
};

// Adds hover reports to JUCE's header. The base class handles each mouse event first, so its own
// behaviour is kept.
class CCustomTableHeaderComponent : public juce::TableHeaderComponent {
public:
    class CustomTableHeaderComponentListener {
    public:
        virtual ~CustomTableHeaderComponentListener() = default;
        // With inside false, columnId is 0 and names no column.
        virtual void hoverChanged(bool inside, int columnId) = 0;
        // Must return the column last passed to hoverChanged, or repeated moves are reported
        // again.
        virtual int getHoveredColumn() = 0;
    };

    explicit CCustomTableHeaderComponent(CustomTableHeaderComponentListener* listener);

    void mouseMove(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

private:
    // 1 left of the first column's right edge, else 2.
    int columnAt(int x) const;

    // Fixed at construction and not owned, so a listener that is not null must outlive the header.
    CustomTableHeaderComponentListener* const listener;
};

// Draws the header from state it asks for at paint time and stores none itself, so a change in
// sort or hover shows only after the header is repainted.
class CLookAndFeelTabListHeader : public juce::LookAndFeel_V3 {
public:
    class LookAndFeelTabListHeaderListener {
    public:
        virtual bool isNameAscending() = 0;
        virtual bool isTitleAscending() = 0;
        // Chooses which of the two directions is used: true takes isNameAscending, false
        // isTitleAscending.
        virtual bool isNameSortColumn() = 0;
        virtual int getHoveredColumn() = 0;

    protected:
        // Protected and not virtual: a listener cannot be deleted through this interface, so its
        // owner must hold it by another type.
        ~LookAndFeelTabListHeaderListener() = default;
    };

    void setListener(LookAndFeelTabListHeaderListener* newListener) noexcept { listener = newListener; }

    void drawTableHeaderBackground(juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn(juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;

private:
    LookAndFeelTabListHeaderListener* listener = nullptr;
};
