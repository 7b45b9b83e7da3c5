// The drop-down tab bar: tabs of one fixed width, laid out from the left without scrolling, some
// with a small drop-down arrow at their right end. It reports clicks, telling whether the tab or
// its arrow was hit; the owner opens any menu itself.
#pragma once

#include "look/widgets/tab_bar.h"

class CTabBarButtonWithPopupMenu : public CTabBarComponent {
public:
    // Where the menu opens: below the bar (arrows point down) or above it (arrows point up).
    enum MenuPosition { menuBelow = 1, menuAbove = 2 };

    explicit CTabBarButtonWithPopupMenu(TabBarListener* listener);

    // Appends a tab per item, with its arrow right after it when the item has a menu; the tab
    // named selectedName is toggled on. The first tabs bring the extension button when the
    // listener, its properties applied by now, wants one.
    void addTabs(const std::vector<TabMenuItem>& items, const juce::String& selectedName);
    // Applies to the arrows made afterwards.
    void setMenuPosition(int newPosition) { menuPosition = newPosition; }

    bool goBack() override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    // The selected arrow colour for the arrows of the tab with that id, the normal one for the others.
    void colourArrows(const juce::String& selectedTabId);
    // Position of tabs[index] among the text tabs.
    int textTabIndex(int index) const;

    int tabWidth = 100;
    int menuPosition = menuBelow;
};
