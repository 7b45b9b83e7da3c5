// The stock list page: the members of one block path, live, with the page's sort order. Its
// tab bar (layout property "SelectorPos") offers, by component type, the market segments
// (type 1, whose last three tabs open the A-Z menu of region, concept and industry blocks),
// the block categories (type 2, which send the category as a linkage) or the index lists
// (type 3, asked once rather than subscribed). A security linkage with a block path shows that
// path. Paths are compared with every blank removed. Sorted on the server (types 1 and 2), the
// rows stay in order: the service sends the sorted list again whenever quotes change it, and the
// security the user is on stays selected.
//
// Message thread only (the page framework calls connectionReopened there too).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "quotes/list/quotation_view_base.h"
#include "quotes/model/block_feed.h"
#include "quotes/stocklist/menu_with_search_bar.h"

class CBlockTopData;

class StockListComponent : public CQuotationViewBase, public CustomComp::MenuWithSeachBar::Listener {
public:
    static constexpr int segmentsType = 1;
    static constexpr int categoriesType = 2;
    static constexpr int indicesType = 3;

    explicit StockListComponent(const juce::String& name, BlockFeed& blocks = BlockFeed::dataModule(),
                                QuoteFeed& quotes = QuoteFeed::dataModule());
    ~StockListComponent() override;

    // Shows the block in the sort order; nothing for an empty or unchanged path or a sort column
    // out of range. On the category page the path shown is the block path of the code.
    void selectBlock(const juce::String& path, int sortColumnIndex, bool ascending, const juce::String& code);
    void hideMenu();
    void restoreTabTitles();
    // The index of the first candidate equal to the path, blanks removed; -1 when none is.
    static int findPathIndex(const juce::String& path, const std::vector<juce::String>& candidates);

    const juce::String& getBlockPath() const noexcept { return blockPath; }
    int getComponentType() const noexcept { return componentType; }
    CustomComp::MenuWithSeachBar* getBlockMenu() const noexcept { return blockMenu.get(); }

    // BaseComponent
    void applyProperties(const juce::var& properties) override;
    void refresh() override;
    void handleMessage(const juce::Message&) override;
    void connectionReopened() override;
    void getTabNames(std::vector<juce::String>& names, juce::String& selectedName) override;
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;
    void focusLost(FocusChangeType) override;
    // Escape after a block was chosen in the A-Z menu is left to the program.
    bool keyPressed(const juce::KeyPress& key) override;
    // CQuotationViewBase
    void resubscribeOrdered(juce::String field, bool ascending) override;
    // CTableView::Listener
    void selectionChanged(int lastSelectedRow, CTableView*) override;
    void visibleRowsChanged(CTableView*, int first, int end) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    // CQuotationViewBase: 管理自选组合.
    bool showBackgroundMenu(const juce::PopupMenu::Options& where) override;
    // MenuWithSeachBar::Listener
    void itemChosen(int index, juce::String name, juce::String path) override;

private:
    const std::vector<juce::String>& tabNames() const;
    const std::vector<juce::String>& pathsOfType() const;
    juce::String orderField();
    void openBlockMenu(int tabIndex, int blockType);
    // Asks the model for the block's rows in the order: kept ordered by the service on types 1
    // and 2, asked once on type 3.
    void askRows(const juce::String& path, const juce::String& field, bool descending);

    BlockFeed& blocks;
    // The page's model, as the block model it is.
    CBlockTopData* blockData = nullptr;
    std::unique_ptr<CustomComp::MenuWithSeachBar> blockMenu;
    juce::String blockPath;
    juce::String linkedBlockPath;
    int menuTab = 0;
    // The block shown was chosen in the A-Z menu (no tab chosen since).
    bool blockFromMenu = false;
    int blockTab = 0;
    int firstVisibleRow = 0;
    bool refilling = false;
    // Rows of a new block or order are awaited: they select the first row.
    bool freshRows = true;
    // Set while the selection follows the security the user was on to its new row.
    bool followingSelection = false;
    int componentType = segmentsType;
};
