// The painting, input and drag-and-drop of a quote table. It paints the rows and cells of its
// model in the skin's colours, flashes a key-column cell whose text changed, reports the rows on
// screen, and forwards clicks, Return, header sorting, selection changes and row drops to its
// listener. Rows can be dragged within the table only while row drag is enabled.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "quotes/model/quotation_title_mgr.h"
#include "quotes/table/table_model.h"

class CTableView;

// The list box: arrow keys wrap from the first row to the last and back, Left and Right scroll
// sideways, Page Up and Page Down move by a page.
class CTableListBox : public juce::TableListBox {
public:
    using juce::TableListBox::TableListBox;
    bool keyPressed(const juce::KeyPress&) override;
};

class CTableView : public juce::Component,
                   public juce::TableListBoxModel,
                   public juce::DragAndDropContainer,
                   public juce::DragAndDropTarget,
                   private juce::MultiTimer {
public:
    static constexpr int rowHeight = 26;
    static constexpr int headerHeight = 26;
    static constexpr int flashTimer = 1;
    static constexpr int flashPeriodMs = 2000;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual int tableQuery(int, int, int) { return 0; }
        virtual void cellClicked(CTableView*) {}
        virtual void cellDoubleClicked(CTableView*) {}
        virtual void cellRightClicked(CTableView*) {}
        virtual void returnKeyPressed(CTableView*, int row) {}
        virtual void backgroundClicked(const juce::MouseEvent&) {}
        // Rows first to end - 1 are on screen.
        virtual void visibleRowsChanged(CTableView*, int first, int end) {}
        virtual void tableNotice(int, int, int) {}
        virtual void sortChanged(CTableView*, int columnId, bool forwards) {}
        // The texts of every row in their new order after a drop.
        virtual void rowsDropped(CTableView*, const juce::StringArray& rowTexts) {}
        virtual void selectionChanged(int lastSelectedRow, CTableView*) {}
    };

    CTableView(Listener* listener, CTableModel* model, int columnFlagMask);
    ~CTableView() override;

    // Appends the columns (ids are 1-based positions); returns the column count.
    int setColumns(const std::vector<QuoteColumnDef>& columns);
    int getColumnJustification(int column) const;
    // Shows the header's sort arrow on the column (0: on none) without telling the listener:
    // the owner ordered the rows itself (a layout's or a linkage's sort).
    void showSortOrder(int columnId, bool forwards);
    void refresh();
    void repaintRow(int row);
    // The row's cell texts joined by ","; empty for a row the cells do not hold whole.
    juce::String getRowText(int row) const;
    void setRowDragEnabled(bool enabled) { rowDragEnabled = enabled; }
    void setColumnFlags(int mask) { columnFlagMask = mask; }
    // A narrow table (a side column's) that cannot show every column whole at its width shows
    // the leading columns that fit whole, sharing the width, and hides the others until there is
    // room for them, instead of scrolling sideways to a column cut by the table's edge.
    void setFitsWholeColumns(bool fit);
    bool fitsWholeColumns() const noexcept { return fitWholeColumns; }
    // A narrow table (a ranking box's) whose columns' base widths do not fit shares its width
    // among them instead of scrolling sideways, the columns ending at its edge: each column gets
    // what its widest text (its title or a cell) needs and the spare width goes to the columns in
    // proportion to their base widths. Where that is too wide, the other columns narrow their
    // texts down to the least scale at which a cell still draws its text whole, then the cells'
    // margins narrow, and only then the yielding column (an id; 0 for none, a name) gives way:
    // down to four characters, then narrowing them, then down to its title, and its texts lose
    // their ends. The widths follow the texts on refresh.
    void setSharesWidth(bool share, int yieldingColumnId);
    bool sharesWidth() const noexcept { return shareWidth; }
    // The least horizontal scale at which a cell draws its text whole, before it cuts it.
    static float leastTextScale();
    // Pixels between a cell's edges and its text: fewer while the columns share a tight width.
    int getCellInset() const noexcept { return cellInset; }
    juce::TableHeaderComponent& getHeader() const { return listBox->getHeader(); }
    CTableListBox* getTableListBox() const { return listBox.get(); }
    int getRowCount() const { return rowCount; }
    int getHoverRow() const { return hoverRow; }

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent&) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    void sortOrderChanged(int columnId, bool forwards) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void listWasScrolled() override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& rows) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails&) override;
    void itemDragMove(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override;

    // juce::Component
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

private:
    void timerCallback(int timerId) override;
    void setHoverRow(int row);
    void moveDraggedRows();
    // Forgets the drag and its drop mark.
    void endDrag();
    float availableWidth() const;
    void layOutColumns();
    void spreadColumns(float available);
    void fitColumns(float available);
    void shareColumns(float available);
    // Column widths, narrower stage by stage, of a table sharing a width too small for its texts.
    std::vector<std::vector<int>> shareStages(int columns) const;
    // The cells' margin once the columns share a tight width.
    int insetFitting(int columns) const;
    // Sets the widths, taking what the header's least widths add from the other columns, so that
    // the columns end within the total.
    void setSharedWidths(std::vector<int> widths, int total);
    // The title's width in the header's font at the scale, with its margins.
    int titleWidth(int columnId, float scale) const;
    // The widest cell text of the column in the cells' font at the scale (of their normal one).
    int widestText(int columnId, float scale) const;
    // The width the column's texts need drawn at the scale, the cells' texts `inset` pixels in
    // from each side: its title or its widest cell.
    int neededWidth(int columnId, float scale, int inset) const;

    static constexpr int wideCellInset = 8;
    static constexpr int narrowCellInset = 3;
    int cellInset = wideCellInset;

    bool rowDragEnabled = false;
    juce::Array<int> draggedRows;
    int dropRow = -1;
    bool dropAbove = false;
    int keyColumn = -1;
    std::vector<int> justifications;
    juce::Array<float> proportions;
    std::unique_ptr<CTableListBox> listBox;
    int columnFlagMask;
    CTableModel* model;
    int rowCount = 0;
    int columnCount = 0;
    juce::Array<float> baseWidths;
    std::vector<juce::String> titles;
    float totalBaseWidth = 0;
    bool fitWholeColumns = false;
    bool shareWidth = false;
    int yieldingColumn = 0;
    // Columns hidden for want of room (not by the user), by id.
    juce::Array<int> droppedColumns;
    Listener* listener;
    int hoverRow = -1;
    // The sort that showSortOrder set, whose notice from the header is not passed on.
    bool quietSortPending = false;
    int quietSortColumn = 0;
    bool quietSortForwards = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CTableView)
};
