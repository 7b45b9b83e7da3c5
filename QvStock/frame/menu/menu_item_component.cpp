/*
 * Builds and runs one drop-down panel from a copied menu entry. showEntry turns the tree into a
 * flat list in which each second-level row is followed by its children; layout, key handling and
 * clicks walk that list, and layout depends on its order. resized both places the buttons and
 * works out the ideal size that getIdealSize hands back. A click is matched to its row and looked
 * up in the copy by command ID before the listener hears of it.
 */
#include "frame/menu/menu_item_component.h"

#include <algorithm>

#include "look/skin/colour_ids.h"

namespace {

constexpr int margin = 11;
constexpr int left = 5;
constexpr int entryWidth = 130;
constexpr int rowHeight = 20;
constexpr int entryStep = 25;
constexpr int childColumns = 3;
constexpr int childStride = 100;
constexpr int childWidth = 90;
constexpr int childStep = 24;
// A button's text keeps this far inside its edges (CHvButton).
constexpr int textInset = 5;
// An entry's key stands this far after its name at the least, and this far from the panel's right
// edge.
constexpr int shortcutGap = 20;
constexpr int shortcutMargin = 16;

// The panel width that holds the entry's name, the gap and its key with the key's margin.
int keyedEntryWidth(const CHvButton& button, const juce::String& key) {
    // Measured in the button's own font, so the font must be set first. A name 60 wide with a key
    // 20 wide gives 5 + 5 + 60 + 20 + 20 + 16 = 126.
    const auto& font = button.getFont();
    return left + textInset + font.getStringWidth(button.getButtonText()) + shortcutGap + font.getStringWidth(key) +
           shortcutMargin;
}

}  // namespace

CMenuItemComponent::CMenuItemComponent(const MenuPropery::Item& entry_, Listener* listener_)
    : juce::PopupMenu::CustomComponent(false), listener(listener_) {
    setWantsKeyboardFocus(true);
    setSize(100, 100);
    showEntry(entry_);
}

// The entry that has the keys hands them to the panel as it goes: nothing is to be done then.
CMenuItemComponent::~CMenuItemComponent() { entryWithKeys = nullptr; }

void CMenuItemComponent::showEntry(const MenuPropery::Item& shown) {
    // The button that has the keys hands them to the panel as it goes, with no entry to go back to.
    entryWithKeys = nullptr;
    // The list holds plain pointers to buttons that the array deletes, so it is emptied before
    // them.
    entries.clear();
    buttons.clear();
    entry = shown;
    for (const auto& second : entry.child) {
        // The first second-level entry without a name ends the panel: those after it are left out,
        // named or not.
        if (second.menu_name.isEmpty())
            break;
        addEntryButton(second, 2, 18.0f);
        // Set before the children are added, while the last element is still their parent.
        entries.back().childCount = static_cast<int>(second.child.size());
        for (const auto& third : second.child)
            addEntryButton(third, 3, 17.0f);
    }
    // Called directly, because new entries need colours and places even when the panel's own size
    // stays the same.
    lookAndFeelChanged();
    resized();
}

void CMenuItemComponent::addEntryButton(const MenuPropery::Item& item, int level, float fontHeight) {
    auto* button = buttons.add(new CHvButton(item.menu_name, 0));
    addAndMakeVisible(button);
    button->addListener(this);
    // With no command manager the button triggers no command; it only carries the ID, which
    // buttonClicked reads back.
    button->setCommandToTrigger(nullptr, item.commandId, false);
    button->setJustification(juce::Justification::centredLeft);
    button->setSecondaryText(item.menu_shortcut);
    button->setColour(colour_ids::buttonBackground, juce::Colours::transparentBlack);
    button->setColour(colour_ids::buttonBackgroundOver, juce::Colours::transparentBlack);
    button->setFont(juce::Font(fontHeight, juce::Font::plain));
    // An entry with children only heads its row; the others take the keys.
    const bool choosable = item.child.empty();
    button->setWantsKeyboardFocus(choosable);
    button->setHasFocusOutline(choosable);
    entries.push_back({button, level, 0, item.menu_shortcut});
}

void CMenuItemComponent::getIdealSize(int& width, int& height) {
    width = idealWidth;
    height = idealHeight;
}

void CMenuItemComponent::resized() {
    int maxColumns = 0;
    int keyedWidth = 0;
    for (const auto& row : entries) {
        if (row.level != 2)
            continue;
        maxColumns = juce::jmax(maxColumns, juce::jmin(row.childCount, childColumns));
        if (row.shortcut.isNotEmpty())
            keyedWidth = juce::jmax(keyedWidth, keyedEntryWidth(*row.button, row.shortcut));
    }
    // Children alone decide the width when there are any: two columns give 2 * 100 + 5 = 205,
    // three or more children 305.
    if (maxColumns > 0)
        idealWidth = maxColumns * childStride + left;
    else
        idealWidth = keyedWidth > 0 ? juce::jmax(140, keyedWidth) : 110;
    // A keyed entry reaches to its key's margin from the right edge.
    const int keyedRowWidth = idealWidth - left - (shortcutMargin - textInset);

    int y = margin;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& row = entries[i];
        if (row.level != 2)
            continue;
        // In a panel 140 wide a keyed row is 140 - 5 - 11 = 124 wide and ends at 129; the text
        // inset of 5 then puts the key's end at 124, 16 from the edge.
        row.button->setBounds(left, y, row.shortcut.isNotEmpty() ? keyedRowWidth : entryWidth, rowHeight);
        y += entryStep;

        // Its children follow it, three to a row.
        int column = 0;
        size_t next = i + 1;
        for (; next < entries.size() && entries[next].level == 3; ++next) {
            entries[next].button->setBounds(column * childStride + left, y, childWidth, rowHeight);
            if (++column == childColumns) {
                column = 0;
                y += childStep;
            }
        }
        // Only a part-filled row still needs its step: three children have already moved y on at
        // the third, a fourth leaves column at 1.
        if (column != 0)
            y += childStep;

        // Taking off 4 brings y to the bottom of the last child row (step 24, height 20). An entry
        // at 11 with four children has rows at 36 and 60, so y goes from 84 to 80; a following
        // entry starts at 99, otherwise the ideal height is 91.
        if (row.childCount > 0) {
            y -= 4;
            if (next < entries.size())
                y += 19;
        }
    }
    idealHeight = y + margin;
}

void CMenuItemComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::menuPanelBackground));
    g.setColour(findColour(colour_ids::popupMenuBorder));
    g.drawRect(getLocalBounds(), 1);
}

void CMenuItemComponent::lookAndFeelChanged() {
    for (const auto& row : entries) {
        const bool leaf = row.level == 3;
        const bool parent = row.level == 2 && row.childCount > 0;
        auto& button = *row.button;
        button.setColour(colour_ids::buttonText,
                         findColour(leaf ? colour_ids::menuPanelLeafText : colour_ids::menuPanelText));
        // A heading with children keeps its normal colour under the pointer, since it cannot be
        // chosen.
        button.setColour(colour_ids::buttonTextOver,
                         findColour(leaf ? colour_ids::menuPanelLeafTextOver
                                         : (parent ? colour_ids::menuPanelText : colour_ids::menuPanelTextOver)));
        button.setColour(colour_ids::buttonSecondaryText, findColour(colour_ids::menuPanelShortcutText));
        button.setColour(colour_ids::buttonSecondaryTextOver, findColour(colour_ids::menuPanelShortcutTextOver));
    }
    repaint();
}

bool CMenuItemComponent::keyPressed(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey) {
        std::vector<CHvButton*> choosable;
        for (const auto& row : entries)
            if (row.button->getWantsKeyboardFocus())
                choosable.push_back(row.button);
        if (choosable.empty())
            return true;
        // From the entry that has the keys, else from the one they chose last.
        auto at = std::find_if(choosable.begin(), choosable.end(),
                               [](CHvButton* button) { return button->hasKeyboardFocus(false); });
        if (at == choosable.end())
            at = std::find(choosable.begin(), choosable.end(), entryWithKeys.getComponent());
        const int count = static_cast<int>(choosable.size());
        // Up steps by count - 1 so that the remainder never goes negative: of four entries, 0
        // leads to 3 and 2 leads to 1.
        const int step = code == juce::KeyPress::downKey ? 1 : count - 1;
        const int next = at == choosable.end() ? (code == juce::KeyPress::downKey ? 0 : count - 1)
                                               : (static_cast<int>(at - choosable.begin()) + step) % count;
        // Remembered before the grab, so that focusGained can hand the keys on if the window gets
        // them only later.
        entryWithKeys = choosable[static_cast<size_t>(next)];
        entryWithKeys->grabKeyboardFocus();
        return true;
    }
    // 2 stands for a key the panel does not handle, as -1, 0 and 1 are all reported to the
    // listener.
    int direction = 2;
    if (code == juce::KeyPress::escapeKey)
        direction = 0;
    else if (code == juce::KeyPress::leftKey)
        direction = -1;
    else if (code == juce::KeyPress::rightKey)
        direction = 1;
    if (direction == 2)
        return false;
    if (listener != nullptr)
        listener->panelLeftByKey(direction);
    return true;
}

void CMenuItemComponent::keysToFirstEntry() {
    entryWithKeys = nullptr;
    keyPressed(juce::KeyPress(juce::KeyPress::downKey));
}

void CMenuItemComponent::focusGained(FocusChangeType) {
    if (entryWithKeys != nullptr && entryWithKeys->isShowing())
        entryWithKeys->grabKeyboardFocus();
}

void CMenuItemComponent::buttonClicked(juce::Button* button) {
    for (const auto& row : entries) {
        if (row.button != button)
            continue;
        if (row.childCount != 0)
            return;
        MenuPropery::Item chosen;
        // The listener gets a local copy, and the loop ends right after the call, so it may make
        // the panel show other entries meanwhile.
        if (MenuPropery::findItem(entry, button->getCommandID(), chosen) && listener != nullptr)
            listener->menuItemChosen(chosen);
        return;
    }
}
