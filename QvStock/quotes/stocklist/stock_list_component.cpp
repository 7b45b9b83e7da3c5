/*
 * Fills a table with the members of one block, chosen by a tab, a pop-up menu, a page property or
 * an incoming linkage. Tabs with a path, properties and linkages go through selectBlock, a menu
 * choice sets the path itself, and each accepted choice ends in askRows, which marks the coming
 * rows as fresh and asks the block model. When rows arrive, refresh reads that mark to select
 * either the first row or the security the user was on. The flags it sets meanwhile tell
 * selectionChanged that the selection is the page's own.
 */
#include "quotes/stocklist/stock_list_component.h"

#include <algorithm>
#include <cstring>

#include "quotes/block/block_top_data.h"
#include "quotes/model/page_block.h"
#include "look/text/utf8.h"

namespace {

// Column sets of the catalogue: indices, and every other list.
constexpr int indexColumnSet = 2;
constexpr int stockColumnSet = 0;
// The column a linkage sorts an unsorted page by.
constexpr int linkageSortColumn = 6;
// Menu tabs of the segment page, counted from its end: region, concept and industry blocks.
constexpr int menuTabCount = 3;
// Indexed by the tab's distance from the first menu tab. With ten tabs the menu tabs are 7, 8 and
// 9, so tab 8 gives entry 1 and block type 2.
constexpr int blockTypeOfMenuTab[menuTabCount] = {3, 2, 1};
constexpr int manageGroupsItem = 1;

// The segment list has ten names but pathsByType has seven paths for it: the last three tabs open
// the menu and have no path of their own. Apart from those, names and paths pair up by index, so
// an insertion in one needs the same in the other.
const std::map<int, std::vector<juce::String>>& namesByType() {
    static const std::map<int, std::vector<juce::String>> names{
        {StockListComponent::segmentsType,
         {utf8("沪深A股"), utf8("上证A股"), utf8("深证A股"), utf8("中小板"), utf8("创业板"), utf8("上证B股"), utf8("深证B股"), utf8("地域"),
          utf8("概念"), utf8("行业")}},
        {StockListComponent::categoriesType, {utf8("所有板块"), utf8("行业板块"), utf8("概念板块")}},
        {StockListComponent::indicesType, {utf8("指数综合"), utf8("上证指数"), utf8("深证指数")}},
    };
    return names;
}

const std::map<int, std::vector<juce::String>>& pathsByType() {
    static const std::map<int, std::vector<juce::String>> paths{
        {StockListComponent::segmentsType,
         {utf8("市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股"), utf8("市场/沪深市场/上证A股"),
          utf8("市场/沪深市场/深证A股"), utf8("股票/市场分类/中小企业板"), utf8("股票/市场分类/创业板"),
          utf8("市场/沪深市场/上证B股"), utf8("市场/沪深市场/深证B股")}},
        {StockListComponent::categoriesType,
         {utf8("股票/zov自定义/行业板块orblock=股票/zov自定义/热门概念"), utf8("股票/zov自定义/行业板块"),
          utf8("股票/zov自定义/热门概念")}},
        {StockListComponent::indicesType,
         {utf8("市场/沪深市场/沪深指数"), utf8("市场/沪深市场/上证指数"), utf8("市场/沪深市场/深证指数")}},
    };
    return paths;
}

juce::String defaultPathOfType(int type) {
    switch (type) {
        case StockListComponent::segmentsType: return utf8("市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股");
        case StockListComponent::categoriesType: return utf8("股票/zov自定义/行业板块 or block=股票/zov自定义/热门概念");
        case StockListComponent::indicesType: return utf8("市场/沪深市场/沪深指数");
        default: return {};
    }
}

// Paths are written with differing blanks, such as "orblock=" in the table and " or block=" in the
// default path; without blanks both match the same tab.
juce::String withoutBlanks(const juce::String& text) { return text.removeCharacters(" "); }

}  // namespace

StockListComponent::StockListComponent(const juce::String& name, BlockFeed& blockFeed, QuoteFeed& quotes)
    : CQuotationViewBase(name, quotes), blocks(blockFeed) {
    // The base class has already given the page a model. It is detached before being replaced, so
    // that it can't call back into this page if something else still holds it.
    model->setListener(nullptr);
    auto members = std::make_shared<CBlockTopData>(blockFeed, quotes);
    blockData = members.get();
    model = std::move(members);
    model->setListener(this);
    setWantsKeyboardFocus(true);
}

StockListComponent::~StockListComponent() {
    // Members are destroyed after this body, so the menu outlives it for a moment and must not
    // keep a listener that is going away.
    if (blockMenu != nullptr)
        blockMenu->setListener(nullptr);
}

int StockListComponent::findPathIndex(const juce::String& path, const std::vector<juce::String>& candidates) {
    const auto wanted = withoutBlanks(path);
    for (size_t i = 0; i < candidates.size(); ++i)
        if (withoutBlanks(candidates[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}

const std::vector<juce::String>& StockListComponent::tabNames() const {
    static const std::vector<juce::String> none;
    const auto found = namesByType().find(componentType);
    return found != namesByType().end() ? found->second : none;
}

const std::vector<juce::String>& StockListComponent::pathsOfType() const {
    static const std::vector<juce::String> none;
    const auto found = pathsByType().find(componentType);
    return found != pathsByType().end() ? found->second : none;
}

juce::String StockListComponent::orderField() {
    juce::String field;
    getSortField(field);
    return field;
}

void StockListComponent::selectBlock(const juce::String& path, int sortColumnIndex, bool ascending,
                                     const juce::String& code) {
    if (path.isEmpty() || sortColumnIndex < 0 || sortColumnIndex > columnCount || path == blockPath)
        return;
    blockPath = path;
    sortColumn = sortColumnIndex;
    sortForwards = ascending;
    showSortInHeader();
    const auto field = orderField();
    const int tab = findPathIndex(path, pathsOfType());
    if (componentType == categoriesType) {
        if (selector != nullptr && tab >= 0)
            selector->selectTab(tab);
        // On the category page the path only picks the tab. Without a code blockPath becomes
        // empty, and askRows then asks for nothing.
        blockPath = code.isEmpty() ? juce::String() : model->getBlockPathOfCode(code);
    } else if (selector != nullptr && tab >= 0) {
        selector->setTabToggled(tab, true);
    }
    askRows(blockPath, field, !ascending);
}

void StockListComponent::askRows(const juce::String& path, const juce::String& field, bool descending) {
    if (path.isEmpty())
        return;
    // Set after the empty check: a request that isn't sent must not make the next refresh jump to
    // the first row.
    freshRows = true;
    if (componentType == indicesType)
        blockData->requestBlockOnce(path, field, descending);
    else
        blockData->showBlock(path, field, descending);
}

void StockListComponent::hideMenu() {
    if (blockMenu != nullptr && blockMenu->isVisible()) {
        blockMenu->setVisible(false);
        blockMenu->clearLetter();
    }
}

void StockListComponent::restoreTabTitles() {
    if (selector == nullptr)
        return;
    const auto& names = tabNames();
    for (int i = 0; i < selector->getNumTabs() && i < static_cast<int>(names.size()); ++i)
        selector->setTabText(i, names[static_cast<size_t>(i)]);
}

void StockListComponent::getTabNames(std::vector<juce::String>& names, juce::String& selectedName) {
    names = tabNames();
    selectedName = names.empty() ? juce::String() : names.front();
}

void StockListComponent::applyProperties(const juce::var& properties) {
    CQuotationViewBase::applyProperties(properties);
    componentType = static_cast<int>(properties.getProperty("componentType", segmentsType));
    if (namesByType().count(componentType) == 0) {
        resized();
    } else if (selector != nullptr) {
        selector->reloadTabs();
        resized();
    }
    setTableType(componentType == indicesType ? indexColumnSet : stockColumnSet);
    selectBlock(pageBlockOr(properties, defaultPathOfType(componentType)), sortColumn, sortForwards, {});
}

void StockListComponent::openBlockMenu(int tabIndex, int blockType) {
    if (blockMenu == nullptr) {
        blockMenu = std::make_unique<CustomComp::MenuWithSeachBar>();
        blockMenu->setListener(this);
        addChildComponent(*blockMenu);
    }
    const auto found = blocks.blocksOfType(blockType);
    if (found.empty())
        return;
    blockMenu->setItems(found.data(), static_cast<int>(found.size()), false);
    const auto* tab = selector->getTab(tabIndex);
    const int x = selector->getX() + (tab != nullptr ? tab->getX() : 0);
    // Placed after setItems, which sets the height. The menu's bottom edge meets the top of the
    // tab bar: with the bar at y 600 and a menu 529 high, the menu's top lies at 71.
    blockMenu->setTopLeftPosition(x, selector->getY() - blockMenu->getHeight());
    blockMenu->setVisible(true);
    blockMenu->toFront(false);
}

void StockListComponent::tabSelected(CTabBarComponent*, int index, juce::String) {
    hideMenu();
    blockFromMenu = false;
    if (index < 0 || selector == nullptr)
        return;
    const auto& paths = pathsOfType();
    if (componentType == segmentsType) {
        const int tabs = selector->getNumTabs();
        if (index >= tabs - menuTabCount) {
            openBlockMenu(index, blockTypeOfMenuTab[index - (tabs - menuTabCount)]);
            // Remembered for itemChosen, which writes the chosen block's name on this tab. The
            // block shown doesn't change until then.
            menuTab = index;
            return;
        }
        blockTab = index;
        if (index >= static_cast<int>(paths.size()) ||
            withoutBlanks(paths[static_cast<size_t>(index)]) == withoutBlanks(blockPath))
            return;
        selectBlock(paths[static_cast<size_t>(index)], sortColumn, sortForwards, {});
        restoreTabTitles();
        menuTab = index;
    } else if (componentType == categoriesType) {
        sendCodeLinkageMessage(getComponentName(), {}, model->blockPathOfTab(index), {}, 0);
    } else if (componentType == indicesType && index < static_cast<int>(paths.size())) {
        selectBlock(paths[static_cast<size_t>(index)], sortColumn, sortForwards, {});
    }
}

void StockListComponent::itemChosen(int, juce::String name, juce::String path) {
    if (selector == nullptr)
        return;
    // The choice ends the menu; it stands until another tab or block is chosen.
    hideMenu();
    blockFromMenu = true;
    // All titles are reset before one is renamed; otherwise a block chosen earlier under another
    // menu tab would leave its name there.
    restoreTabTitles();
    if (name.isNotEmpty() && menuTab >= 0 && menuTab < selector->getNumTabs())
        selector->setTabText(menuTab, name);
    if (path == blockPath)
        return;
    table->getTableListBox()->scrollToEnsureRowIsOnscreen(0);
    blockPath = path;
    askRows(path, orderField(), !sortForwards);
}

bool StockListComponent::keyPressed(const juce::KeyPress& key) {
    // Escape would take the tab bar back to the tab before the menu, and so undo the block chosen
    // in it: the key goes on to the program instead.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && blockFromMenu)
        return false;
    return CQuotationViewBase::keyPressed(key);
}

void StockListComponent::handleMessage(const juce::Message& message) {
    CQuotationViewBase::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed) || component_messages::functionNoOf(parsed) != FunctionNo::securityLinkage)
        return;
    const auto linkage = component_messages::Linkage::read(parsed);
    // The path comes from the first of three places that has one: the block path, the source
    // linkage, then the block the model finds for the code.
    auto path = linkage.blockPath;
    if (path.isEmpty())
        path = linkage.sourceLinkage;
    if (path.isEmpty())
        path = model->getBlockPathOfCode(linkage.code);
    // A linkage repeating the last path is dropped, so it doesn't undo a block the user has chosen
    // since.
    if (path == linkedBlockPath)
        return;
    // Column 0 counts as unsorted here: 0 becomes 6, while a column such as 3 is kept.
    selectBlock(path, sortColumn > 0 ? sortColumn : linkageSortColumn, sortForwards, linkage.code);
    linkedBlockPath = path;
}

void StockListComponent::resubscribeOrdered(juce::String field, bool ascending) { askRows(blockPath, field, !ascending); }

// Goes straight to askRows, since selectBlock would refuse the unchanged path. The rows count as
// fresh, so the first one is selected.
void StockListComponent::connectionReopened() { askRows(blockPath, orderField(), !sortForwards); }

// The block menu closes when the user selects or scrolls in the table; the page's own
// selection of its first row on fresh rows and a push that leaves the rows where they were keep
// it open.
//
// Rows of the block asked for select the first row, as every list does. The same block coming
// again in a new order (a push of the sorted list) keeps the security the user was on selected
// where it now stands, without scrolling and without telling the linked components again; only
// when it has left the list does the first row take its place.
void StockListComponent::refresh() {
    const juce::ScopedValueSetter<bool> itself(refilling, true);
    // Read before refillRows, while the selection still refers to the old rows. It is empty when
    // fresh rows are awaited, which leads to the default row below.
    const auto kept = freshRows ? juce::String() : selectedCode();
    refillRows();
    // An empty answer doesn't use up the mark: the first refresh that brings rows clears it.
    freshRows = freshRows && rowCopy.empty();
    const auto keptCode = kept.toStdString();
    const auto at = std::find_if(rowCopy.begin(), rowCopy.end(), [&keptCode](const ObjInfo& r) {
        return std::strncmp(r.Code, keptCode.c_str(), sizeof r.Code) == 0;
    });
    if (kept.isEmpty() || at == rowCopy.end()) {
        selectDefaultRow();
        return;
    }
    // Makes selectionChanged return at once, and resets itself when the method ends. A security
    // that moved from row 4 to row 1 gives a distance of 1 from the start, the row to select.
    const juce::ScopedValueSetter<bool> following(followingSelection, true);
    table->selectRow(static_cast<int>(at - rowCopy.begin()), true);
}

void StockListComponent::selectionChanged(int lastSelectedRow, CTableView* view) {
    if (followingSelection)
        return;
    if (view != nullptr && !refilling)
        hideMenu();
    CQuotationViewBase::selectionChanged(lastSelectedRow, view);
}

void StockListComponent::visibleRowsChanged(CTableView* view, int first, int end) {
    // Only the first row counts as scrolling: a change of the end alone, as when the table grows
    // taller, leaves the menu open.
    if (first != firstVisibleRow)
        hideMenu();
    firstVisibleRow = first;
    CQuotationViewBase::visibleRowsChanged(view, first, end);
}

void StockListComponent::backgroundClicked(const juce::MouseEvent& event) {
    hideMenu();
    if (event.mods.isPopupMenu())
        showBackgroundMenu(juce::PopupMenu::Options());
}

bool StockListComponent::showBackgroundMenu(const juce::PopupMenu::Options& where) {
    juce::PopupMenu menu;
    menu.addItem(manageGroupsItem, utf8("管理自选组合"));
    // showMenu waits for the choice and returns 0 when the menu is dismissed, so an item's number
    // must not be 0.
    if (menu.showMenu(where) == manageGroupsItem)
        handleCodeMenuResult(menuManageGroups, {});
    return true;
}

void StockListComponent::focusLost(FocusChangeType) {
    // The argument true includes the menu's child components, so focus moving to one of its
    // buttons doesn't close the menu.
    if (blockMenu != nullptr && !blockMenu->hasKeyboardFocus(true))
        hideMenu();
}
