/*
 * Fills, lays out and handles clicks for a tab bar whose child list mixes text tabs with drop-down
 * arrows. addTabs puts each arrow straight after the tab it belongs to, and the layout and the
 * index counting rely on that order. The history kept by the base class holds positions in the
 * mixed list, while the listener is told positions among the text tabs, so goBack converts one
 * into the other.
 */
#include "look/widgets/popup_menu_tab_bar.h"

#include "look/skin/colour_ids.h"

namespace {

// Width of a drop-down arrow over the right end of its tab.
constexpr int arrowWidth = 20;

}  // namespace

// The base gets a null listener so that its constructor builds no tabs; the real one is set
// afterwards, and addTabs fills the bar.
CTabBarButtonWithPopupMenu::CTabBarButtonWithPopupMenu(TabBarListener* listener) : CTabBarComponent(nullptr) {
    setListener(listener);
}

void CTabBarButtonWithPopupMenu::addTabs(const std::vector<TabMenuItem>& items, const juce::String& selectedName) {
    for (const auto& item : items) {
        auto* tab = static_cast<CHvButton*>(addTabComponent(makeTab(item.name)));
        tab->setWantsKeyboardFocus(false);
        tab->setRadioGroupId(tabRadioGroup);
        tab->setComponentID(item.name);
        const bool selected = item.name == selectedName;

        if (item.hasMenu) {
            auto arrow = std::make_unique<CArrowButton>(
                tab->getButtonText(), menuPosition == menuAbove ? CArrowButton::pointingUp : CArrowButton::pointingDown);
            arrow->addListener(this);
            arrow->setComponentID(item.name);
            auto& added = *arrow;
            addTabComponent(std::move(arrow));
            added.colourForTab(selected);
        }
        if (selected)
            tab->setToggleState(true, juce::dontSendNotification);
        tab->setSize(tabWidth, barHeight);
    }
    makeExtensionButton();
    resized();
}

// Arrows take no room of their own. With 100-wide tabs, the first having an arrow, that arrow
// stands at x = 80 and the second tab at 100. The scroll buttons stay hidden, as the base
// constructor left them.
void CTabBarButtonWithPopupMenu::resized() {
    int x = 0;
    const juce::Component* textTab = nullptr;
    for (auto* child : getTabs()) {
        if (dynamic_cast<CArrowButton*>(child) != nullptr) {
            if (textTab != nullptr)
                child->setBounds(textTab->getRight() - arrowWidth, 0, arrowWidth, getHeight());
            continue;
        }
        child->setTopLeftPosition(x, 0);
        x += child->getWidth();
        textTab = child;
    }
    placeExtensionButton();
}

// For the list tab, arrow, tab, index 2 gives 1; an arrow's index gives the position of its own
// tab, and -1 gives -1.
int CTabBarButtonWithPopupMenu::textTabIndex(int index) const {
    int count = -1;
    for (int i = 0; i <= index && i < getTabs().size(); ++i)
        if (dynamic_cast<CArrowButton*>(getTabs()[i]) == nullptr)
            ++count;
    return count;
}

void CTabBarButtonWithPopupMenu::colourArrows(const juce::String& selectedTabId) {
    for (auto* child : getTabs()) {
        if (auto* arrow = dynamic_cast<CArrowButton*>(child))
            arrow->colourForTab(arrow->getComponentID() == selectedTabId);
    }
}

bool CTabBarButtonWithPopupMenu::goBack() {
    int index = -1;
    auto* tab = takeRememberedTab(index);
    if (tab == nullptr)
        return false;
    if (auto* listener = getListener())
        listener->tabClicked(this, textTabIndex(index), false, tab->getButtonText());
    return true;
}

void CTabBarButtonWithPopupMenu::buttonClicked(juce::Button* button) {
    if (isExtensionButton(button)) {
        CTabBarComponent::buttonClicked(button);
        return;
    }
    if (button->getToggleState())
        return;
    auto* listener = getListener();
    const auto& tabs = getTabs();

    // seen is the position of the latest text tab passed, so on reaching an arrow it names the tab
    // that arrow belongs to.
    int seen = -1, clickedTextIndex = -1;
    for (auto* child : tabs) {
        if (auto* arrow = dynamic_cast<CArrowButton*>(child)) {
            if (arrow != button)
                continue;
            if (listener != nullptr)
                listener->tabClicked(this, seen, true, arrow->getName());
            return;
        }
        ++seen;
        // Without a listener the clicked tab falls through and is made plain too, and nothing gets
        // selected.
        if (child == button && listener != nullptr) {
            clickedTextIndex = seen;
            continue;
        }
        if (auto* tab = dynamic_cast<CHvButton*>(child))
            tab->setFont(tabFont(false));
    }
    if (clickedTextIndex < 0)
        return;

    // Must come before the toggle below, which switches the old tab off through the radio group.
    rememberSelection(getSelectedIndex());
    if (auto* tab = dynamic_cast<CHvButton*>(button))
        tab->setFont(tabFont(true));
    button->setToggleState(true, juce::dontSendNotification);
    colourArrows(button->getComponentID());
    // Last: the listener may rebuild the bar.
    listener->tabClicked(this, clickedTextIndex, false, button->getButtonText());
}
