// The group tab bar: a plain bar whose tabs come from the listener's group items. Each tab keeps
// its item's id; only the items that ask for it behave as one exclusive group. A click is
// reported with the tab's index and leaves selection and history to the owner.
#pragma once

#include "look/widgets/tab_bar.h"

class CGroupTabBarComponent : public CTabBarComponent {
public:
    explicit CGroupTabBarComponent(TabBarListener* listener);

    void createTabs() override;
    void buttonClicked(juce::Button*) override;

    // The group item id a tab of this bar was made from.
    static int getItemId(const juce::Component& tab);

private:
    std::vector<GroupTabItem> items;
};
