/*
 * Shows the blocks a security belongs to on the left and the members of the selected block on the
 * right. A linkage message starts a query for the security; the blocks' arrival fills the left
 * table and selects its first row, which in turn asks the second model for that block's members.
 * The models' notifications are only posted, and handleMessage passes them to show, so the tables
 * change on the message thread. freshMembers carries the difference between a new block and a new
 * order of the same one from the request to the next fill.
 */
#include "quotes/relation/relation_block_component.h"

#include "frame/components/component_messages.h"
#include "frame/security/price_decimals.h"
#include "look/constants/app_constants.h"
#include "look/skin/colour_ids.h"
#include "quotes/list/quote_cells.h"
#include "quotes/model/quotation_title_mgr.h"
#include "quotes/store/my_stock_local_data.h"
#include "quotes/table/table_model.h"
#include "look/text/utf8.h"

namespace {

constexpr int relationBlockColumnSet = 6;
constexpr int memberColumnSet = 7;
constexpr int relationUnsortableColumnFlags = 15;
constexpr int relationLabelHeight = 26;
constexpr float leftShare = 0.39f;

juce::String relationCodeOfQuote(const Dyna& quote) { return utf8Field(quote.Obj, sizeof quote.Obj); }

}  // namespace

CRelationBlockComponent::CRelationBlockComponent(const juce::String& name, BlockFeed& blocks, QuoteFeed& quotes)
    : BaseComponent(name),
      blockModel(std::make_shared<CRelationBlockData>(blocks, quotes)),
      memberModel(std::make_shared<CBlockTopData>(blocks, quotes)) {
    // The models' listeners are called on the data module's thread, which posts to the page.
    model_change::prepare(*this);
    // The tables do not exist yet; a notification arriving now only posts a message and touches
    // none of them.
    blockModel->setListener(this);
    memberModel->setListener(this);
    blocksLabel = std::make_unique<CommonComponent::CTextLabel>(utf8("所属板块"));
    addAndMakeVisible(*blocksLabel);
    blocksTable = std::make_unique<CTableController>(this, CTableController::defaultColumnFlags);
    addAndMakeVisible(*blocksTable);
    blocksTable->setColumnFlags(relationUnsortableColumnFlags);
    blockColumnCount = setColumnSet(*blocksTable, relationBlockColumnSet, blockTitles);
    membersLabel = std::make_unique<CommonComponent::CTextLabel>(utf8("所属板块个股"));
    addAndMakeVisible(*membersLabel);
    membersTable = std::make_unique<CTableController>(this, CTableController::defaultColumnFlags);
    addAndMakeVisible(*membersTable);
    memberColumnCount = setColumnSet(*membersTable, memberColumnSet, memberTitles);
}

CRelationBlockComponent::~CRelationBlockComponent() {
    // Waits for notifications in progress; none comes after.
    blockModel->setListener(nullptr);
    memberModel->setListener(nullptr);
}

// Columns and titles come from the same set, so a title's index is also its cell's index. The
// count returned sizes the text and colour buffers of every row.
int CRelationBlockComponent::setColumnSet(CTableController& table, int columnSet, std::vector<juce::String>& titles) {
    std::vector<QuoteColumnDef> columns;
    CQuotationTitleMgr::getInstance()->getColumnsOfSet(columnSet, columns);
    table.setColumns(columns);
    CQuotationTitleMgr::getInstance()->getTitlesOfSet(columnSet, titles);
    return static_cast<int>(titles.size());
}

// Tells how the column in sortColumn is sorted: 0 by the model here, 1 by the server on the field
// returned, 2 not at all. Column ids start at 1, so column 3 is memberTitles[2]. A title that is
// known but has an empty key is sorted here.
int CRelationBlockComponent::sortFieldOfColumn(juce::String& field) {
    if (sortColumn <= 0 || sortColumn > static_cast<int>(memberTitles.size()))
        return 2;
    const auto& keys = AppConstants::quoteColumnKeys();
    const auto found = keys.find(memberTitles[static_cast<size_t>(sortColumn - 1)]);
    if (found == keys.end())
        return 2;
    field = found->second;
    return field.isNotEmpty() ? 1 : 0;
}

// ---- notifications: posted to the page itself ---------------------------------------------

void CRelationBlockComponent::rowsChanged() { model_change::post(*this, Change::memberRows); }
// Posts the same change as new rows do; show then asks the model whether the order is still held.
void CRelationBlockComponent::orderHeld() { model_change::post(*this, Change::memberRows); }
void CRelationBlockComponent::quotesChanged(const juce::StringArray& codes) {
    model_change::postCodes(*this, Change::memberQuote, codes);
}
void CRelationBlockComponent::relationRowsChanged() { model_change::post(*this, Change::blockRows); }
void CRelationBlockComponent::relationQuotesChanged(const juce::StringArray& codes) {
    model_change::postCodes(*this, Change::blockQuote, codes);
}

void CRelationBlockComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    if (const auto* change = model_change::read<Change>(message)) {
        // A change that arrives while the page is hidden is dropped, not kept for later.
        if (isVisible())
            show(*change);
        return;
    }
    juce::var parsed;
    if (!getLastMessage(parsed) || component_messages::functionNoOf(parsed) != FunctionNo::securityLinkage)
        return;
    const auto code = parsed.getProperty(message_keys::code, {}).toString();
    if (code.isEmpty())
        return;
    // Passed on even when the security is already the current one; only the query below depends on
    // a change.
    sendCodeLinkageMessage(getComponentName(), code, {}, {}, 0);
    if (code != currentCode) {
        blockModel->query(code.toStdString());
        // The query's results come as posted messages, so currentCode is set by the time
        // fillStocksTable looks for it.
        currentCode = code;
    }
}

void CRelationBlockComponent::show(const ModelChange<Change>& change) {
    switch (change.what) {
    case Change::blockRows:
        fillBlocksTable();
        break;
    case Change::memberRows:
        // A new order of the members shown waits for its quotes.
        if (memberModel->quoteHeldOrder())
            return;
        // Fresh members stand in the order (and direction) the header shows.
        if (sortMode == 0 && sortColumn > 0 && sortColumn <= memberColumnCount)
            memberModel->sortLocally(memberTitles[static_cast<size_t>(sortColumn - 1)], sortForwards);
        fillStocksTable();
        break;
    case Change::blockQuote:
        // No codes means that every block is to be updated. The list chosen is a temporary that
        // lives until the loop ends.
        for (const auto& code : change.codes.isEmpty() ? blockCodes() : change.codes)
            updateBlockRow(code);
        break;
    case Change::memberQuote:
        // As with the blocks, an empty list of codes stands for all rows.
        if (change.codes.isEmpty()) {
            for (size_t j = 0; j < memberRows.size(); ++j)
                updateStockRowAt(static_cast<int>(j));
        } else {
            for (const auto& code : change.codes)
                updateStockRow(code);
        }
        break;
    }
}

// ---- tables -------------------------------------------------------------------------------

void CRelationBlockComponent::makeCells(const std::vector<juce::String>& titles, const Dyna& quote, int serialNumber,
                                        juce::String* texts, juce::Colour* colours) {
    // texts and colours must hold at least as many elements as titles, and the caller fills them
    // with defaults first.
    quote_cells::CellContext context;
    context.serialNumber = serialNumber;
    context.priceDecimals = price_decimals::ofCode(utf8Field(quote.Obj, sizeof quote.Obj));
    context.watchListColour = MyStockLocalData::getInstance()->isMyStock(relationCodeOfQuote(quote));
    for (size_t i = 0; i < titles.size(); ++i) {
        quote_cells::CellColour colour{colour_ids::tableHeaderTitle, {}};
        // A title for which no cell is made keeps the colour the caller put there.
        if (!quote_cells::makeCell(titles[i], quote, context, texts[i], colour))
            continue;
        // A colour id of 0 means that the cell brings its own fixed colour; otherwise the colour
        // follows the skin.
        colours[i] = colour.colourId != 0 ? findColour(colour.colourId) : colour.fixed;
    }
}

// Rebuilds the left table with number and name only; the other cells stay placeholders until
// updateBlockRow gets a quote. It ends by selecting the first block, which loads the members.
void CRelationBlockComponent::fillBlocksTable() {
    if (blocksTable == nullptr || blockColumnCount == 0)
        return;
    blocksTable->clear(false);
    std::vector<juce::String> texts(static_cast<size_t>(blockColumnCount));
    std::vector<juce::Colour> colours(static_cast<size_t>(blockColumnCount));
    std::vector<BlockInfo> blocks;
    blockModel->copyBlocks(blocks);
    int number = 0;
    for (const auto& block : blocks) {
        if (block.Code[0] == '\0' || block.Name[0] == '\0')
            continue;
        // The buffers are shared by all rows, so each row starts again from the defaults.
        std::fill(texts.begin(), texts.end(), CTableModel::placeholder());
        std::fill(colours.begin(), colours.end(), findColour(colour_ids::quoteCellText));
        texts[0] = juce::String(++number);
        if (blockColumnCount > 1)
            texts[1] = utf8Field(block.Name, sizeof block.Name);
        blocksTable->appendRow(texts.data(), colours.data(), blockColumnCount);
    }
    blocksTable->refresh();
    if (blocksTable->getNumRows() > 0) {
        {
            // Makes selectionChanged return at once if selectRow reports the selection. The call
            // below then loads the members exactly once, whether or not it was reported.
            const juce::ScopedValueSetter<bool> itself(selectingBlock, true);
            blocksTable->selectRow(0, false);
        }
        // Outside the scope above, because selectionChanged does nothing while selectingBlock is
        // set.
        selectionChanged(0, blocksTable->getTableView());
    }
}

void CRelationBlockComponent::fillStocksTable() {
    if (membersTable == nullptr || memberColumnCount == 0)
        return;
    const auto selected = membersTable->getSelectedRows();
    // Read before memberRows is cleared, since memberCodeAtRow looks the row up there. For a new
    // block the old selection has no meaning, and nothing is kept.
    const juce::String kept = freshMembers || selected.isEmpty() ? juce::String() : memberCodeAtRow(selected[0]);
    membersTable->clear(false);
    std::vector<juce::String> texts(static_cast<size_t>(memberColumnCount));
    std::vector<juce::Colour> colours(static_cast<size_t>(memberColumnCount));
    std::vector<ObjInfo> rows;
    memberModel->getRows(rows);
    memberRows.clear();
    // Only members with both code and name are kept, and the table is filled from this list, so
    // table row j is memberRows[j]. memberCodeAtRow and updateStockRowAt depend on that.
    for (const auto& row : rows)
        if (row.Code[0] != '\0' && row.CNName[0] != '\0')
            memberRows.push_back(row);
    const int count = static_cast<int>(memberRows.size());
    for (int j = 0; j < count; ++j) {
        const auto& row = memberRows[static_cast<size_t>(j)];
        // Counting down, five members are numbered 5 to 1 from the top; otherwise 1 to 5.
        const int serialNumber = membersCountDown() ? count - j : j + 1;
        std::fill(texts.begin(), texts.end(), CTableModel::placeholder());
        std::fill(colours.begin(), colours.end(), findColour(colour_ids::quoteCellText));
        // The members come again with every change of the server's order: the quotes already
        // known stay on their rows until the next ones come.
        Dyna quote;
        if (memberModel->getQuote(codeOf(row), quote)) {
            makeCells(memberTitles, quote, serialNumber, texts.data(), colours.data());
        } else {
            texts[0] = juce::String(serialNumber);
            // Leaves out the first two characters of the code: eight characters show as the last
            // six.
            if (memberColumnCount > 1)
                texts[1] = codeOf(row).substring(2);
            if (memberColumnCount > 2)
                texts[2] = nameOf(row);
        }
        membersTable->appendRow(texts.data(), colours.data(), memberColumnCount);
    }
    membersTable->refresh();
    // A new block selects the linked security; the same block again (a new order, a sort)
    // keeps the member the user is on, where it now stands, without scrolling.
    const bool fresh = freshMembers;
    // An empty fill does not use up the mark: the first fill that has members still counts as the
    // new block's.
    freshMembers = freshMembers && count == 0;
    const juce::String wanted = fresh ? currentCode : kept;
    for (int j = 0; j < count && wanted.isNotEmpty(); ++j)
        if (codeOf(memberRows[static_cast<size_t>(j)]) == wanted) {
            membersTable->selectRow(j, !fresh);
            return;
        }
    // The member that was selected is gone. A row number still selected would now stand for
    // another security.
    if (!fresh)
        membersTable->getTableView()->getTableListBox()->deselectAllRows();
}

// Replaces a single row without rebuilding the table. The quote can be handled while the table has
// fewer rows than the model has blocks, hence the check against the row count.
void CRelationBlockComponent::updateBlockRow(const juce::String& code) {
    const int index = blockModel->indexOfBlockCode(code);
    Dyna quote;
    if (index < 0 || !blockModel->getBlockQuote(code, quote) || index >= blocksTable->getNumRows())
        return;
    std::vector<juce::String> texts(static_cast<size_t>(blockColumnCount), CTableModel::placeholder());
    std::vector<juce::Colour> colours(static_cast<size_t>(blockColumnCount), findColour(colour_ids::quoteCellText));
    makeCells(blockTitles, quote, index + 1, texts.data(), colours.data());
    blocksTable->setRow(index, texts.data(), colours.data());
}

juce::StringArray CRelationBlockComponent::blockCodes() {
    std::vector<BlockInfo> blocks;
    blockModel->copyBlocks(blocks);
    juce::StringArray codes;
    for (const auto& block : blocks)
        codes.add(utf8Field(block.Code, sizeof block.Code));
    return codes;
}

// Searches from the end, so of two rows with the same code the lower one is updated. The decrement
// in the condition lets the unsigned index reach 0 and stop; an empty list is never entered.
void CRelationBlockComponent::updateStockRow(const juce::String& code) {
    for (size_t j = memberRows.size(); j-- > 0;)
        if (codeOf(memberRows[j]) == code) {
            updateStockRowAt(static_cast<int>(j));
            return;
        }
}

// The index must be a valid one of memberRows. Without a quote the row keeps what it shows.
void CRelationBlockComponent::updateStockRowAt(int index) {
    Dyna quote;
    if (!memberModel->getQuote(codeOf(memberRows[static_cast<size_t>(index)]), quote))
        return;
    const int rowCount = membersTable->getNumRows();
    std::vector<juce::String> texts(static_cast<size_t>(memberColumnCount), CTableModel::placeholder());
    std::vector<juce::Colour> colours(static_cast<size_t>(memberColumnCount), findColour(colour_ids::quoteCellText));
    // Must number as fillStocksTable does: in a table of five rows, row 1 is 4 when counting down
    // and 2 otherwise.
    makeCells(memberTitles, quote, membersCountDown() ? rowCount - index : index + 1, texts.data(), colours.data());
    membersTable->setRow(index, texts.data(), colours.data());
}

// ---- table reactions ------------------------------------------------------------------------

void CRelationBlockComponent::selectionChanged(int row, CTableView* view) {
    // Only the blocks table leads to a new request; selecting a member changes nothing here.
    if (view != blocksTable->getTableView() || selectingBlock)
        return;
    BlockInfo block;
    if (!blockModel->getBlock(row, block))
        return;
    // Set before the request, so that the next fill selects the linked security instead of keeping
    // the old member.
    freshMembers = true;
    // A newly selected block is asked for by this field; true is what resubscribeStocksOrdered
    // passes for a backwards sort.
    memberModel->showBlock(utf8Field(block.BlockPath, sizeof block.BlockPath), "ZhangFu", true);
}

void CRelationBlockComponent::visibleRowsChanged(CTableView* view, int first, int end) {
    // Neither an empty range at the top nor an end of -1 describes visible rows, so the models
    // keep their last range.
    if ((first == 0 && end == 0) || end == -1)
        return;
    if (view == blocksTable->getTableView())
        blockModel->setBlockVisibleRange(first, end);
    else if (view == membersTable->getTableView())
        memberModel->setVisibleRange(first, end);
}

void CRelationBlockComponent::sortChanged(CTableView* view, int columnId, bool forwards) {
    if (view != membersTable->getTableView())
        return;
    // Recorded even when the sort is skipped below; sortFieldOfColumn and later fills read the
    // column from here.
    sortColumn = columnId;
    sortForwards = forwards;
    // Swallows one forward sort on the first column, the first that is reported; sortMode stays as
    // it was. Later ones go through.
    if (columnId == 1 && forwards && skipFirstSort) {
        skipFirstSort = false;
        return;
    }
    juce::String field;
    sortMode = sortFieldOfColumn(field);
    // Mode 0 is returned only for a column within memberTitles, so the index below is valid. Mode
    // 2 leaves the rows as they are.
    if (sortMode == 0) {
        memberModel->sortLocally(memberTitles[static_cast<size_t>(columnId - 1)], forwards);
        fillStocksTable();
    } else if (sortMode == 1) {
        resubscribeStocksOrdered(field, forwards);
    }
}

// Asks for the selected block again in another order. freshMembers is left alone here, so the fill
// that follows keeps the user's member. Without a selected block nothing is requested.
void CRelationBlockComponent::resubscribeStocksOrdered(const juce::String& field, bool forwards) {
    const auto selected = blocksTable->getSelectedRows();
    BlockInfo block;
    if (selected.isEmpty() || !blockModel->getBlock(selected[0], block))
        return;
    memberModel->showBlock(utf8Field(block.BlockPath, sizeof block.BlockPath), field, !forwards);
}

// Gives an empty string for a row outside memberRows, which the callers take as nothing to open or
// keep.
juce::String CRelationBlockComponent::memberCodeAtRow(int row) {
    ObjInfo member;
    if (row < 0 || row >= static_cast<int>(memberRows.size()))
        return {};
    member = memberRows[static_cast<size_t>(row)];
    return codeOf(member);
}

// Opens the intraday chart of the block or the member in the row; every view other than the blocks
// table counts as the members table.
void CRelationBlockComponent::returnKeyPressed(CTableView* view, int row) {
    if (row < 0)
        return;
    juce::String code;
    if (view == blocksTable->getTableView()) {
        BlockInfo block;
        if (blockModel->getBlock(row, block))
            code = utf8Field(block.Code, sizeof block.Code);
    } else {
        code = memberCodeAtRow(row);
    }
    if (code.isNotEmpty())
        openMinutePage(getComponentName(), code, 0, {});
}

// Handled as Return on the first selected row; with nothing selected it does nothing.
void CRelationBlockComponent::cellDoubleClicked(CTableView* view) {
    auto* table = view == blocksTable->getTableView() ? blocksTable.get() : membersTable.get();
    const auto selected = table->getSelectedRows();
    if (!selected.isEmpty())
        returnKeyPressed(view, selected[0]);
}

bool CRelationBlockComponent::keyPressed(const juce::KeyPress& key) {
    const int keyCode = key.getKeyCode();
    // F5 is compared by key code alone and so works with modifiers too. F10 is compared as a whole
    // key press, so Shift+F10 goes to the base class.
    if (keyCode != juce::KeyPress::F5Key && key != juce::KeyPress(juce::KeyPress::F10Key))
        return juce::Component::keyPressed(key);
    const auto selected = membersTable->getSelectedRows();
    // Returning false lets the parent component handle the key when no member is selected.
    if (selected.isEmpty())
        return false;
    const auto code = memberCodeAtRow(selected[0]);
    if (code.isNotEmpty()) {
        if (keyCode == juce::KeyPress::F5Key)
            openMinutePage(getComponentName(), code, 0, {});
        else
            openF10Page(getComponentName(), code, 0, {});
    }
    return true;
}

void CRelationBlockComponent::lookAndFeelChanged() { blockModel->query(currentCode.toStdString()); }

// Queries directly: handleMessage would ignore the code, as it is already the current one.
void CRelationBlockComponent::connectionReopened() { blockModel->query(currentCode.toStdString()); }

void CRelationBlockComponent::resized() {
    auto area = getLocalBounds();
    // The fraction is cut off: a width of 1001 gives 390 on the left, one pixel between and 610 on
    // the right.
    auto left = area.removeFromLeft(static_cast<int>(static_cast<float>(getWidth()) * leftShare));
    blocksLabel->setBounds(left.removeFromTop(relationLabelHeight));
    blocksTable->setBounds(left);
    area.removeFromLeft(1);
    membersLabel->setBounds(area.removeFromTop(relationLabelHeight));
    membersTable->setBounds(area);
    // Every row the tables can show gets its quotes.
    blockModel->setPageSize(blocksTable->getHeight() / CTableView::rowHeight + 1);
    // The extra row covers one that is only partly visible: were a row 20 pixels high, a height of
    // 105 would give 5 + 1 = 6. It reads the height set above, so it must follow setBounds.
    memberModel->setPageSize(membersTable->getHeight() / CTableView::rowHeight + 1);
}
