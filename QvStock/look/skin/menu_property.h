// The tree of main-menu entries that the account service sends with each login reply. The main
// menu strip and its popup panels build their buttons from it and find the chosen entry in it.
#pragma once

#include <vector>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

class MenuPropery {
public:
    struct Item {
        int menu_id = -1;
        // Unique among all entries of the tree. Entries whose menu ids are 1 to 99 down to the
        // fourth level get their path in base 100 (menu id 3 > 2 > 1 gives 3, 203, 10203); any
        // other entry, and one whose id is already taken, gets a spare id from 100000000 up.
        int commandId = -1;
        juce::String menu_shortcut;
        juce::String menu_name;
        juce::String pic_name;
        juce::String page_name;
        juce::String page_block;
        juce::String page_stock;
        std::vector<Item> child;
    };

    MenuPropery() = default;
    virtual ~MenuPropery();

    // Replaces the whole tree with the menu value of a login reply: an array of entry objects
    // ("menu_id", "menu_name", "menu_shortcut", "pic_name", "page_name", "page_block",
    // "page_stock", "child").
    void loadMenu(const juce::var& menu);

    const std::vector<Item>& getItems() const { return items; }
    // The index-th top-level entry, or an empty entry when the index is outside the list.
    const Item& getItem(int index) const;

    // Searches entry and its descendants, depth first, for the command id; copies the first match
    // into out. Leaves out alone and answers false when there is none.
    static bool findItem(const Item& entry, int commandId, Item& out);

    JUCE_DECLARE_SINGLETON(MenuPropery, false)

private:
    std::vector<Item> items;
};
