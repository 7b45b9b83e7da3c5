/*
 * Keeps a table of securities in step with a quote model and turns clicks, keys and menu choices
 * on its rows into actions on their codes. Model notifications are posted as messages, and show()
 * later rebuilds the rows, redraws single rows or lays out placeholders. These paths share
 * rowCopy: the fills write it and codeAtRow reads a row's code back from it. setTableType has to
 * run before a fill, because with columnCount at zero no row is built. Header clicks and restored
 * sorts both enter at sortChanged, which reorders the model locally or subscribes anew in the
 * wanted order.
 */
#include "quotes/list/quotation_view_base.h"

#include <algorithm>
#include <cstring>

#include "look/constants/app_constants.h"
#include "frame/security/browsed_list.h"
#include "frame/security/price_decimals.h"
#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "look/widgets/qv_bubble.h"
#include "quotes/list/quote_cells.h"
#include "quotes/model/quotation_title_mgr.h"
#include "quotes/panels/batch_operation_panel.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

constexpr int quotationRowHeight = 26;
constexpr int quotationLabelHeight = 30;
constexpr int quotationGap = 2;
// The keys of the sort a return to the page brings back.
constexpr const char* sortColumnKey = "sortColumn";
constexpr const char* sortForwardsKey = "sortForwards";

// A record needs both a code and a name to get a row. Skipped records make rowCopy shorter than
// the model's rows, so a table row number is not a model row number.
bool shownRecord(const ObjInfo& row) { return row.Code[0] != '\0' && row.CNName[0] != '\0'; }

}  // namespace

CQuotationViewBase::CQuotationViewBase(const juce::String& name, QuoteFeed& feed)
    : BaseComponent(name),
      model(std::make_shared<CQuotationData>(feed)),
      table(std::make_unique<CTableController>(this, CTableController::defaultColumnFlags)),
      stockLabel(std::make_unique<CommonComponent::CTextLabel>(utf8("相关成份股"))) {
    for (const auto& [title, field] : AppConstants::quoteColumnKeys())
        sortableFields[title] = field.toStdString();
    // The model's listener is called on the data module's thread, which posts to the page.
    model_change::prepare(*this);
    model->setListener(this);
    addAndMakeVisible(*table);
    // Added hidden; applyProperties shows it when the layout asks for it.
    addChildComponent(*stockLabel);
}

CQuotationViewBase::~CQuotationViewBase() {
    // Waits for a notification in progress; none comes after.
    model->setListener(nullptr);
    // Drops only the page's share of the model. Another holder may keep it alive, which is why the
    // listener is detached first.
    model.reset();
    table.reset();
    stockLabel.reset();
}

// Columns and titles are read from the same set and must agree by position: column id n has its
// title at columnTitles[n - 1]. Rows already in the table are not refilled here, so a caller that
// changes the set has to refresh afterwards.
int CQuotationViewBase::setTableType(int columnSet) {
    std::vector<QuoteColumnDef> columns;
    CQuotationTitleMgr::getInstance()->getColumnsOfSet(columnSet, columns);
    table->setColumns(columns);
    columnTitles.clear();
    CQuotationTitleMgr::getInstance()->getTitlesOfSet(columnSet, columnTitles);
    columnCount = static_cast<int>(columnTitles.size());
    showSortInHeader();
    return columnCount;
}

void CQuotationViewBase::showSortInHeader() {
    // Column ids start at 1 and 0 stands for no sort, so a sort column beyond the current set
    // clears the arrow.
    const bool inRange = sortColumn > 0 && sortColumn <= columnCount;
    table->getTableView()->showSortOrder(inRange ? sortColumn : 0, sortForwards);
}

void CQuotationViewBase::forgetSort() {
    sortColumn = 0;
    sortForwards = false;
    sortMode = sortNone;
    showSortInHeader();
}

// Looks the sort column's title up in sortableFields. With sortColumn 3 it reads columnTitles[2];
// a title missing from the map is not sortable, and field is then left untouched.
int CQuotationViewBase::getSortField(juce::String& field) {
    if (sortColumn <= 0 || sortColumn > static_cast<int>(columnTitles.size()))
        return sortNone;
    const auto found = sortableFields.find(columnTitles[static_cast<size_t>(sortColumn - 1)]);
    if (found == sortableFields.end())
        return sortNone;
    field = juce::String(found->second);
    // A title that is in the map with an empty field has nothing to ask the server for, so it is
    // sorted locally.
    return field.isNotEmpty() ? sortOnServer : sortLocal;
}

int CQuotationViewBase::firstSelectedRow() const {
    const auto selected = table->getSelectedRows();
    return selected.size() > 0 ? selected[0] : -1;
}

// Goes through the virtual codeAtRow, so a page that overrides it redirects the linkage, the menu
// and the key actions together.
juce::String CQuotationViewBase::selectedCode() {
    juce::String code;
    const int row = firstSelectedRow();
    if (row < 0 || !codeAtRow(row, code))
        return {};
    return code;
}

bool CQuotationViewBase::codeAtRow(int row, juce::String& out) {
    if (row < 0 || row >= static_cast<int>(rowCopy.size()))
        return false;
    out = codeOf(rowCopy[static_cast<size_t>(row)]);
    return true;
}

juce::String CQuotationViewBase::getCode() { return selectedCode(); }

// With 5 rows, row 0 shows 1 when counting up and 5 when counting down; row 4 shows 5 or 1.
int CQuotationViewBase::serialNumber(int row, int rowCount) const {
    return countsDown() ? rowCount - row : row + 1;
}

// ---- notifications: posted to the page itself ---------------------------------------------

void CQuotationViewBase::rowsChanged() { model_change::post(*this, Change::rows); }

void CQuotationViewBase::orderHeld() { rowsChanged(); }

void CQuotationViewBase::quotesChanged(const juce::StringArray& codes) { model_change::postCodes(*this, Change::quote, codes); }

void CQuotationViewBase::quotesRefreshed() { model_change::post(*this, Change::all); }

// The base class sees the message first. One that does not read as a Change is otherwise ignored
// here.
void CQuotationViewBase::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    if (const auto* change = model_change::read<Change>(message))
        show(*change);
}

// While the page is hidden a single flag stands for any number of changes of any kind; nothing
// else need be kept, since the reload reads the model's state at that time. On a visible page, a
// quote change without codes is handled like Change::all.
void CQuotationViewBase::show(const ModelChange<Change>& change) {
    if (!isVisible()) {
        refreshWhenShown = true;
        return;
    }
    if (change.what == Change::rows)
        showFreshRows();
    else if (change.what == Change::quote && !change.codes.isEmpty())
        updateRowsOfCodes(change.codes);
    else
        fillTable();
}

void CQuotationViewBase::visibilityChanged() {
    if (isVisible() && refreshWhenShown) {
        // Cleared before the reload, so each hidden period costs one reload however many changes
        // came in.
        refreshWhenShown = false;
        showFreshRows();
    }
}

void CQuotationViewBase::showFreshRows() {
    // A new order of the rows shown keeps them as they are until its quotes are in.
    if (model->quoteHeldOrder())
        return;
    // Only a local sort is reapplied; a server sort is part of the subscription itself. The range
    // is checked because sortColumn can come from the layout or outlast a change of column set.
    if (sortMode == sortLocal && sortColumn > 0 && sortColumn <= static_cast<int>(columnTitles.size())) {
        const auto& title = columnTitles[static_cast<size_t>(sortColumn - 1)];
        // "序号" reverses whatever it is given: fresh rows stand in their own order, so they are
        // reversed only while the list counts down.
        if (title != utf8("序号") || countsDown())
            sortByTitle(title, sortForwards);
    }
    refresh();
}

// ---- rows and cells -------------------------------------------------------------------------

void CQuotationViewBase::refresh() {
    refillRows();
    // Moves the selection to the top row when default selection is on. Code that wants to place
    // the selection itself calls refillRows instead.
    selectDefaultRow();
}

void CQuotationViewBase::refillRows() {
    table->clear(false);
    std::vector<ObjInfo> rows;
    model->getRows(rows);
    rowCopy.clear();
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(rowCopy), shownRecord);
    // fillRows returns before its own table refresh when there are no rows, so the emptied table
    // is refreshed here.
    if (rowCopy.empty())
        table->refresh();
    else
        fillRows(0, static_cast<int>(rowCopy.size()));
}

void CQuotationViewBase::selectDefaultRow() {
    if (defaultRowSelection && !rowCopy.empty() && table->getNumRows() > 0) {
        table->selectRow(0, false);
        // Called directly so that the linkage for the first row goes out whatever selectRow itself
        // reports. Both arguments are ignored there: the code is read from the table's selection.
        selectionChanged(0, nullptr);
    }
}

// Appends rows and replaces none, so table rows match rowCopy only if the table was cleared and
// the fill starts at row 0. The range is cut to what exists: with 5 records, firstRow 3 and
// rowCount 10 add rows 3 and 4.
void CQuotationViewBase::fillRows(int firstRow, int rowCount) {
    const int size = static_cast<int>(rowCopy.size());
    if (size == 0 || firstRow >= size || columnCount == 0)
        return;
    std::vector<juce::String> texts(static_cast<size_t>(columnCount));
    std::vector<juce::Colour> colours(static_cast<size_t>(columnCount));
    const auto placeholderColour = findColour(colour_ids::quoteCellText);
    for (int i = juce::jmax(0, firstRow); i < juce::jmin(firstRow + rowCount, size); ++i) {
        const auto& row = rowCopy[static_cast<size_t>(i)];
        Dyna quote;
        if (model->getQuote(codeOf(row), quote)) {
            fillCells(quote, i + 1, texts.data(), colours.data(), -1);
        } else {
            // A security without a quote still gets a row, otherwise later rows would slip out of
            // step with rowCopy. It shows what the record alone can give: serial number, code
            // without its first two characters, and name, which relies on the sets starting with
            // those columns.
            std::fill(texts.begin(), texts.end(), CTableModel::placeholder());
            std::fill(colours.begin(), colours.end(), placeholderColour);
            texts[0] = juce::String(serialNumber(i, size));
            if (columnCount > 1)
                texts[1] = codeOf(row).substring(2);
            if (columnCount > 2)
                texts[2] = nameOf(row);
            // The last column carries the full code. It is written last, so in a set of three
            // columns it takes the place of the name.
            texts[static_cast<size_t>(columnCount - 1)] = codeOf(row);
        }
        table->appendRow(texts.data(), colours.data(), columnCount);
    }
    table->refresh();
}

// rowNumber counts from 1, and both arrays must hold at least columnCount entries.
void CQuotationViewBase::fillCells(const Dyna& quote, int rowNumber, juce::String* texts, juce::Colour* colours,
                                   int speedKind) {
    const auto context = cellContextOf(quote, rowNumber, speedKind);
    for (int i = 0; i < columnCount; ++i)
        makeCellIn(columnTitles[static_cast<size_t>(i)], quote, context, texts[i], colours[i]);
}

void CQuotationViewBase::makeCell(const juce::String& title, const Dyna& quote, int rowNumber, juce::String& text,
                                  juce::Colour& colour, int speedKind) {
    makeCellIn(title, quote, cellContextOf(quote, rowNumber, speedKind), text, colour);
}

quote_cells::CellContext CQuotationViewBase::cellContextOf(const Dyna& quote, int rowNumber, int speedKind) {
    quote_cells::CellContext context;
    // rowNumber counts from 1 but serialNumber takes a row from 0. Row number 3 of 10 becomes row
    // 2, shown as 3, or as 10 - 2 = 8 when counting down.
    context.serialNumber = serialNumber(rowNumber - 1, static_cast<int>(rowCopy.size()));
    context.speedKind = speedKind;
    const auto code = utf8Field(quote.Obj, sizeof quote.Obj);
    context.priceDecimals = price_decimals::ofCode(code);
    // Pages that allow batch operations do not colour watch-list members. Elsewhere membership is
    // looked up here once per row and not once per cell.
    context.watchListColour = !isBatchAllowed() && MyStockLocalData::getInstance()->isMyStock(code);
    return context;
}

// An empty title leaves text and colour as the caller set them. A title that quote_cells cannot
// make yields an empty text.
void CQuotationViewBase::makeCellIn(const juce::String& title, const Dyna& quote,
                                    const quote_cells::CellContext& context, juce::String& text, juce::Colour& colour) {
    if (title.isEmpty())
        return;
    quote_cells::CellColour cellColour{colour_ids::tableHeaderTitle, {}};
    if (!quote_cells::makeCell(title, quote, context, text, cellColour)) {
        text = {};
        colour = juce::Colour(0xFFFFC0CBu);
        return;
    }
    // A non-zero id is looked up through the component's look and feel; zero means the cell
    // brought a fixed colour of its own.
    colour = cellColour.colourId != 0 ? findColour(cellColour.colourId) : cellColour.fixed;
}

// Redraws rows in place without sorting again, so a changed value does not move its row.
void CQuotationViewBase::updateRowsOfCodes(const juce::StringArray& codes) {
    if (columnCount == 0)
        return;
    // Quotes are read from the model now, not carried by the message, so a late message still
    // draws current values. Codes for which the model returns no quote are left as drawn.
    for (const auto& [code, quote] : model->getQuotes(codes)) {
        // Matches by code and not by position, because rows may have been reordered since the
        // message was posted. A code that is no longer shown is skipped.
        const auto at = std::find_if(rowCopy.begin(), rowCopy.end(), [&code = code](const ObjInfo& r) { return codeOf(r) == code; });
        if (at == rowCopy.end())
            continue;
        const int row = static_cast<int>(at - rowCopy.begin());
        std::vector<juce::String> texts(static_cast<size_t>(columnCount));
        std::vector<juce::Colour> colours(static_cast<size_t>(columnCount));
        fillCells(quote, row + 1, texts.data(), colours.data(), -1);
        table->setRow(row, texts.data(), colours.data());
    }
}

// Puts placeholders in all cells, serial numbers included. Since rowCopy is rebuilt alongside,
// updateRowsOfCodes can find these rows and fill them when quotes arrive.
void CQuotationViewBase::fillTable() {
    if (table == nullptr)
        return;
    table->clear(false);
    table->refresh();
    std::vector<Dyna> snapshot;
    model->getOrderedQuotes(snapshot);
    rowCopy.clear();
    if (snapshot.empty() || columnCount == 0)
        return;
    std::vector<juce::String> texts(static_cast<size_t>(columnCount), CTableModel::placeholder());
    std::vector<juce::Colour> colours(static_cast<size_t>(columnCount), findColour(colour_ids::quoteCellText));
    for (const auto& quote : snapshot) {
        // An empty code ends the snapshot; entries after it are not looked at.
        if (quote.Obj[0] == '\0')
            break;
        ObjInfo row;
        // Zeroing the record and copying one byte less than each field holds keeps both strings
        // terminated. The quote's fields must be at least as long as the lengths copied.
        std::memset(&row, 0, sizeof(row));
        std::memcpy(row.Code, quote.Obj, sizeof(row.Code) - 1);
        std::memcpy(row.CNName, quote.ZhongWenJianCheng, sizeof(row.CNName) - 1);
        rowCopy.push_back(row);
        table->appendRow(texts.data(), colours.data(), columnCount);
    }
    table->refresh();
    if (defaultRowSelection && table->getNumRows() > 0) {
        table->selectRow(0, false);
        selectionChanged(0, nullptr);
    }
}

// ---- table reactions ------------------------------------------------------------------------

void CQuotationViewBase::visibleRowsChanged(CTableView*, int first, int end) {
    // An end of -1 carries no range, so the model keeps its present window.
    if (end == -1)
        return;
    // The model's rows may hold records the table does not show: its window starts at the
    // model row of the first security on screen.
    int start = first;
    if (first >= 0 && first < static_cast<int>(rowCopy.size())) {
        const int modelRow = model->indexOfCode(codeOf(rowCopy[static_cast<size_t>(first)]));
        if (modelRow >= 0)
            start = modelRow;
    }
    // The window moves but keeps its length: rows 10 to 30 whose first security is model row 12
    // become 12 to 32. If that security is not in the model, the table's own numbers are used.
    model->setVisibleRange(start, start + (end - first));
}

void CQuotationViewBase::selectionChanged(int, CTableView*) {
    const auto code = selectedCode();
    if (code.isNotEmpty())
        sendCodeLinkageMessage(getComponentName(), code, {}, {}, 0);
}

void CQuotationViewBase::cellDoubleClicked(CTableView*) {
    const auto code = selectedCode();
    if (code.isNotEmpty())
        openShownCode(code);
}

// Uses the row the table reports, not the selection.
void CQuotationViewBase::returnKeyPressed(CTableView*, int row) {
    juce::String code;
    if (row >= 0 && codeAtRow(row, code))
        openShownCode(code);
}

void CQuotationViewBase::cellRightClicked(CTableView*) {
    const auto code = selectedCode();
    // Default options open the menu at the mouse position.
    if (code.isNotEmpty())
        popupCodeMenu(code, juce::PopupMenu::Options());
}

bool CQuotationViewBase::openMenuByKeys() {
    const auto code = selectedCode();
    // Without a selected security, a 1 by 1 area at the page's top left corner anchors the
    // background menu, and its answer tells whether the key was used.
    if (code.isEmpty())
        return showBackgroundMenu(menu_keys::beside(*this, getLocalBounds().withSize(1, 1)));
    const auto* rows = table->getTableView()->getTableListBox();
    popupCodeMenu(code, menu_keys::beside(*rows, rows->getRowPosition(firstSelectedRow(), true)));
    return true;
}

void CQuotationViewBase::sortChanged(CTableView*, int columnId, bool forwards) {
    // Stored before getSortField, which reads sortColumn and not the argument.
    sortColumn = columnId;
    sortForwards = forwards;
    // The first forwards sort on column 1 is let pass once, as the rows already stand in that
    // order. Sorting would reverse them. sortMode is left as it was.
    if (columnId == 1 && forwards && skipFirstSort) {
        skipFirstSort = false;
        return;
    }
    juce::String field;
    sortMode = getSortField(field);
    if (sortMode == sortLocal) {
        // The index needs no check of its own: getSortField answers sortLocal only for a column
        // inside columnTitles.
        sortByTitle(columnTitles[static_cast<size_t>(columnId - 1)], forwards);
        refresh();
    } else if (sortMode == sortOnServer) {
        // No refresh here, unlike the local case: the rows on screen stay until the model
        // announces the new order.
        resubscribeOrdered(field, forwards);
    }
}

void CQuotationViewBase::sortByTitle(juce::String title, bool ascending) { model->sortLocally(title, ascending); }

// Subscribes all the model's rows, including records the table leaves out. The direction is
// inverted for the model: ascending true is passed as false.
void CQuotationViewBase::resubscribeOrdered(juce::String field, bool ascending) {
    std::vector<ObjInfo> rows;
    model->getRows(rows);
    std::vector<std::string> codes;
    for (const auto& row : rows)
        codes.push_back(codeBytesOf(row));
    model->subscribeCodesOrdered(codes, field.toStdString(), !ascending);
}

void CQuotationViewBase::openShownCode(const juce::String& code) {
    std::vector<juce::String> codes;
    codes.reserve(rowCopy.size());
    for (const auto& row : rowCopy)
        codes.push_back(codeOf(row));
    // Stored before the page opens, so that the list is in place when the chart comes up.
    browsed_list::remember(std::move(codes));
    openCode(getComponentName(), code);
}

void CQuotationViewBase::openCode(juce::String, const juce::String& code) {
    openMinutePage(getComponentName(), code, 0, {});
}

// Runs the table's scroll handler as if the list had just been scrolled; this method makes no
// subscription itself.
void CQuotationViewBase::connectionReopened() { table->getTableView()->listWasScrolled(); }

// ---- code menu and row actions --------------------------------------------------------------

void CQuotationViewBase::buildCodeMenu(const juce::String& code, juce::PopupMenu& menu, bool withGroupItems) {
    // Item ids are handed out anew for each menu, so entries of the previous one must not survive.
    menuGroups.clear();
    auto* store = MyStockLocalData::getInstance();
    // fillGroupMenu is called for the titles it returns; the menu it fills is thrown away.
    juce::PopupMenu scratch;
    const auto lacking = store->fillGroupMenu(scratch, 0, code, false);
    const auto holding = store->fillGroupMenu(scratch, 0, code, true);
    // Ids follow the position in the list, so the third group to add to gets 102. menuGroups leads
    // from the id back to the group's key, which differs from the shown title only for the default
    // group.
    auto submenu = [this, store](const juce::StringArray& texts, int firstId) {
        juce::PopupMenu sub;
        for (int i = 0; i < texts.size(); ++i) {
            sub.addItem(firstId + i, texts[i]);
            menuGroups[firstId + i] = texts[i] == store->defaultGroupTitle ? store->defaultGroupKey : texts[i];
        }
        return sub;
    };
    if (!lacking.isEmpty())
        menu.addSubMenu(utf8("加入自选\tInsert"), submenu(lacking, menuAddFirst));
    if (!holding.isEmpty())
        menu.addSubMenu(utf8("删除自选\tDelete"), submenu(holding, menuRemoveFirst));
    menu.addItem(menuF10, utf8("个股资料\tF10"));
    if (!withGroupItems)
        return;
    if (isBatchAllowed())
        menu.addItem(menuBatch, utf8("代码批量操作"));
    menu.addItem(menuManageGroups, utf8("管理自选组合"));
}

int CQuotationViewBase::showCodeMenu(const juce::String& code, const juce::PopupMenu::Options& where) {
    if (code.isEmpty())
        return 0;
    juce::PopupMenu menu;
    buildCodeMenu(code, menu);
    return menu.showMenu(where);
}

bool CQuotationViewBase::showBackgroundMenu(const juce::PopupMenu::Options&) { return false; }

// The menu and its result belong together: the ids returned mean something only with the
// menuGroups that buildCodeMenu has just filled.
void CQuotationViewBase::popupCodeMenu(const juce::String& code, const juce::PopupMenu::Options& where) {
    if (code.isNotEmpty())
        handleCodeMenuResult(showCodeMenu(code, where), code);
}

// A dismissed menu gives 0, which matches no branch.
void CQuotationViewBase::handleCodeMenuResult(int id, const juce::String& code) {
    if (id == menuF10) {
        openF10OfSelection();
    } else if (id == menuBatch) {
        // Batch operations take the whole current group, not just the code the menu was opened on.
        std::vector<juce::String> codes;
        MyStockLocalData::getInstance()->copyGroupCodes(currentGroupKey(), codes);
        auto* panel = BatchOperationPanel::getInstance();
        panel->setData(codes, currentGroupKey());
        panel->showDialog();
    } else if (id == menuManageGroups) {
        ChooseBlockPanel::getInstance()->showChooser(this);
    } else if (id / 100 == 1 || id / 100 == 2) {
        // Dividing by 100 tells the submenus apart: 203 / 100 is 2, a removal, and 203 is the
        // fourth group in that list. An id without an entry does nothing.
        const auto group = menuGroups.find(id);
        if (group == menuGroups.end())
            return;
        if (id / 100 == 1)
            addToGroup(code, group->second);
        else
            removeFromGroup(code, group->second);
    }
}

bool CQuotationViewBase::addToGroup(const juce::String& code, const juce::String& groupKey) {
    if (code.isEmpty() || groupKey.isEmpty())
        return false;
    // Only the security itself: a neighbouring code of the table is never added in its place.
    ObjInfo record;
    // Without an exact match the record stays zeroed, and the result of addStock alone decides
    // what happens next.
    std::memset(&record, 0, sizeof(record));
    if (const auto found = security_lookup::findExact(code))
        record = *found;
    const int result = MyStockLocalData::getInstance()->addStock(record, groupKey);
    if (result == WatchListStore::done) {
        QvBubble::showOn(this, utf8("已添加自选股"));
        // Posts a redraw of the row, because its watch-list colour depends on the membership just
        // changed.
        quotesChanged(juce::StringArray(code));
        return true;
    }
    // Only a full group is explained to the user; other failures just return false.
    if (result == WatchListStore::groupFull)
        panel_dialogs::tellGroupFull();
    return false;
}

bool CQuotationViewBase::removeFromGroup(const juce::String& code, const juce::String& groupKey) {
    if (code.isEmpty() || groupKey.isEmpty())
        return false;
    if (MyStockLocalData::getInstance()->removeStock(code, groupKey) != WatchListStore::done)
        return false;
    QvBubble::showOn(this, utf8("已删除自选股"));
    // Asks for a redraw only; the row is not taken out of the table here.
    quotesChanged(juce::StringArray(code));
    return true;
}

bool CQuotationViewBase::openF10OfSelection() {
    const int row = firstSelectedRow();
    juce::String code;
    if (row < 0 || !codeAtRow(row, code))
        return false;
    openF10Page(getComponentName(), code, 0, {});
    return true;
}

// ---- component ------------------------------------------------------------------------------

void CQuotationViewBase::applyProperties(const juce::var& properties) {
    BaseComponent::applyProperties(properties);
    // Sets the column alone. sortMode does not change, so viewState stays void until a sort has
    // really run.
    sortColumn = static_cast<int>(properties.getProperty("sort", 0));
    showStockLabel = static_cast<bool>(properties.getProperty("showStockLabel", false));
    defaultRowSelection = static_cast<bool>(properties.getProperty("defaultRowSelection", true));
    stockLabel->setVisible(showStockLabel);
    // Called directly because showing or hiding the label moves the table even though the page's
    // own size has not changed.
    resized();
}

juce::var CQuotationViewBase::viewState() const {
    if (sortMode == sortNone || sortColumn <= 0 || sortColumn > columnCount)
        return {};
    auto sort = std::make_unique<juce::DynamicObject>();
    sort->setProperty(sortColumnKey, sortColumn);
    sort->setProperty(sortForwardsKey, sortForwards);
    // juce::var takes over the object by reference count, so the unique_ptr must let go of it or
    // it would be deleted twice.
    return sort.release();
}

// A void state yields column 0 and ends here. The column set must already be in place, since the
// column is checked against columnCount.
void CQuotationViewBase::restoreViewState(const juce::var& state) {
    const int column = state.getProperty(sortColumnKey, 0);
    if (column <= 0 || column > columnCount)
        return;
    const bool forwards = state.getProperty(sortForwardsKey, false);
    // A sort by the first column reverses the rows given, and the rows come fresh: forwards they
    // stand as they are (the first forwards sort, which sortChanged lets pass), backwards they are
    // reversed once; the page left had passed that first sort.
    if (column == 1)
        skipFirstSort = forwards;
    sortChanged(table->getTableView(), column, forwards);
    // From here on, a click that sorts column 1 forwards is carried out and not skipped.
    if (column == 1)
        skipFirstSort = false;
    // sortChanged leaves the header alone, so the arrow is drawn separately.
    showSortInHeader();
}

// Colours are resolved while cells are made, so a new skin shows only after the rows are filled
// again.
void CQuotationViewBase::lookAndFeelChanged() { refresh(); }

// True means the key was used up. Insert and Delete report that even when nothing was selected or
// changed.
bool CQuotationViewBase::keyPressed(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
        return selector != nullptr && selector->goBack();
    if (code == juce::KeyPress::F5Key) {
        const int row = firstSelectedRow();
        if (row < 0)
            return false;
        juce::String selected;
        if (codeAtRow(row, selected))
            openShownCode(selected);
        return true;
    }
    // Compares the whole key press, so F10 with a modifier does not match. The other keys are
    // compared by key code alone and match with modifiers too.
    if (key == juce::KeyPress(juce::KeyPress::F10Key))
        return openF10OfSelection();
    if (code == juce::KeyPress::insertKey) {
        addToGroup(selectedCode(), WatchListStore::defaultGroupKey());
        return true;
    }
    if (code == juce::KeyPress::deleteKey) {
        // On a page with batch operations Delete removes from the group shown, elsewhere from the
        // default group.
        removeFromGroup(selectedCode(), isBatchAllowed() ? currentGroupKey() : WatchListStore::defaultGroupKey());
        return true;
    }
    // Navigation keys that reach the page are handed to the table, so they move through the list
    // even when the table does not have the focus.
    for (int passed : {juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::upKey, juce::KeyPress::downKey,
                       juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey, juce::KeyPress::returnKey})
        if (code == passed)
            return table->keyPressed(key);
    return false;
}

void CQuotationViewBase::resized() {
    const int barHeight = selector != nullptr ? CTabBarComponent::barHeight : 0;
    // One row is added for the one cut off at the bottom: 400 pixels without a tab bar give 400 /
    // 26 = 15 whole rows, so the page size is 16.
    model->setPageSize((getHeight() - barHeight) / quotationRowHeight + 1);
    auto area = getLocalBounds();
    if (selector != nullptr) {
        if (selector->getPosition() == CTabBarComponent::bottom)
            selector->setBounds(area.removeFromBottom(barHeight));
        else
            selector->setBounds(area.removeFromTop(barHeight));
        area.removeFromTop(quotationGap);
    }
    // The label takes its strip below a top tab bar; the table gets whatever is left.
    if (showStockLabel) {
        stockLabel->setBounds(area.removeFromTop(quotationLabelHeight));
        area.removeFromTop(quotationGap);
    }
    table->setBounds(area);
}
