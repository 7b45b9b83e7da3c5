// What the tabbed combinations and the chart grid use of the quote-list and watch-list
// subsystem: its watch-list group bar and watch-list page, the user's watch-list groups and the
// stock picker. That subsystem installs its parts once at start-up. Until then a combination
// keeps its drop-down tab bar and shows the layout's own watch-list content, the group menu
// offers only "自选股", a grid bound to a group stays empty and the grid's stock picker picks
// nothing.
// Message thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "look/widgets/popup_menu_tab_bar.h"

// The watch-list group bar: one tab per user group, a new-group button and an add-to-watch-list
// button. It reports a click to its listener's groupBarClicked when the listener is a
// WatchListGroupBar::Listener, with a hit code that tells what was hit.
class WatchListGroupBar : public CTabBarButtonWithPopupMenu {
public:
    // A group tab was clicked; the text is the group's name.
    static constexpr int groupTabHit = 101;
    // A button of the bar was clicked; with the index barNeededIndex it is one that needs the
    // bar itself (its owner passes the bar on by handle).
    static constexpr int barButtonHit = 102;
    static constexpr int barNeededIndex = 101;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void groupBarClicked(WatchListGroupBar& bar, int index, int hitCode, const juce::String& text) = 0;
    };

    using CTabBarButtonWithPopupMenu::CTabBarButtonWithPopupMenu;

    // Removes the group tabs, adds one per user group, selects the last and lays out again.
    virtual void rebuildGroupTabs() = 0;
    virtual void setAddStockButtonVisible(bool visible) = 0;
    // The keys go to the selected group tab, else to the first; false when the bar shows none.
    // Shift+Tab on a group tab gives them to keysBack (its first part that takes keys).
    virtual bool takeKeys(juce::Component& keysBack) = 0;
};

// The watch-list page tells its owner when the user's groups change.
class WatchListPage {
public:
    virtual ~WatchListPage() = default;
    virtual void setGroupsChangedCallback(std::function<void()> callback) = 0;
};

struct QuoteListParts {
    // The watch-list group bar, reporting to the listener.
    std::function<std::unique_ptr<WatchListGroupBar>(TabBarListener* listener)> makeGroupBar;
    // The watch-list page shown under the group bar, registered under the name.
    std::function<std::unique_ptr<BaseComponent>(const juce::String& name)> makeGroupPage;
    // The names of the user's watch-list groups in stored order, without the default group.
    std::function<juce::StringArray()> userGroupNames;
    // The codes of one watch-list group in stored order; empty for a group that does not exist.
    std::function<std::vector<juce::String>(const juce::String& group)> groupCodes;
    // Runs the stock picker modally; true, with the picked code, when a security was picked.
    std::function<bool(juce::String& pickedCode)> chooseStock;

    // Replaces the installed parts (every part at once; a part left empty is missing).
    static void install(QuoteListParts parts);
    static const QuoteListParts& installed();
};
