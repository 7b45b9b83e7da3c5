// The base of the quote list pages (watch list, block lists, rankings, recently viewed, stock
// lists): one quote table and one quote model. It takes its columns from a catalogue set, fills
// the rows from the model, keeps the model's subscription on the rows in view, sorts by column
// title (locally or on the server), offers the code menu, opens and links securities, and moves
// every model notification onto the message thread as a typed message to itself.
//
// Every row action (clicks, Return, F5, F10, Insert, Delete, the code menu, the linkage) acts on
// the security the table row shows: the page keeps the records of the rows it shows, in table
// order, and quotes land on the row of their code. A rows change that reaches a hidden page is
// shown when the page is shown again.
//
// Message thread only, apart from the three model notifications, which only post a message.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data_rules/model_change.h"
#include "frame/components/base_component.h"
#include "frame/components/component_messages.h"
#include "look/desktop/menu_keys.h"
#include "quotes/list/quote_cells.h"
#include "quotes/model/quote_data.h"
#include "quotes/panels/choose_block_panel.h"
#include "quotes/table/table_controller.h"
#include "quotes/widgets/common_component.h"

class CQuotationViewBase : public BaseComponent,
                           public CQuotationData::Listener,
                           public CTableView::Listener,
                           public ChooseBlockPanel::CListener,
                           public MenuByKeys {
public:
    // Sort modes.
    static constexpr int sortLocal = 0;
    static constexpr int sortOnServer = 1;
    static constexpr int sortNone = 2;

    // Items of the code menu: F10, batch operations, manage groups; groups to add to from 100,
    // to remove from from 200.
    static constexpr int menuF10 = 3;
    static constexpr int menuBatch = 4;
    static constexpr int menuManageGroups = 5;
    static constexpr int menuAddFirst = 100;
    static constexpr int menuRemoveFirst = 200;

    explicit CQuotationViewBase(const juce::String& name, QuoteFeed& feed = QuoteFeed::dataModule());
    ~CQuotationViewBase() override;

    // Rebuilds the table rows from the model.
    void refresh() override;
    // Redraws the cells of the rows that show the codes.
    void updateRowsOfCodes(const juce::StringArray& codes);
    // The code of a table row; false for a row the table does not show.
    virtual bool codeAtRow(int row, juce::String& out);
    // Shows the code menu where the options place it; the chosen item id, 0 when dismissed.
    virtual int showCodeMenu(const juce::String& code, const juce::PopupMenu::Options& where);
    // Shows the menu of the table's empty space where the options place it and acts on the
    // choice; false for a page without one (here).
    virtual bool showBackgroundMenu(const juce::PopupMenu::Options& where);
    // The watch-list group the page shows; empty here.
    virtual juce::String currentGroupKey() { return {}; }
    virtual void sortByTitle(juce::String title, bool ascending);
    virtual void resubscribeOrdered(juce::String field, bool ascending);
    virtual void openCode(juce::String sender, const juce::String& code);
    // Opens the code's chart (openCode) from the list as it is shown: its rows in their order
    // become the list that the chart's PageUp and PageDown walk.
    void openShownCode(const juce::String& code);
    // Whether code batch operations are offered; false here.
    virtual bool isBatchAllowed() { return false; }

    // Columns of a catalogue set; returns their count.
    int setTableType(int columnSet);
    // The header's arrow on the sort column (none without one), for a sort the page set itself.
    void showSortInHeader();
    // Drops the sort and its arrow: the rows stand in the order they were given (the user
    // dragged them into an order of their own).
    void forgetSort();
    // 2 without a sortable column; else writes its field and answers 1 (server) or 0 (local).
    int getSortField(juce::String& field);
    juce::String selectedCode();
    void fillRows(int firstRow, int rowCount);
    void fillCells(const Dyna& quote, int rowNumber, juce::String* texts, juce::Colour* colours, int speedKind);
    // One cell alone; fillCells reads the row's code, decimals and watch-list mark once for all
    // its cells.
    void makeCell(const juce::String& title, const Dyna& quote, int rowNumber, juce::String& text,
                  juce::Colour& colour, int speedKind);
    // Rebuilds the table as placeholder rows, one per record of the ordered snapshot.
    void fillTable();
    // Builds the code menu: submenus of the groups to add to and remove from, F10, then, with
    // the group items, batch operations when allowed and manage groups.
    void buildCodeMenu(const juce::String& code, juce::PopupMenu& menu, bool withGroupItems = true);
    void popupCodeMenu(const juce::String& code, const juce::PopupMenu::Options& where);
    void handleCodeMenuResult(int id, const juce::String& code);
    bool addToGroup(const juce::String& code, const juce::String& groupKey);
    bool removeFromGroup(const juce::String& code, const juce::String& groupKey);
    bool openF10OfSelection();

    CQuotationData& getModel() { return *model; }
    CTableController& getTable() { return *table; }
    const std::vector<juce::String>& getColumnTitles() const noexcept { return columnTitles; }
    int getSortMode() const noexcept { return sortMode; }
    int getSortColumn() const noexcept { return sortColumn; }
    bool getSortForwards() const noexcept { return sortForwards; }
    // The serial numbers count down: the list stands in reverse of its first column's order.
    bool countsDown() const noexcept { return sortColumn == 1 && !sortForwards; }

    // BaseComponent
    void applyProperties(const juce::var& properties) override;
    juce::String getCode() override;
    void connectionReopened() override;
    void handleMessage(const juce::Message&) override;
    // The sort the user chose (its column and direction), for a return to the page; void while
    // the rows stand in the order they were given.
    juce::var viewState() const override;
    // Sorts the rows again as viewState said, arrow included; a column the page does not have
    // changes nothing.
    void restoreViewState(const juce::var& state) override;
    void lookAndFeelChanged() override;
    bool keyPressed(const juce::KeyPress&) override;
    // The code menu beside the selected row; without one, the menu of the empty space.
    bool openMenuByKeys() override;
    void resized() override;
    void visibilityChanged() override;

    // CQuotationData::Listener (on the data module's thread: they only post)
    void rowsChanged() override;
    // Posted as rowsChanged: the page asks for the held order's quotes before it shows rows.
    void orderHeld() override;
    void quotesChanged(const juce::StringArray& codes) override;
    void quotesRefreshed() override;

    // CTableView::Listener
    void cellDoubleClicked(CTableView*) override;
    void cellRightClicked(CTableView*) override;
    void returnKeyPressed(CTableView*, int row) override;
    void visibleRowsChanged(CTableView*, int first, int end) override;
    void sortChanged(CTableView*, int columnId, bool forwards) override;
    void selectionChanged(int lastSelectedRow, CTableView*) override;

protected:
    // The row number shown in "序号" for a 0-based table row.
    int serialNumber(int row, int rowCount) const;
    // Reapplies the local order to fresh rows and shows them.
    void showFreshRows();
    // Rebuilds the table rows from the model; the selection is left to the caller.
    void refillRows();
    // With default row selection on, selects the first row (scrolled into view) and links it.
    void selectDefaultRow();

    std::shared_ptr<CQuotationData> model;
    std::unique_ptr<CTableController> table;
    int columnCount = 0;
    int sortColumn = 0;
    bool sortForwards = false;
    bool skipFirstSort = true;
    std::vector<juce::String> columnTitles;
    bool defaultRowSelection = true;
    int sortMode = sortNone;
    bool showStockLabel = false;
    std::unique_ptr<CommonComponent::CTextLabel> stockLabel;
    std::map<int, juce::String> menuGroups;
    std::map<juce::String, std::string> sortableFields;
    // The records of the rows the table shows, in table order.
    std::vector<ObjInfo> rowCopy;
    // A rows change or quote reached the page while hidden: shown again when it is shown.
    bool refreshWhenShown = false;

    // What a model notification, posted by the page to itself, says changed.
    enum class Change { rows, quote, all };

private:
    void show(const ModelChange<Change>& change);
    int firstSelectedRow() const;
    quote_cells::CellContext cellContextOf(const Dyna& quote, int rowNumber, int speedKind);
    void makeCellIn(const juce::String& title, const Dyna& quote, const quote_cells::CellContext& context,
                    juce::String& text, juce::Colour& colour);

    JUCE_DECLARE_NON_COPYABLE(CQuotationViewBase)
};
