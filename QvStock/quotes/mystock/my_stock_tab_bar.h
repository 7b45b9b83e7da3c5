// The watch-list group bar of a tabbed combination: the combination's plain tabs, then one tab
// per user watch-list group (100 pixels each), a "+" that makes a new group tab named in place,
// and "添加自选股" at the right end. A popup-menu click on a group tab offers "删除" and
// "板块改名". Tab from the watch list gives the keys to the selected group tab (else the first):
// Left and Right go from group tab to group tab, Space and Return choose the tab with the keys,
// the menu keys open its menu, Shift+Tab gives the keys back where they were and Tab goes on to
// the menu strip. The bar changes the watch-list store itself and reports what the user chose to its
// owner (WatchListGroupBar::Listener): a group tab with hit code 101 (index: plain tabs + 1, the
// group's name), "添加自选股" with 102 and index 101. Plain tabs report as the drop-down bar's do.
//
// A new tab is named in place and its group made when the naming ends; a name that another tab
// shows or that the store refuses keeps the offered "自选板N", and a tab whose group could not be
// made goes again. At most 9 group tabs.
// Message thread only.
#pragma once

#include <memory>

#include "frame/combos/quote_list_parts.h"
#include "quotes/mystock/group_tab.h"
#include "quotes/mystock/rename_group_panel.h"

class MyStockLocalData;

class CMyStockTabBarComponent : public WatchListGroupBar,
                                public CMyStockBlockBtn::CListener,
                                public CRenameMyStockBlock::CListener {
public:
    static constexpr int addButtonWidth = 30;
    static constexpr int addStockButtonWidth = 90;
    static constexpr int groupLimit = 9;
    static constexpr int groupTabWidth = 100;
    static constexpr int tipRise = 22;
    // Items of the group tab's menu.
    static constexpr int menuDelete = 1;
    static constexpr int menuRename = 2;

    explicit CMyStockTabBarComponent(TabBarListener* listener);
    ~CMyStockTabBarComponent() override;

    void rebuildGroupTabs() override;
    void setAddStockButtonVisible(bool visible) override;
    bool takeKeys(juce::Component& keysBack) override;

    // The first group tab toggled on; null when none is.
    CMyStockBlockBtn* getSelectedGroupButton() const;
    // A group tab not toggled on shows exactly the text.
    bool isNameTaken(const juce::String& text) override;
    // "自选板" and the first number from 1 to 10 no group tab shows; empty when all ten are shown.
    juce::String nextNewGroupName() const;
    CMyStockBlockBtn* makeGroupTab(const juce::String& name, bool editorShown);
    CMyStockBlockBtn* addGroupTab(CMyStockBlockBtn* tab);
    // Ends every naming in progress.
    void commitEditing();
    // Plain fonts everywhere, group tabs untoggled.
    void deselectAll();
    // Acts on the chosen item of a group tab's menu (0: dismissed).
    void handleTabMenuResult(CMyStockBlockBtn& tab, int item);

    int getNumGroupTabs() const { return groupTabs.size(); }
    CMyStockBlockBtn* getGroupTab(int index) const { return groupTabs[index]; }
    juce::Button& getAddButton() { return addButton; }
    juce::Button& getAddStockButton() { return addStockButton; }
    // The hint over a tab being named; null otherwise.
    juce::Component* getNameTip() const { return nameTip.get(); }

    void mouseDown(const juce::MouseEvent&) override;
    // The keys of the group tab that has them.
    bool keyPressed(const juce::KeyPress& key) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    // CMyStockBlockBtn::CListener
    void nameEditFinished(CMyStockBlockBtn* tab) override;
    void tabMenuRequested(CMyStockBlockBtn* tab, const juce::PopupMenu::Options& where) override;

private:
    // The tab name typed in place cannot be used (another tab shows it or the store refuses it).
    class NewNameCheck : public CMyStockBlockBtn::CListener {
    public:
        explicit NewNameCheck(CMyStockTabBarComponent& bar) : bar(bar) {}
        void nameEditFinished(CMyStockBlockBtn* tab) override { bar.nameEditFinished(tab); }
        void tabMenuRequested(CMyStockBlockBtn* tab, const juce::PopupMenu::Options& where) override {
            bar.tabMenuRequested(tab, where);
        }
        bool isNameTaken(const juce::String& text) override;

    private:
        CMyStockTabBarComponent& bar;
    };

    void buildGroupTabs();
    void joinGroupTab(CMyStockBlockBtn& tab);
    void startNewGroup();
    void chooseGroupTab(CMyStockBlockBtn& tab);
    void tellOwner(int index, int hitCode, const juce::String& text);
    // Selects the last plain tab as a click would.
    void clickLastPlainTab();
    juce::Component* lastPlainTab() const;
    void removeGroupTab(CMyStockBlockBtn* tab);
    void renameGroup(CMyStockBlockBtn& tab);
    void releaseNameTip();
    MyStockLocalData& store() const;

    CAddBtn addButton;
    CAddToMyStockBtn addStockButton;
    juce::OwnedArray<CMyStockBlockBtn> groupTabs;
    std::shared_ptr<CInputMyStockBlockTip> nameTip;
    NewNameCheck newNameCheck{*this};
    // Where Shift+Tab gives the keys back.
    juce::Component::SafePointer<juce::Component> keysBack;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CMyStockTabBarComponent)
};
