/*
 * Shows the index quotes of the industry or concept blocks in a table with a tab for each.
 * Choosing a tab changes the model's subscription; a reply calls blockIndexChanged() on the
 * response thread, and refresh() then copies the quotes and rebuilds the rows. shownTab keeps the
 * choice so that a reconnection can subscribe it again.
 */
#include "quotes/block/block_top_list.h"

#include "look/text/utf8.h"
#include "look/skin/colour_ids.h"

namespace {
constexpr int topListBlockColumnSet = 4;
constexpr int topListUnsortableColumnFlags = 15;
}  // namespace

BlockTopListComponnet::BlockTopListComponnet(const juce::String& name, BlockFeed& blocks, QuoteFeed& quotes)
    : CQuotationViewBase(name, quotes), blockModel(std::make_shared<CBlockTopData>(blocks, quotes)) {
    table->setColumnFlags(topListUnsortableColumnFlags);
    setTableType(topListBlockColumnSet);
    // It stands in a side column narrower than its columns.
    table->getTableView()->setFitsWholeColumns(true);
    // The listener is set before the first subscription, so its first reply is not missed.
    blockModel->setBlockListener(this);
    blockModel->subscribeBlockIndex(CBlockTopData::industryTab);
}

// Returns only after a callback in progress has finished, so none reaches a destroyed component.
BlockTopListComponnet::~BlockTopListComponnet() { blockModel->setBlockListener(nullptr); }

void BlockTopListComponnet::getTabNames(std::vector<juce::String>& names, juce::String& selectedName) {
    names = {utf8("行业"), utf8("概念")};
    selectedName = names.front();
}

void BlockTopListComponnet::tabSelected(CTabBarComponent*, int index, juce::String) {
    if (index < 0)
        return;
    // Tab positions start at 0 and the model's tabs at 1, so position 0 is industryTab and 1 is
    // conceptTab. This relies on the order of the names in getTabNames().
    shownTab = index + 1;
    blockModel->subscribeBlockIndex(shownTab);
}

void BlockTopListComponnet::connectionReopened() { blockModel->subscribeBlockIndex(shownTab); }

// Called with the model's index and code-list locks held; reading the quotes or codes directly
// from here would deadlock.
void BlockTopListComponnet::blockIndexChanged() { rowsChanged(); }

void BlockTopListComponnet::refresh() {
    // Emptying and refreshing the table first means that a return without quotes leaves no old
    // rows on screen.
    table->clear(false);
    table->refresh();
    std::vector<Dyna> quotes;
    blockModel->getIndexQuotes(quotes);
    if (quotes.empty() || columnCount == 0)
        return;
    std::vector<juce::String> texts(static_cast<size_t>(columnCount));
    std::vector<juce::Colour> colours(static_cast<size_t>(columnCount));
    for (size_t j = 0; j < quotes.size() && quotes[j].Obj[0] != '\0'; ++j) {
        std::fill(texts.begin(), texts.end(), CTableModel::placeholder());
        std::fill(colours.begin(), colours.end(), findColour(colour_ids::quoteCellText));
        fillCells(quotes[j], static_cast<int>(j) + 1, texts.data(), colours.data(), -1);
        table->appendRow(texts.data(), colours.data(), columnCount);
    }
    table->refresh();
}

bool BlockTopListComponnet::codeAtRow(int row, juce::String& out) {
    CodeNameItem item;
    // Checks the row against the table and, inside the model, against the code list, because a
    // reply can replace that list before the table is refilled. On false, out is untouched.
    if (row < 0 || row >= table->getNumRows() || !blockModel->getBlockCodeName(row, item))
        return false;
    out = utf8Field(item.Obj, sizeof item.Obj);
    return true;
}

void BlockTopListComponnet::resized() {
    auto area = getLocalBounds();
    // The tab bar takes its strip first and the table gets what is left; without a bar it fills
    // the whole area.
    if (selector != nullptr) {
        if (selector->getPosition() == CTabBarComponent::bottom)
            selector->setBounds(area.removeFromBottom(CTabBarComponent::barHeight));
        else
            selector->setBounds(area.removeFromTop(CTabBarComponent::barHeight));
        area.removeFromTop(1);
    }
    table->setBounds(area);
}
