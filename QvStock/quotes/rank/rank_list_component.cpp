/*
 * Turns each way of choosing a market (a tab, the page properties, a path, a skin change, a
 * reconnection) into a call of setMarketBlock, which stores the path and subscribes every pane to
 * it. Panes and market tabs are both built from constant tables, and the position in a table is
 * the only link between a pane or tab and its data. Clicks in a pane come back through
 * codeClicked, which feeds getCode.
 */
#include "quotes/rank/rank_list_component.h"

#include "quotes/model/page_block.h"
#include "quotes/model/quotation_title_mgr.h"
#include "look/text/utf8.h"

namespace RankList {

namespace {

constexpr int rankColumnSet = 5;
constexpr int columnsPerPane = 4;
constexpr int gridColumns = 3;
constexpr int rankListGap = 1;

struct PaneKind {
    const char* title;
    int rankKind;
};

// In pane order: the rank kinds of the data module (0 rise, 1 fall, 6 range, 3 and 5 the
// five-minute rise and fall speed, 7 volume ratio, 8 and 9 order imbalance, 10 turnover).
constexpr PaneKind paneKinds[] = {
    {"今日涨幅排名", 0}, {"今日跌幅排名", 1}, {"今日振幅排名", 6},   {"快速涨幅排名", 3},  {"快速跌幅排名", 5},
    {"今日量比排名", 7}, {"即时委比前几名", 8}, {"即时委比后几名", 9}, {"今日成交额排名", 10},
};
// The constructor indexes paneKinds by pane number, so the table and paneCount must grow together.
static_assert(sizeof paneKinds / sizeof paneKinds[0] == CRankListComponent::paneCount);

// In the order of marketPaths: tabSelected uses the tab's index to pick the path, so a change here
// needs the same change there.
constexpr const char* marketNames[] = {"全部A股", "上证A股", "深证A股", "中小板", "创业板", "上证B股", "深证B股"};

// The two five-minute speed rankings are the ones that get the choice between 1 and 5 minutes.
bool offersPeriod(int rankKind) { return rankKind == 3 || rankKind == 5; }

}  // namespace

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid. The first entry joins two block paths into one expression.
const std::array<juce::String, CRankListComponent::marketCount>& CRankListComponent::marketPaths() {
    static const std::array<juce::String, marketCount> paths{
        utf8("市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股"),
        utf8("市场/沪深市场/上证A股"),
        utf8("市场/沪深市场/深证A股"),
        utf8("股票/市场分类/中小企业板"),
        utf8("股票/市场分类/创业板"),
        utf8("市场/沪深市场/上证B股"),
        utf8("市场/沪深市场/深证B股"),
    };
    return paths;
}

CRankListComponent::CRankListComponent(const juce::String& name, BlockFeed& blocks) : BaseComponent(name) {
    // false leaves the ownership of gridContent here: it is a member, and the viewport must not
    // delete it.
    grid.setViewedComponent(&gridContent, false);
    grid.setScrollBarsShown(true, false);
    addAndMakeVisible(grid);
    std::vector<juce::String> titles;
    CQuotationTitleMgr::getInstance()->getTitlesOfSet(rankColumnSet, titles);
    for (int i = 0; i < paneCount; ++i) {
        const auto& kind = paneKinds[i];
        auto pane = std::make_unique<CRankComponent>(utf8(kind.title), kind.rankKind, blocks);
        gridContent.addAndMakeVisible(*pane);
        pane->getTable().setColumnFlags(15);
        juce::StringArray paneTitles;
        for (int c = 0; c < columnsPerPane; ++c) {
            // The titles of the set lie pane after pane, four each: column 1 of pane 2 is title 2
            // * 4 + 1 = 9. A set that is too short gives empty titles.
            const auto at = static_cast<size_t>(i * columnsPerPane + c);
            paneTitles.add(at < titles.size() ? titles[at] : juce::String());
        }
        pane->setColumnTitles(paneTitles);
        pane->setOwner(this);
        pane->setLinkageSender(name);
        if (offersPeriod(kind.rankKind))
            pane->setPeriodChoices({utf8("1分钟"), utf8("5分钟")}, {1, 5}, true);
        panes.push_back(std::move(pane));
    }
    marketBar = std::make_unique<CTabBarComponent>(nullptr);
    addAndMakeVisible(*marketBar);
    marketBar->setListener(this);
    std::vector<juce::String> names;
    for (const char* market : marketNames)
        names.push_back(utf8(market));
    marketBar->addTabs(names);
    marketBar->selectTab(0);
}

CRankListComponent::~CRankListComponent() {
    // The panes and the bar are destroyed only after this body, so their pointers to this object
    // are cleared while it is still whole.
    marketBar->setListener(nullptr);
    for (auto& pane : panes)
        pane->setOwner(nullptr);
}

// An unchanged path still subscribes every pane again, which connectionReopened relies on. There
// path is blockPath itself, so the comparison finds no change and the assignment alters nothing.
void CRankListComponent::setMarketBlock(const juce::String& path) {
    if (path.isEmpty())
        return;
    // A market newly shown starts on its biggest gainer; the same market applied again (layout,
    // skin change, reconnection) keeps the row the user chose in the first pane.
    if (path != blockPath)
        panes.front()->setSelectFirstRow(true);
    // Must follow the comparison above, which needs the path shown before.
    blockPath = path;
    for (auto& pane : panes)
        pane->subscribe(path);
}

// A path that belongs to no tab is still shown in the panes; the tab bar then stays as it was.
void CRankListComponent::selectMarketByPath(const juce::String& path) {
    if (path.isEmpty())
        return;
    setMarketBlock(path);
    const auto& paths = marketPaths();
    for (int i = 0; i < marketCount; ++i)
        if (paths[static_cast<size_t>(i)] == path) {
            marketBar->selectTab(i);
            return;
        }
}

// Calls setMarketBlock rather than selectMarketByPath, because the tab is already chosen. An index
// without a market is ignored.
void CRankListComponent::tabSelected(CTabBarComponent*, int index, juce::String) {
    if (index >= 0 && index < marketCount)
        setMarketBlock(marketPaths()[static_cast<size_t>(index)]);
}

void CRankListComponent::applyProperties(const juce::var& properties) {
    BaseComponent::applyProperties(properties);
    selectMarketByPath(pageBlockOr(properties, marketPaths().front()));
}

// Before a market has been set blockPath is empty, and the call does nothing.
void CRankListComponent::lookAndFeelChanged() { selectMarketByPath(blockPath); }

void CRankListComponent::connectionReopened() { setMarketBlock(blockPath); }

// The result tells JUCE whether the key was used: when goBack returns false, Escape goes on to the
// parent component.
bool CRankListComponent::keyPressed(const juce::KeyPress& key) {
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        return marketBar != nullptr && marketBar->goBack();
    return juce::Component::keyPressed(key);
}

juce::String CRankListComponent::getCode() {
    if (currentCode.isEmpty())
        currentCode = panes.front()->firstSelectedCode();
    return currentCode;
}

void CRankListComponent::codeClicked(const juce::String& code) { currentCode = code; }

void CRankListComponent::resized() {
    auto area = getLocalBounds().withTrimmedLeft(1).withTrimmedRight(1);
    marketBar->setBounds(area.removeFromBottom(marketBar->getBarHeight()));
    area.removeFromBottom(rankListGap);
    grid.setBounds(area);
    const int rows = paneCount / gridColumns;
    // Three rows at their least height plus the two gaps between them.
    const int least = rows * leastPaneHeight + (rows - 1) * rankListGap;
    auto content = area.withZeroOrigin();
    // Too low a board makes the content taller than the viewport; the width of the vertical scroll
    // bar is then taken off so that the bar covers no pane.
    if (content.getHeight() < least)
        content = content.withHeight(least).withTrimmedRight(grid.getScrollBarThickness());
    gridContent.setSize(content.getWidth(), content.getHeight());
    layOutPanes(content);
}

// Works in gridContent's coordinates. The last row and column take what the division leaves over:
// a width of 304 gives (304 - 2) / 3 = 100 for two columns and 102 for the third.
void CRankListComponent::layOutPanes(juce::Rectangle<int> area) {
    const int rows = paneCount / gridColumns;
    const auto cellHeight = static_cast<unsigned>(area.getHeight() - (rows - 1) * rankListGap) / static_cast<unsigned>(rows);
    const auto cellWidth =
        static_cast<unsigned>(area.getWidth() - (gridColumns - 1) * rankListGap) / static_cast<unsigned>(gridColumns);
    for (int r = 0; r < rows; ++r) {
        auto rowArea = r == rows - 1 ? area : area.removeFromTop(static_cast<int>(cellHeight));
        if (r != rows - 1)
            area.removeFromTop(rankListGap);
        for (int c = 0; c < gridColumns; ++c) {
            auto cell = c == gridColumns - 1 ? rowArea : rowArea.removeFromLeft(static_cast<int>(cellWidth));
            if (c != gridColumns - 1)
                rowArea.removeFromLeft(rankListGap);
            // Row by row: row 1, column 2 is pane 5.
            panes[static_cast<size_t>(r * gridColumns + c)]->setBounds(cell);
        }
    }
}

}  // namespace RankList
