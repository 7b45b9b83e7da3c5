// A quote table: its cells (CTableModel) and their view (CTableView), filling its bounds. The
// owner gives it columns once, then rebuilds it with clear / appendRow / refresh or replaces a
// row with setRow. Message thread only.
#pragma once

#include <memory>

#include "quotes/table/table_view.h"

class CTableController : public juce::Component {
public:
    // Owners pass 23: visible, resizable, draggable, sortable.
    static constexpr int defaultColumnFlags = 23;

    CTableController(CTableView::Listener* listener, int columnFlagMask);
    ~CTableController() override;

    int setColumns(const std::vector<QuoteColumnDef>& columns);
    // Replaces one row and repaints it.
    void setRow(int row, juce::String* texts, juce::Colour* colours);
    void appendRow(juce::String* texts, juce::Colour* colours, int count);
    void clear(bool refreshNow);
    void refresh();
    // Selects the row alone when the table holds it, scrolling it into view unless told not to.
    void selectRow(int row, bool doNotScroll);
    int getNumRows() const;
    void setColumnFlags(int mask);
    void setRowDragEnabled(bool enabled);
    CTableListBox* getTableListBox() const;
    juce::TableHeaderComponent* getHeader() const;
    CTableView* getTableView() const { return view.get(); }
    CTableModel* getTableModel() const { return model.get(); }
    juce::SparseSet<int> getSelectedRows() const;

    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

private:
    std::shared_ptr<CTableModel> model;
    std::shared_ptr<CTableView> view;
};
