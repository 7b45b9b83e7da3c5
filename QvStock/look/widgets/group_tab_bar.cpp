/*
 * Asks the listener for its items once per createTabs(), makes a tab from each and stores the
 * item's id in the tab's properties. A click passes the tab's position and text to the listener,
 * which can read the id back with getItemId().
 */
#include "look/widgets/group_tab_bar.h"

namespace {

const juce::Identifier itemIdProperty("groupItemId");

}  // namespace

// The listener is set before the tabs are made and is asked for its items during construction, so
// it must already be able to answer.
CGroupTabBarComponent::CGroupTabBarComponent(TabBarListener* listener) : CTabBarComponent(nullptr) {
    setListener(listener);
    CGroupTabBarComponent::createTabs();
}

// Gives 0 for a component that carries no id.
int CGroupTabBarComponent::getItemId(const juce::Component& tab) {
    return static_cast<int>(tab.getProperties()[itemIdProperty]);
}

void CGroupTabBarComponent::createTabs() {
    auto* listener = getListener();
    if (listener == nullptr)
        return;
    juce::String selectedName;
    listener->getGroupItems(items, selectedName, 0);

    for (const auto& item : items) {
        auto* tab = static_cast<CHvButton*>(addTabComponent(makeTab(item.name)));
        tab->changeWidthToFitText(tabFittingHeight);
        tab->setWantsKeyboardFocus(false);
        tab->getProperties().set(itemIdProperty, static_cast<int>(item.id));
        if (item.inRadioGroup != 0)
            tab->setRadioGroupId(tabRadioGroup);
        if (item.name == selectedName) {
            tab->setFont(tabFont(true));
            tab->setToggleState(true, juce::dontSendNotification);
        }
        tab->setSize(tab->getWidth(), barHeight);
    }
    resized();
}

// A tab already on reports nothing. Another takes the selected font at once, but its toggle state
// is left alone.
void CGroupTabBarComponent::buttonClicked(juce::Button* button) {
    if (button->getToggleState())
        return;
    auto* listener = getListener();
    const int index = getTabs().indexOf(button);
    if (listener == nullptr || index < 0)
        return;
    if (auto* tab = dynamic_cast<CHvButton*>(button))
        tab->setFont(tabFont(true));
    listener->tabSelected(this, index, button->getButtonText());
}
