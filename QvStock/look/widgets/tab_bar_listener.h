// What a tab bar reports to its owner, and the records its tabs are built from. The owner of a
// bar implements TabBarListener; every operation has an empty default.
#pragma once

#include <vector>

#include <juce_core/juce_core.h>

class CTabBarComponent;

// A tab of a group tab bar: its id (kept on the tab button), whether it belongs to the bar's one
// exclusive group, and its text.
struct GroupTabItem {
    juce::int32 id = 0;
    juce::int32 inRadioGroup = 0;
    juce::String name;
};

// A tab of a drop-down tab bar: its text and whether a drop-down arrow stands at its right end.
struct TabMenuItem {
    juce::String name;
    bool hasMenu = false;
};

class TabBarListener {
public:
    virtual ~TabBarListener() = default;

    // Asked by a plain bar for its tabs: replace the names and set the name of the tab to select.
    virtual void getTabNames(std::vector<juce::String>& names, juce::String& selectedName) {}
    // Asked by a group bar for its tabs: replace the items and set the name of the tab to select.
    virtual void getGroupItems(std::vector<GroupTabItem>& items, juce::String& selectedName, int selector) {}
    // A drop-down bar's tab (onArrow false) or its arrow (onArrow true) was clicked; index counts
    // the text tabs.
    virtual void tabClicked(CTabBarComponent* bar, int index, bool onArrow, juce::String text) {}
    // A tab was selected; index -1 with an empty text for a click beside the tabs or on a scroll
    // arrow, and with the text "minimized" for the extension button.
    virtual void tabSelected(CTabBarComponent* bar, int index, juce::String text) {}
    // Whether a plain bar shows the extension button that collapses and expands its owner.
    virtual bool wantsExtensionButton() { return false; }
};
