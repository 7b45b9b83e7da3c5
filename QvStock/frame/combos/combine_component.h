// The tabbed combinations: one content component that holds several others and shows one at a
// time. A tab bar switches between them, and a small menu on the "自选股" tab switches the
// watch-list group. A combination may instead follow the kind of the current security and show
// another content for an index, another security or a block. In a stacked split it can be
// minimized to its tab bar. Whatever message a combination receives it passes on to the content
// it shows.
//
// Properties ("Archive" of the layout leaf), besides those of BaseComponent:
//  "AssociateWithStock"  array of {"typeStock": 0 index / 1 other / 2 block, "ContentName",
//                        "Archive"}; present: follow the security kind, the keys below are unread
//  "minimizeButton"      true: the tab bar offers to minimize the combination
//  "CombineName"         the tab names
//  "CombineContent"      one object per tab: "ContentName", "url" for a web page, its properties
//  "TabbarWithMenuPos"   0 no tab bar, 1 bar on top (menus open below), 2 bar at the bottom
//  "typeLinkage"         2 with a "RecentBrowseList" tab: that tab is chosen first
//  "TabbarWithFirstBtnSelect"  CombineComponentEx only; false: the watch-list group bar
//
// Pages create CombineComponentEx; the plain CombineComponent only lives inside a combination
// that follows the security kind.
// Message thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "frame/combos/quote_list_parts.h"
#include "frame/components/base_component.h"
#include "look/desktop/menu_keys.h"
#include "look/widgets/popup_menu_tab_bar.h"

class CombineComponent : public BaseComponent, public MenuByKeys {
public:
    // Kinds of security a combination may follow.
    enum SecurityKind { indexKind = 0, otherKind = 1, blockKind = 2 };
    // Display states: no minimize button, open, minimized to the tab bar.
    enum { noMinimizeButton = 0, shownOpen = 1 };

    explicit CombineComponent(const juce::String& name);
    ~CombineComponent() override;

    // Shows the content of the tab: a new content made from its "CombineContent" entry, which
    // is then told the current security and given back what the user chose on the last content
    // of its name this combination showed (a watch list's sort, through a change of group or
    // tab and back). plainWatchList picks the plain watch-list page over the one shown under the
    // watch-list group bar. An index outside the tabs changes nothing.
    void selectContent(int index, bool plainWatchList);
    // Step 4 of the group menu: the group was chosen on the tab.
    void chooseGroup(int index, const juce::String& group);
    // The entries of the group menu: "自选股" and then the user's groups.
    static juce::StringArray groupMenuEntries();

    BaseComponent* getCurrent() const noexcept { return current.get(); }
    int getSelectedTab() const noexcept { return selectedIndex; }
    const juce::String& getGroupName() const noexcept { return groupName; }
    // The watch-list group the combination reports when its watch-list tab is chosen (the group
    // the watch-list page shows was renamed).
    void setCurrentGroup(const juce::String& group) { groupName = group; }
    const juce::String& getCurrentCode() const noexcept { return currentCode; }
    CTabBarButtonWithPopupMenu& getTabBar() const noexcept { return *tabBar; }

    void refresh() override;
    void connectionReopened() override;
    void onDataReloaded() override;
    // What the user chose on the shown content (a watch list's sort), under that content's name:
    // it comes back to the same content only.
    juce::var viewState() const override;
    void restoreViewState(const juce::var& state) override;
    void applyProperties(const juce::var& properties) override;
    juce::String getCode() override;
    int getDisplayState() const override;
    // The tab bar and 2 pixels.
    int getMinimizedHeight() const override;

    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The right-click menu of the content shown, which the combination's keys go to.
    bool openMenuByKeys() override;
    void handleMessage(const juce::Message& message) override;

    void getTabNames(std::vector<juce::String>& names, juce::String& selectedName) override;
    void tabClicked(CTabBarComponent* bar, int index, bool onArrow, juce::String text) override;
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;
    bool wantsExtensionButton() override;

protected:
    // Fills the shown tab bar from the tab names.
    virtual void fillTabBar();
    // Shows the first content; typeLinkage is the property "typeLinkage" (void when absent).
    virtual void chooseFirstTab(const juce::var& typeLinkage);

    void setTabBar(std::unique_ptr<CTabBarButtonWithPopupMenu> newBar);
    // Whether a tab shows the recently viewed list.
    bool hasRecentBrowseTab() const;
    // Posts a component message's text to this combination, not through the router.
    void postToSelf(const juce::String& text);
    // Tells the shown content, through this combination, which watch-list group to show.
    void postGroupChoice(const juce::String& group);
    // Gives the tab at the bar position (drop-down arrows count) the bold tab font.
    void makeTabBold(int position);

    std::vector<juce::String> tabNames;
    juce::String currentCode;
    juce::String groupName;
    int selectedIndex = 0;
    int menuPosition = 0;
    std::unique_ptr<CTabBarButtonWithPopupMenu> tabBar;

private:
    void switchContent(const juce::String& contentName, juce::var element, bool plainWatchList);
    std::unique_ptr<BaseComponent> makeTabContent(const juce::String& contentName, const juce::var& element,
                                                  bool plainWatchList);
    void showKindContent(const juce::String& contentName, const juce::var& entry);
    // The new content takes the place of the shown one, which is destroyed.
    void replaceCurrent(std::unique_ptr<BaseComponent> content);
    void followSecurityKind();
    void toggleMinimized();
    void showGroupMenu(CTabBarComponent& bar, int index, const juce::String& text);

    juce::var combineContent;
    juce::var properties;
    std::unique_ptr<BaseComponent> current;
    std::map<int, juce::var> contentsByKind;
    int currentKind = -1;
    // What the user chose on each content the tabs showed, by content name (void: nothing).
    std::map<juce::String, juce::var> chosenByContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CombineComponent)
};

// The combination that pages create. With "TabbarWithFirstBtnSelect" false it shows the
// watch-list group bar: its tabs carry no arrows, the second name is selected, and a click on a
// group shows that group in the watch-list page.
class CombineComponentEx : public CombineComponent, public WatchListGroupBar::Listener {
public:
    explicit CombineComponentEx(const juce::String& name);

    // The combination, then the watch-list group bar's tabs.
    void refresh() override;
    void onDataReloaded() override;
    void applyProperties(const juce::var& properties) override;
    void groupBarClicked(WatchListGroupBar& bar, int index, int hitCode, const juce::String& text) override;
    // Tab from the watch list (the combination or its content having the keys) goes to the group
    // tabs first; from there on to the menu strip as from any page.
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    void fillTabBar() override;
    void chooseFirstTab(const juce::var& typeLinkage) override;

private:
    WatchListGroupBar* groupBar() const;

    bool firstButtonSelect = true;
};
