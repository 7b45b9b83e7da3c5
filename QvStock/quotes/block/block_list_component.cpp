/*
 * Shows the members of a block path as a numbered list of names and tells other components which
 * one is selected. A path arrives from the page properties or a linkage message, is kept in
 * shownPath and goes through subscribe() to the block model; the rows come back in refresh(),
 * which fills the table and rowCopy together and then restores the selection. The selection is
 * remembered by name, because a row index loses its meaning once the order changes.
 */
#include "quotes/block/block_list_component.h"

#include "look/skin/colour_ids.h"
#include "quotes/model/page_block.h"
#include "look/text/utf8.h"

namespace {

constexpr int blockListColumnSet = 1;
// The name under which the page tells others its selected block.
constexpr const char* linkingName = "BlockList";
// Type linkage of a minute chart opened on a block.
constexpr int blockTypeLinkage = 3;

// Joins two paths into one request, which is why pathOfBlock() has to find out which of them a
// member belongs to.
juce::String bothBlockCategories() {
    return utf8("股票/zov自定义/行业板块 or block=股票/zov自定义/热门概念");
}

}  // namespace

CBlockListComponent::CBlockListComponent(const juce::String& name, BlockFeed& blocks, QuoteFeed& quotes)
    : CQuotationViewBase(name, quotes) {
    // The base's model is detached from the page before being replaced by the block model.
    // blockData borrows the new object, which model owns, so it is valid only as long as model is
    // not replaced again.
    model->setListener(nullptr);
    auto members = std::make_shared<CBlockTopData>(blocks, quotes);
    blockData = members.get();
    model = std::move(members);
    model->setListener(this);
    setTableType(blockListColumnSet);
    setSize(1000, 700);
}

void CBlockListComponent::subscribe(const juce::String& path) {
    if (path.isEmpty())
        return;
    juce::String field;
    // When no sort field is given, showBlock() asks for the members once instead of keeping them
    // ordered.
    getSortField(field);
    blockData->showBlock(path, field, !sortForwards);
}

juce::String CBlockListComponent::pathOfBlock(const ObjInfo& block) const {
    // A block of two joined paths ("A or block=B") lies in one of them: its own path says which.
    const auto own = model->getBlockPathOfCode(codeOf(block));
    return own.isNotEmpty() ? own : shownPath + "/" + nameOf(block);
}

void CBlockListComponent::applyProperties(const juce::var& properties) {
    CQuotationViewBase::applyProperties(properties);
    // The page offers no tabs: a tab bar the layout asks for would stand empty over the table.
    if (selector != nullptr) {
        removeChildComponent(selector.get());
        selector.reset();
        resized();
    }
    shownPath = pageBlockOr(properties, bothBlockCategories());
    subscribe(shownPath);
}

void CBlockListComponent::handleMessage(const juce::Message& message) {
    CQuotationViewBase::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed) || component_messages::functionNoOf(parsed) != FunctionNo::securityLinkage)
        return;
    const auto path = parsed.getProperty(message_keys::blockPath, {}).toString();
    // A linkage of a security alone (no block) leaves the block on screen.
    if (path.isEmpty() || path == lastLinkedPath)
        return;
    // The path on screen is the one the selection, a double click and a reconnection speak of.
    shownPath = path;
    subscribe(path);
    lastLinkedPath = path;
}

void CBlockListComponent::refresh() {
    table->clear(false);
    std::vector<ObjInfo> rows;
    model->getRows(rows);
    rowCopy.clear();
    for (const auto& row : rows) {
        // The first row without a code ends the list. Table row i must stay rowCopy[i], since
        // selection and opening use the table's index on rowCopy.
        if (row.Code[0] == '\0')
            break;
        rowCopy.push_back(row);
    }
    if (columnCount > 0) {
        std::vector<juce::String> texts(static_cast<size_t>(columnCount));
        std::vector<juce::Colour> colours(static_cast<size_t>(columnCount));
        const int count = static_cast<int>(rowCopy.size());
        for (int j = 0; j < count; ++j) {
            std::fill(texts.begin(), texts.end(), CTableModel::placeholder());
            std::fill(colours.begin(), colours.end(), findColour(colour_ids::quoteCellText));
            // Numbers run backwards when column 1 is sorted forwards: five rows then read 5, 4, 3,
            // 2, 1, otherwise 1 to 5.
            texts[0] = juce::String(sortColumn == 1 && sortForwards ? count - j : j + 1);
            if (columnCount > 1)
                texts[1] = nameOf(rowCopy[static_cast<size_t>(j)]);
            table->appendRow(texts.data(), colours.data(), columnCount);
        }
    }
    table->refresh();
    restoreSelection();
}

void CBlockListComponent::restoreSelection() {
    // With no rows yet, the remembered name and reselectAfterOrdering both stay set for the next
    // refill.
    if (rowCopy.empty())
        return;
    // Row 0 is the fallback when no name is remembered or the named block is no longer listed.
    int row = 0;
    for (size_t i = 0; i < rowCopy.size(); ++i)
        if (selectedName.isNotEmpty() && nameOf(rowCopy[i]) == selectedName) {
            row = static_cast<int>(i);
            break;
        }
    {
        // Makes selectionChanged() ignore a callback from selectRow(). The inner braces end this
        // before the explicit call below, which has to get through.
        const juce::ScopedValueSetter<bool> itself(selectingItself, true);
        table->selectRow(row, reselectAfterOrdering);
    }
    // After a reordering the same block is still meant, so no linkage is sent again; the table
    // scrolls to the top of the new order instead.
    if (reselectAfterOrdering) {
        reselectAfterOrdering = false;
        table->getTableListBox()->scrollToEnsureRowIsOnscreen(0);
        return;
    }
    selectionChanged(row, nullptr);
}

void CBlockListComponent::resubscribeOrdered(juce::String field, bool ascending) {
    blockData->showBlock(shownPath, field, !ascending);
    // Stays set until restoreSelection() next finds rows.
    reselectAfterOrdering = true;
}

void CBlockListComponent::connectionReopened() { subscribe(shownPath); }

void CBlockListComponent::selectionChanged(int, CTableView*) {
    if (selectingItself)
        return;
    const auto selected = table->getSelectedRows();
    // The index is checked against rowCopy because the table reports it. Pages registered under
    // another name neither send the linkage nor remember the block here.
    if (selected.isEmpty() || selected[0] >= static_cast<int>(rowCopy.size()) || getComponentName() != linkingName)
        return;
    const auto& row = rowCopy[static_cast<size_t>(selected[0])];
    sendCodeLinkageMessage(getComponentName(), codeOf(row), pathOfBlock(row), {}, 0);
    selectedName = nameOf(row);
}

juce::var CBlockListComponent::viewState() const {
    return selectedName.isNotEmpty() ? juce::var(selectedName) : juce::var();
}

void CBlockListComponent::restoreViewState(const juce::var& state) {
    // A void state gives an empty name, which selects the first row. If the rows are not there
    // yet, the next refresh() looks for the name.
    selectedName = state.toString();
    restoreSelection();
}

void CBlockListComponent::openBlockAtRow(int row) {
    if (row < 0 || row >= static_cast<int>(rowCopy.size()))
        return;
    const auto& block = rowCopy[static_cast<size_t>(row)];
    openMinutePage(getComponentName(), codeOf(block), blockTypeLinkage, pathOfBlock(block));
    // Remembered here too, because selectionChanged() skips this on pages not named linkingName.
    selectedName = nameOf(block);
}

void CBlockListComponent::cellDoubleClicked(CTableView*) {
    const auto selected = table->getSelectedRows();
    if (!selected.isEmpty())
        openBlockAtRow(selected[0]);
}

void CBlockListComponent::returnKeyPressed(CTableView*, int row) { openBlockAtRow(row); }
