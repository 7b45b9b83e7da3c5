/*
 * Turns a parsed JSON menu into a tree of entries, then walks that tree once more to number it, so
 * that a command id alone leads back to its entry through findItem. Each load replaces the tree
 * and restarts the numbering, which makes references obtained from getItem or getItems earlier
 * invalid.
 */
#include "look/skin/menu_property.h"

#include <set>

JUCE_IMPLEMENT_SINGLETON(MenuPropery)

namespace {

// Command ids that encode the path stay below 100^4; spare ids start there.
constexpr int deepestEncodedLevel = 3;
constexpr int firstSpareId = 100000000;

void fillEntry(const juce::var& value, MenuPropery::Item& entry);

void appendChildren(const juce::Array<juce::var>& values, MenuPropery::Item& entry) {
    for (const auto& value : values) {
        MenuPropery::Item child;
        fillEntry(value, child);
        entry.child.push_back(std::move(child));
    }
}

// Recurses with appendChildren. An array becomes the entry's children, which is how the top-level
// list lands in a root entry; a value that is neither array nor object leaves the defaults, so it
// still takes a place in the list.
void fillEntry(const juce::var& value, MenuPropery::Item& entry) {
    if (const auto* list = value.getArray()) {
        appendChildren(*list, entry);
        return;
    }
    if (!value.isObject())
        return;
    // A missing id must be -1, since converting the missing value would give 0.
    entry.menu_id = value.hasProperty("menu_id") ? static_cast<int>(value["menu_id"]) : -1;
    entry.menu_shortcut = value["menu_shortcut"].toString();
    entry.menu_name = value["menu_name"].toString();
    entry.pic_name = value["pic_name"].toString();
    entry.page_name = value["page_name"].toString();
    entry.page_block = value["page_block"].toString();
    entry.page_stock = value["page_stock"].toString();
    if (const auto* children = value["child"].getArray())
        appendChildren(*children, entry);
}

class CommandIdAssigner {
public:
    void assign(std::vector<MenuPropery::Item>& list, int level, int parentCode, bool parentEncoded) {
        int scale = 1;
        for (int i = 0; i < level && i < deepestEncodedLevel; ++i)
            scale *= 100;
        for (auto& item : list) {
            const bool encodable =
                parentEncoded && level <= deepestEncodedLevel && item.menu_id >= 1 && item.menu_id <= 99;
            // Id 2 at level 1 under parent 3 gives 2 * 100 + 3 = 203. A second sibling with id 3
            // fails the insert and takes a spare id, and its whole subtree does too, because its
            // code can no longer serve as a path prefix.
            const bool encoded = encodable && used.insert(item.menu_id * scale + parentCode).second;
            item.commandId = encoded ? item.menu_id * scale + parentCode : nextSpare++;
            assign(item.child, level + 1, item.commandId, encoded);
        }
    }

private:
    std::set<int> used;
    int nextSpare = firstSpareId;
};

}  // namespace

MenuPropery::~MenuPropery() { clearSingletonInstance(); }

void MenuPropery::loadMenu(const juce::var& menu) {
    Item root;
    fillEntry(menu, root);
    items = std::move(root.child);
    CommandIdAssigner().assign(items, 0, 0, true);
}

const MenuPropery::Item& MenuPropery::getItem(int index) const {
    // Static, so that the returned reference stays valid after the call.
    static const Item empty;
    if (index < 0 || index >= static_cast<int>(items.size()))
        return empty;
    return items[static_cast<size_t>(index)];
}

bool MenuPropery::findItem(const Item& entry, int commandId, Item& out) {
    if (entry.commandId == commandId) {
        // Copies the entry with its whole subtree, so the result outlives a later loadMenu.
        out = entry;
        return true;
    }
    for (const auto& child : entry.child)
        if (findItem(child, commandId, out))
            return true;
    return false;
}
