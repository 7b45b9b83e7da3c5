/*
 * Adds one button per user group after the inherited plain tabs and turns clicks and keys on them
 * into store changes and reports to the owner. A group tab is made, handed to groupTabs, which
 * owns it, and joined to its listeners. The selected group is the tab toggled on; no separate
 * index is kept. Naming a new tab runs from startNewGroup through the tab's editor and
 * NewNameCheck to nameEditFinished, where the tab gets its group in the store or is deleted.
 */
#include "quotes/mystock/my_stock_tab_bar.h"

#include "frame/components/status_bar.h"
#include "look/widgets/arrow_buttons.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

juce::Font tabFontOf(bool bold) { return juce::Font(18.0f, bold ? juce::Font::bold : juce::Font::plain); }

// The status bar's code box takes the keyboard focus on keys again (or not, while a tab is named).
void letCodeBoxGrabFocus(bool grabs) {
    if (auto* statusBar = StatusBar::current())
        statusBar->setCodeBoxGrabsFocus(grabs);
}

}  // namespace

CMyStockTabBarComponent::CMyStockTabBarComponent(TabBarListener* listener) : WatchListGroupBar(listener) {
    for (auto* button : {static_cast<juce::Button*>(&addButton), static_cast<juce::Button*>(&addStockButton)}) {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    buildGroupTabs();
}

// The tabs point to newNameCheck, which is declared after groupTabs and so would be destroyed
// before it; clearing them here lets the tabs go first.
CMyStockTabBarComponent::~CMyStockTabBarComponent() {
    nameTip.reset();
    groupTabs.clear();
}

MyStockLocalData& CMyStockTabBarComponent::store() const { return *MyStockLocalData::getInstance(); }

// ---- group tabs -------------------------------------------------------------------------------

void CMyStockTabBarComponent::buildGroupTabs() {
    juce::StringArray names;
    store().getUserGroupNames(names);
    for (const auto& name : names) {
        auto* tab = addGroupTab(makeGroupTab(name, false));
        joinGroupTab(*tab);
        tab->setComponentID(name);
    }
}

void CMyStockTabBarComponent::joinGroupTab(CMyStockBlockBtn& tab) {
    tab.addListener(this);
    // The check stands between tab and bar because a typed name must pass the store's rules as
    // well as the bar's own test.
    tab.setListener(&newNameCheck);
    // The keys come by Tab from the watch list, never by a click, which leaves them in the list.
    tab.setWantsKeyboardFocus(true);
    tab.setMouseClickGrabsKeyboardFocus(false);
    tab.setHasFocusOutline(true);
    tab.setRadioGroupId(tabRadioGroup);
}

void CMyStockTabBarComponent::rebuildGroupTabs() {
    releaseNameTip();
    groupTabs.clear();
    buildGroupTabs();
    clickLastPlainTab();
    resized();
}

CMyStockBlockBtn* CMyStockTabBarComponent::makeGroupTab(const juce::String& name, bool editorShown) {
    auto* tab = new CMyStockBlockBtn(name, editorShown, 0);
    tab->setFont(tabFontOf(false));
    tab->applySkinColours();
    tab->applyEditorColours();
    return tab;
}

CMyStockBlockBtn* CMyStockTabBarComponent::addGroupTab(CMyStockBlockBtn* tab) {
    groupTabs.add(tab);
    addAndMakeVisible(tab);
    return tab;
}

void CMyStockTabBarComponent::removeGroupTab(CMyStockBlockBtn* tab) {
    // removeObject deletes the tab, so callers must have read all they need from it.
    groupTabs.removeObject(tab);
    resized();
}

CMyStockBlockBtn* CMyStockTabBarComponent::getSelectedGroupButton() const {
    for (auto* tab : groupTabs)
        if (tab->getToggleState())
            return tab;
    return nullptr;
}

bool CMyStockTabBarComponent::isNameTaken(const juce::String& text) {
    // The tab being named is normally the one toggled on and is passed over, or its own offered
    // name would count as taken. With A and B shown and B selected, A is taken and B is not.
    for (const auto* tab : groupTabs)
        if (!tab->getToggleState() && tab->getButtonText() == text)
            return true;
    return false;
}

bool CMyStockTabBarComponent::NewNameCheck::isNameTaken(const juce::String& text) {
    return bar.isNameTaken(text) || bar.store().checkNewGroupName(text) != WatchListStore::done;
}

juce::String CMyStockTabBarComponent::nextNewGroupName() const {
    const auto stem = WatchListStore::newGroupNameStem();
    // Only names on tabs count: with 自选板1 and 自选板3 shown the result is 自选板2. startNewGroup runs
    // with at most eight tabs, so one of the ten is free for it.
    for (int number = 1; number <= 10; ++number) {
        const auto name = stem + juce::String(number);
        bool shown = false;
        for (const auto* tab : groupTabs)
            shown = shown || tab->getButtonText() == name;
        if (!shown)
            return name;
    }
    return {};
}

void CMyStockTabBarComponent::commitEditing() {
    // Finishing may remove the tab: each is looked at through a safe pointer.
    juce::Array<juce::Component::SafePointer<CMyStockBlockBtn>> editing;
    // Collected first, since finishing can lead to removeGroupTab, which would change groupTabs
    // under a running loop.
    for (auto* tab : groupTabs)
        if (tab->isEditing())
            editing.add(tab);
    for (auto& tab : editing)
        if (tab != nullptr)
            tab->finishEditing();
}

void CMyStockTabBarComponent::deselectAll() {
    for (auto* child : getTabs())
        if (auto* tab = dynamic_cast<CHvButton*>(child))
            tab->setFont(tabFontOf(false));
    for (auto* tab : groupTabs) {
        tab->setToggleState(false, juce::dontSendNotification);
        tab->setFont(tabFontOf(false));
    }
}

void CMyStockTabBarComponent::setAddStockButtonVisible(bool visible) { addStockButton.setVisible(visible); }

// ---- clicks -----------------------------------------------------------------------------------

void CMyStockTabBarComponent::tellOwner(int index, int hitCode, const juce::String& text) {
    if (auto* owner = dynamic_cast<WatchListGroupBar::Listener*>(getListener()))
        owner->groupBarClicked(*this, index, hitCode, text);
}

juce::Component* CMyStockTabBarComponent::lastPlainTab() const {
    for (int i = getNumTabs() - 1; i >= 0; --i)
        if (dynamic_cast<CArrowButton*>(getTab(i)) == nullptr)
            return getTab(i);
    return nullptr;
}

void CMyStockTabBarComponent::clickLastPlainTab() {
    // The base handler is called, not the override here, so deselectAll and commitEditing do not
    // run again when the end of a naming leads to this click.
    if (auto* tab = dynamic_cast<juce::Button*>(lastPlainTab()))
        CTabBarButtonWithPopupMenu::buttonClicked(tab);
}

void CMyStockTabBarComponent::buttonClicked(juce::Button* button) {
    if (button == &addButton) {
        if (groupTabs.size() >= groupLimit) {
            panel_dialogs::showMessage(utf8("最多只能创建9个组合，谢谢！"), panel_dialogs::okButton);
            return;
        }
        startNewGroup();
    } else if (button == &addStockButton) {
        tellOwner(barNeededIndex, barButtonHit, addStockButton.getButtonText());
    } else {
        // Deselecting comes before committing: a tab whose group cannot be made is then no longer
        // toggled on when nameEditFinished removes it, so the last plain tab is not chosen over
        // the one just clicked.
        deselectAll();
        commitEditing();
        auto* groupTab = dynamic_cast<CMyStockBlockBtn*>(button);
        if (groupTab != nullptr && groupTabs.contains(groupTab))
            chooseGroupTab(*groupTab);
        else if (getTabs().contains(button))
            CTabBarButtonWithPopupMenu::buttonClicked(button);
    }
    // A click on the first plain tab hides the add-stock button; one on another tab, or on "+"
    // below the limit, shows it.
    const bool firstPlainTab = getNumTabs() > 0 && button == getTab(0);
    addStockButton.setVisible(!firstPlainTab);
}

void CMyStockTabBarComponent::chooseGroupTab(CMyStockBlockBtn& tab) {
    tab.setFont(tabFontOf(true));
    tab.setToggleState(true, juce::dontSendNotification);
    // The index is the same for every group tab, 4 with three plain tabs, so the owner must tell
    // the groups apart by the text.
    tellOwner(getNumTabs() + 1, groupTabHit, tab.getButtonText());
}

void CMyStockTabBarComponent::startNewGroup() {
    // The status bar's code box must not take the keys typed for the name; nameEditFinished lets
    // it grab them again.
    letCodeBoxGrabFocus(false);
    deselectAll();
    auto* tab = addGroupTab(makeGroupTab(nextNewGroupName(), true));
    joinGroupTab(*tab);
    tab->setFont(tabFontOf(true));
    tab->setToggleState(true, juce::dontSendNotification);
    tab->startEditing();
    // Telling the owner runs code that may end the naming and delete the tab, so the tab is
    // checked before the hint is placed.
    juce::Component::SafePointer<CMyStockBlockBtn> named(tab);
    tellOwner(getNumTabs() + 1, groupTabHit, tab->getButtonText());
    resized();
    if (named == nullptr)
        return;
    nameTip = std::make_shared<CInputMyStockBlockTip>();
    if (auto* parent = getParentComponent()) {
        parent->addAndMakeVisible(*nameTip);
        // The hint lies above the bar, so it is a child of the bar's parent and uses its
        // coordinates: with the bar at y 50 it starts at 28 and, being 20 high, ends 2 pixels
        // above the bar.
        nameTip->setTopLeftPosition(getX() + named->getX(), getY() - tipRise);
    }
}

void CMyStockTabBarComponent::releaseNameTip() {
    if (nameTip != nullptr)
        if (auto* parent = nameTip->getParentComponent())
            parent->removeChildComponent(nameTip.get());
    nameTip.reset();
}

void CMyStockTabBarComponent::nameEditFinished(CMyStockBlockBtn* tab) {
    // Focus and hint are put back before the null test, so they are restored even when no tab is
    // passed.
    letCodeBoxGrabFocus(true);
    releaseNameTip();
    if (tab == nullptr)
        return;
    tab->setComponentID(tab->getButtonText());
    store().addGroup(tab->getButtonText());
    if (store().hasGroup(tab->getButtonText()))
        return;
    // No tab stands for a group that does not exist: it goes, and the last plain tab is chosen.
    const bool wasSelected = tab->getToggleState();
    removeGroupTab(tab);
    if (wasSelected)
        clickLastPlainTab();
}

// ---- keys -------------------------------------------------------------------------------------

bool CMyStockTabBarComponent::takeKeys(juce::Component& keysBackTo) {
    auto* target = getSelectedGroupButton();
    if (target == nullptr && !groupTabs.isEmpty())
        target = groupTabs.getFirst();
    // Only a component on screen can take the focus; false tells the caller that the keys were not
    // taken.
    if (target == nullptr || !target->isShowing())
        return false;
    keysBack = &keysBackTo;
    target->grabKeyboardFocus();
    return true;
}

bool CMyStockTabBarComponent::keyPressed(const juce::KeyPress& key) {
    const int index = groupTabs.indexOf(dynamic_cast<CMyStockBlockBtn*>(juce::Component::getCurrentlyFocusedComponent()));
    if (index < 0)
        return CTabBarButtonWithPopupMenu::keyPressed(key);
    auto* tab = groupTabs[index];
    const int code = key.getKeyCode();
    if (key.getModifiers().isAnyModifierKeyDown()) {
        if (key != juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0))
            return false;
        // keysBack turns null when its component is deleted; if it is gone or hidden, the focus is
        // dropped so that it does not stay on the tab.
        if (keysBack != nullptr && keysBack->isShowing())
            keysBack->grabKeyboardFocus();
        else
            juce::Component::unfocusAllComponents();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) {
        const int next = index + (code == juce::KeyPress::leftKey ? -1 : 1);
        // There is no wrapping: Left on the first tab gives -1 and the focus stays, yet the key
        // counts as handled.
        if (next >= 0 && next < groupTabs.size())
            groupTabs[next]->grabKeyboardFocus();
        return true;
    }
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey) {
        tab->triggerClick();
        return true;
    }
    return false;
}

void CMyStockTabBarComponent::mouseDown(const juce::MouseEvent& event) {
    CTabBarButtonWithPopupMenu::mouseDown(event);
    commitEditing();
}

// ---- tab menu ---------------------------------------------------------------------------------

void CMyStockTabBarComponent::tabMenuRequested(CMyStockBlockBtn* tab, const juce::PopupMenu::Options& where) {
    if (tab == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem(menuDelete, utf8("删除"));
    menu.addItem(menuRename, utf8("板块改名"));
    // The menu runs a message loop, in which the tab can be deleted, for instance by
    // rebuildGroupTabs.
    juce::Component::SafePointer<CMyStockBlockBtn> chosen(tab);
    const int item = menu.showMenu(where);
    if (chosen != nullptr)
        handleTabMenuResult(*chosen, item);
}

void CMyStockTabBarComponent::handleTabMenuResult(CMyStockBlockBtn& tab, int item) {
    if (item == menuDelete) {
        if (panel_dialogs::showMessage(utf8("确定要删除所选的自选股板块？"), panel_dialogs::okAndCancel) != 1)
            return;
        clickLastPlainTab();
        // The name is read while the tab still exists; removeGroupTab deletes it, and the
        // reference must not be used after that.
        store().removeGroup(tab.getButtonText());
        removeGroupTab(&tab);
    } else if (item == menuRename) {
        renameGroup(tab);
    }
}

void CMyStockTabBarComponent::renameGroup(CMyStockBlockBtn& tab) {
    // Copied, because the store's notice of the rename can change the tab's text through
    // followRename.
    const auto oldName = tab.getButtonText();
    CRenameMyStockBlock panel(oldName);
    panel.setListener(this);
    panel.focusEditor();
    if (panel_dialogs::showComponent(&panel, utf8("板块改名")) == 1)
        store().renameGroup(oldName, panel.getText());
}

// ---- look -------------------------------------------------------------------------------------

void CMyStockTabBarComponent::lookAndFeelChanged() {
    CTabBarButtonWithPopupMenu::lookAndFeelChanged();
    for (auto* tab : groupTabs) {
        tab->applySkinColours();
        tab->applyEditorColours();
    }
}

void CMyStockTabBarComponent::resized() {
    CTabBarButtonWithPopupMenu::resized();
    int x = 0;
    for (int i = 0; i < getNumTabs(); ++i)
        x = juce::jmax(x, getTab(i)->getRight());
    for (auto* tab : groupTabs) {
        tab->setBounds(x, 0, groupTabWidth, barHeight);
        x = tab->getRight();
    }
    addButton.setBounds(x, 0, addButtonWidth, barHeight - 4);
    // The button keeps 5 pixels from the right edge unless it would cover "+". With plain tabs
    // ending at 210 and two group tabs, "+" spans 410 to 440: a bar 600 wide puts the button at
    // 505, one 500 wide gives 405 and so moves it to 440.
    int stockX = getWidth() - addStockButtonWidth - 5;
    if (stockX < addButton.getRight())
        stockX = x + addButtonWidth;
    addStockButton.setBounds(stockX, 0, addStockButtonWidth, barHeight);
}
