/*
 * Joins the cells of a quote table to the view that draws them, so that an owner handles one
 * component. Rows are written to the model, and the view fetches them by index when it paints.
 * Columns have to be set first: the view divides the cell count by the column count and reports no
 * rows while that is zero.
 */
#include "quotes/table/table_controller.h"

CTableController::CTableController(CTableView::Listener* listener, int columnFlagMask)
    : model(std::make_shared<CTableModel>()),
      view(std::make_shared<CTableView>(listener, model.get(), columnFlagMask)) {
    addAndMakeVisible(*view);
}

CTableController::~CTableController() {
    // The view holds a plain pointer to the model, so it is detached and released before the
    // model.
    removeChildComponent(view.get());
    view.reset();
    model.reset();
}

int CTableController::setColumns(const std::vector<QuoteColumnDef>& columns) { return view->setColumns(columns); }

void CTableController::setRow(int row, juce::String* texts, juce::Colour* colours) {
    model->setRow(row, texts, colours);
    view->repaintRow(row);
}

void CTableController::appendRow(juce::String* texts, juce::Colour* colours, int count) {
    // Only the cells grow here; the list box takes up the new rows at the next refresh, one update
    // for the whole batch.
    model->appendRow(texts, colours, count);
}

void CTableController::clear(bool refreshNow) {
    model->clear();
    if (refreshNow)
        refresh();
}

void CTableController::refresh() { view->refresh(); }

void CTableController::selectRow(int row, bool doNotScroll) {
    if (row < 0 || row >= view->getNumRows())
        return;
    view->getTableListBox()->selectRow(row, doNotScroll, true);
}

int CTableController::getNumRows() const { return view->getNumRows(); }

void CTableController::setColumnFlags(int mask) { view->setColumnFlags(mask); }

void CTableController::setRowDragEnabled(bool enabled) { view->setRowDragEnabled(enabled); }

CTableListBox* CTableController::getTableListBox() const { return view->getTableListBox(); }

juce::TableHeaderComponent* CTableController::getHeader() const { return &view->getHeader(); }

juce::SparseSet<int> CTableController::getSelectedRows() const { return view->getTableListBox()->getSelectedRows(); }

bool CTableController::keyPressed(const juce::KeyPress& key) { return view->keyPressed(key); }

void CTableController::resized() { view->setBounds(getLocalBounds()); }
