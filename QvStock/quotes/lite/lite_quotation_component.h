// The lite quotation panel ("LiteQuotationComponent"): a compact list of one watch-list group or
// of the recently viewed securities, with its own tab bar (the watch-list tab carries a drop-down
// of the user's groups). It follows the page's linked security, steps through its rows with the
// arrow keys (each step is a linkage), and offers watch-list menus on its rows and its empty
// area. An empty group shows the add strip.
//
// Layout properties: "CombineName" (tab names), "TabbarWithMenuPos" (0 no tab bar; 1 the bar
// on top, its menus opening below; 2 the bar at the bottom, its menus opening above), "typeLinkage" (1: "SourceLinkage" names the group to show; another value: the
// recently viewed list; absent: nothing until a tab is chosen or the connection opens again).
//
// Component messages: 200 follows the linked security; 400 (posted to itself) refreshes.
// Message thread only, apart from the source item's refresh requests, which only post.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "data_rules/model_change.h"
#include "frame/components/base_component.h"
#include "look/desktop/menu_keys.h"
#include "look/widgets/popup_menu_tab_bar.h"
#include "quotes/lite/lite_source_item.h"
#include "quotes/widgets/common_component.h"

class CLiteQuotationComponent : public BaseComponent,
                                public SourceItem::Listener,
                                public CommonComponent::CAddMyStockComponent::Listener,
                                public MenuByKeys {
public:
    static constexpr int rowHeight = 44;
    // Items of the row menu of a watch list; groups to add to from groupItemFirst.
    enum RowMenu { removeItem = 1, profileItem = 2, batchItem = 3, manageItem = 4, groupItemFirst = 10 };
    // Items of the code menu of the recent list: add to groups from 100, remove from 200.
    static constexpr int codeMenuProfile = 3;
    static constexpr int codeMenuAddFirst = 100;
    static constexpr int codeMenuRemoveFirst = 200;
    // Items of the empty area's menu.
    static constexpr int backgroundManage = 1;
    static constexpr int backgroundBatch = 2;

    explicit CLiteQuotationComponent(const juce::String& name, QuoteFeed& feed = QuoteFeed::dataModule());
    ~CLiteQuotationComponent() override;

    int getCurrentRow() const noexcept { return currentRow; }
    const juce::String& getGroupKey() const noexcept { return groupKey; }
    int getTabIndex() const noexcept { return tabIndex; }
    const juce::String& getLinkedCode() const noexcept { return linkedCode; }
    juce::ListBox& getListBox() { return *listBox; }
    SourceItem& getSourceItem() { return *sourceItem; }
    CTabBarButtonWithPopupMenu& getListTabBar() { return *listTabBar; }
    CommonComponent::CAddMyStockComponent& getAddStrip() { return *addStrip; }

    // A plain tab click: 0 the watch-list tab, any other the recent list.
    void switchLists(int index);
    // The group chosen in the drop-down of the watch-list tab at the text-tab index.
    void chooseGroup(int index, const juce::String& name);
    // The entries of the drop-down: "自选股" and the user's groups.
    static juce::StringArray groupMenuEntries();
    // Act on the chosen item of the menus (0: dismissed).
    void handleRowMenuResult(int item, const juce::String& code);
    void handleCodeMenuResult(int item, const juce::String& code);
    void handleBackgroundMenuResult(int item);

    void applyProperties(const juce::var& properties) override;
    // The connection opened again: the list shown is loaded again.
    void connectionReopened() override;
    void handleMessage(const juce::Message&) override;
    bool keyPressed(const juce::KeyPress&) override;
    // The selected row's menu beside it; without one, the menu of the empty area.
    bool openMenuByKeys() override;
    void paint(juce::Graphics&) override;
    void resized() override;

    void tabClicked(CTabBarComponent* bar, int index, bool onArrow, juce::String text) override;

    void rowClicked(int row, const juce::MouseEvent&, juce::String code) override;
    void rowDoubleClicked(int row, const juce::MouseEvent&) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    void refreshRequested(const juce::StringArray& codes) override;
    void groupReset() override;
    void groupRenamed(const juce::String& newName, const juce::String& oldName) override;
    void addClicked(CommonComponent::CAddMyStockComponent*) override;

private:
    // A refresh the source asked for, posted by the panel to itself.
    enum class Change { rows };

    void followLinkedCode(const juce::String& code);
    void refresh(const juce::StringArray& codes);
    void selectCurrentRow();
    void stepRow(int step);
    // The menu of a row of the list shown where the options place it: the row menu of a watch
    // list, the code menu of the recent list's selected row.
    void showRowMenu(const juce::String& code, const juce::PopupMenu::Options& where);
    void showCodeMenu(const juce::String& code, const juce::PopupMenu::Options& where);
    // The empty area's menu; false for the recent list, which has none.
    bool showBackgroundMenu(const juce::PopupMenu::Options& where);
    void showGroupMenu(int index);
    // Shows the menu where the options place it and hands the chosen item (0: dismissed) on,
    // unless the panel went meanwhile.
    void showMenuThen(juce::PopupMenu& menu, const juce::PopupMenu::Options& where,
                      const std::function<void(int)>& handle);
    void openBatchPanel();
    void titleFirstTab(const juce::String& group);
    bool isRecentShown() const noexcept { return tabIndex != 0; }

    std::unique_ptr<juce::ListBox> listBox;
    std::unique_ptr<SourceItem> sourceItem;
    int currentRow = 0;
    juce::String groupKey;
    int tabIndex = 0;
    juce::String linkedCode;
    std::unique_ptr<CTabBarButtonWithPopupMenu> listTabBar;
    int tabMenuPosition = 1;
    std::vector<juce::String> tabNames;
    std::unique_ptr<CommonComponent::CAddMyStockComponent> addStrip;
    std::map<int, juce::String> menuTargets;
};
