/*
 * Holds one content component at a time and swaps it either by tab or by the kind of the current
 * security. applyProperties decides which: it fills the tab names and their parallel contents, or
 * a table of contents by kind. Both routes end in replaceCurrent, while the last code, the chosen
 * group and the view states saved by content name outlive a swap. Incoming messages are handled
 * here first and then passed to the content. CombineComponentEx can put a group bar in place of
 * the plain one and has its own rules for filling it and for the first tab.
 */
#include "frame/combos/combine_component.h"

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/content_factory.h"
#include "frame/security/security_lookup.h"
#include "look/widgets/arrow_buttons.h"
#include "look/text/utf8.h"

namespace {

// Serves both as the name of the default group and as the mark of the tab that has a group menu;
// tabs are recognised by comparing their text with it.
const juce::String watchListTab = utf8("自选股");

// Content types a tab can show.
const char* const combinedTabTypes[] = {"ReportList",          component_names::minuteChart, component_names::ticksPanel,
                                       "PriceDetailLite",     component_names::klineChart,  "RelationBlock",
                                       "RecentBrowseList",    "MyStockList",                "FinancialView",
                                       component_names::webPages};

// A type outside the list makes makeTabContent return null, and the tab choice then leaves the
// present content in place.
bool isCombinedTabType(const juce::String& typeName) {
    for (const auto* type : combinedTabTypes)
        if (typeName == type)
            return true;
    return false;
}

constexpr int groupMenuItemHeight = 23;
// Seven rows of 23. It limits the height used to place the menu above the bar.
constexpr int groupMenuMaxHeight = 161;
constexpr int groupMenuMinWidth = 100;

juce::String layoutTextOf(const juce::var& object, const char* key) {
    return object.getProperty(key, juce::String()).toString();
}

// The text tab of the drop-down bar at a text-tab index.
juce::Component* textTabAt(const CTabBarComponent& bar, int textIndex) {
    // Text indexes skip the arrows, bar positions count them. For a bar of text, arrow, text,
    // index 1 finds the tab at position 2; starting at -1 makes the first text tab index 0.
    int seen = -1;
    for (int i = 0; i < bar.getNumTabs(); ++i) {
        auto* tab = bar.getTab(i);
        if (dynamic_cast<CArrowButton*>(tab) == nullptr && ++seen == textIndex)
            return tab;
    }
    return nullptr;
}

}  // namespace

CombineComponent::CombineComponent(const juce::String& name) : BaseComponent(name), groupName(watchListTab) {
    setTabBar(std::make_unique<CTabBarButtonWithPopupMenu>(this));
}

// The content goes first, while the tab bar and the other members still exist.
CombineComponent::~CombineComponent() {
    current.reset();
    tabBar.reset();
}

void CombineComponent::setTabBar(std::unique_ptr<CTabBarButtonWithPopupMenu> newBar) {
    tabBar = std::move(newBar);
    // The bar starts hidden; applyProperties shows it once a menu position is set.
    addChildComponent(*tabBar);
    tabBar->setListener(this);
}

// ---- Properties ---------------------------------------------------------------------------

void CombineComponent::applyProperties(const juce::var& given) {
    JUCE_ASSERT_MESSAGE_THREAD
    tabNames.clear();
    contentsByKind.clear();
    // A deep copy, because switchContent later writes into the entries and the caller's layout
    // must not change with them.
    properties = given.clone();

    const auto associated = properties.getProperty("AssociateWithStock", {});
    if (!associated.isVoid()) {
        // In this mode no content is made yet; the first linkage message picks one. An entry
        // without typeStock counts as kind 0, and of two entries with the same kind the later one
        // wins.
        if (const auto* entries = associated.getArray())
            for (const auto& entry : *entries)
                if (entry.isObject())
                    contentsByKind[static_cast<int>(entry.getProperty("typeStock", 0))] = entry;
    } else {
        displayState = static_cast<bool>(properties.getProperty("minimizeButton", false)) ? shownOpen
                                                                                          : noMinimizeButton;
        // CombineName and CombineContent run in parallel: name i labels content i. selectContent
        // refuses an index that lies beyond either of them.
        if (const auto* names = properties.getProperty("CombineName", {}).getArray())
            for (const auto& name : *names)
                tabNames.push_back(name.toString());
        combineContent = properties.getProperty("CombineContent", {}).clone();

        menuPosition = static_cast<int>(properties.getProperty("TabbarWithMenuPos", 0));
        // With position 0 the bar stays hidden and gets no tabs, yet a first content is still
        // chosen below.
        if (menuPosition != 0) {
            tabBar->setVisible(true);
            tabBar->setMenuPosition(menuPosition);
            fillTabBar();
        }
        // Comes after the bar is filled, since choosing the first tab toggles and emboldens tabs
        // that must already be there.
        chooseFirstTab(properties.getProperty("typeLinkage", {}));
    }
    BaseComponent::applyProperties(properties);
}

void CombineComponent::fillTabBar() {
    if (tabNames.empty())
        return;
    std::vector<TabMenuItem> items;
    for (const auto& name : tabNames)
        items.push_back({name, name == watchListTab});
    tabBar->addTabs(items, tabNames.front());
}

bool CombineComponent::hasRecentBrowseTab() const {
    if (const auto* entries = combineContent.getArray())
        for (const auto& entry : *entries)
            if (entry.isObject() && layoutTextOf(entry, "ContentName") == "RecentBrowseList")
                return true;
    return false;
}

// Two ways of counting meet here: selectContent and selectedIndex count text tabs, setTabToggled
// and makeTabBold take bar positions. Without typeLinkage the first content is shown, but no tab
// is made bold.
void CombineComponent::chooseFirstTab(const juce::var& typeLinkage) {
    if (typeLinkage.isVoid()) {
        selectContent(0, true);
        return;
    }
    if (static_cast<int>(typeLinkage) == 2 && hasRecentBrowseTab()) {
        selectContent(1, true);
        // Position 2: the second text tab behind the first tab's drop-down arrow.
        tabBar->setTabToggled(2, true);
        selectedIndex = 1;
        makeTabBold(2);
    } else {
        selectContent(0, true);
        selectedIndex = 0;
        makeTabBold(0);
    }
}

// Takes a bar position, not a text index. A position out of range or a tab of another class is
// passed over.
void CombineComponent::makeTabBold(int position) {
    if (position < 0 || position >= tabBar->getNumTabs())
        return;
    if (auto* tab = dynamic_cast<CHvButton*>(tabBar->getTab(position))) {
        tab->setFont(juce::Font(18.0f, juce::Font::bold));
        tab->repaint();
    }
}

// ---- Contents -----------------------------------------------------------------------------

void CombineComponent::selectContent(int index, bool plainWatchList) {
    JUCE_ASSERT_MESSAGE_THREAD
    const auto* entries = combineContent.getArray();
    // A refused index leaves the present content showing. Callers set selectedIndex themselves,
    // whether or not the switch succeeds.
    if (index < 0 || index >= static_cast<int>(tabNames.size()) || entries == nullptr || index >= entries->size())
        return;
    const auto element = entries->getReference(index);
    if (!element.isObject())
        return;

    switchContent(layoutTextOf(element, "ContentName"), element, plainWatchList);

    // The new content was not there when the last linkage message came, so the remembered code is
    // sent out again. Before the first code there is nothing to send.
    if (currentCode.isNotEmpty())
        CComponentMgr::getInstance()->postMessage(component_messages::codeText(getComponentName(), currentCode));
    // A new component has no size until it is given bounds.
    resized();
    if (current != nullptr)
        current->repaint();
}

// Returns null when the type is not allowed in a tab. A MyStockList becomes a group page if the
// caller did not ask for the plain list and a maker is installed; otherwise the factory builds it.
std::unique_ptr<BaseComponent> CombineComponent::makeTabContent(const juce::String& contentName,
                                                                const juce::var& element, bool plainWatchList) {
    const auto typeName = ContentFactory::typeNameOf(contentName);
    if (!isCombinedTabType(typeName))
        return nullptr;
    ContentRequest request{contentName, element};
    const auto& parts = QuoteListParts::installed();
    auto content = typeName == "MyStockList" && !plainWatchList && parts.makeGroupPage
                       ? parts.makeGroupPage(contentName)
                       : ContentFactory::getInstance().create(request);

    if (auto* page = dynamic_cast<WatchListPage*>(content.get())) {
        // The pointer turns null when this component is deleted, so a late call does nothing. The
        // bar is looked up at call time, because setTabBar may have replaced it since.
        page->setGroupsChangedCallback([owner = juce::Component::SafePointer<CombineComponent>(this)] {
            if (owner == nullptr)
                return;
            if (auto* bar = dynamic_cast<WatchListGroupBar*>(owner->tabBar.get()))
                bar->rebuildGroupTabs();
        });
    }
    return content;
}

void CombineComponent::switchContent(const juce::String& contentName, juce::var element, bool plainWatchList) {
    if (contentName.isEmpty())
        return;
    // Copying a var shares its object, so this flag is also set in the stored entry, not just in
    // the parameter.
    if (auto* object = element.getDynamicObject())
        object->setProperty("mainModule", false);
    // Built before anything is given up: if this fails, the present content and its state stay as
    // they are.
    auto content = makeTabContent(contentName, element, plainWatchList);
    if (content == nullptr)
        return;
    // Saved under the content's name before it is destroyed, so that returning to the tab, or
    // choosing the same tab again, finds its state.
    if (current != nullptr)
        chosenByContent[current->getComponentName()] = current->viewState();
    replaceCurrent(std::move(content));
    current->applyProperties(element);
    // Restored after applyProperties, so the saved choice prevails over the one in the layout. A
    // void state means there was nothing to save.
    const auto chosen = chosenByContent.find(current->getComponentName());
    if (chosen != chosenByContent.end() && !chosen->second.isVoid())
        current->restoreViewState(chosen->second);
}

void CombineComponent::replaceCurrent(std::unique_ptr<BaseComponent> content) {
    // The old content is kept until the new one is in place, so current does not point to a dying
    // component while the old one is destroyed. The content passed in must not be null.
    auto previous = std::move(current);
    current = std::move(content);
    addAndMakeVisible(*current);
    previous.reset();
    // The previous content may have had the same name (the same tab chosen again): leaving the
    // router, it took the name along.
    CComponentMgr::getInstance()->registerComponent(current->getComponentName(), current.get());
}

// Swaps in the content for a kind of security. An empty name asks the listener to hide the area
// but keeps the old content; a type other than the two below changes nothing.
void CombineComponent::showKindContent(const juce::String& contentName, const juce::var& entry) {
    if (!entry.isObject())
        return;
    if (contentName.isEmpty()) {
        if (listener != nullptr)
            listener->showContent(false);
        return;
    }
    const auto typeName = ContentFactory::typeNameOf(contentName);
    std::unique_ptr<BaseComponent> content;
    if (typeName == "CombineComponent")
        content = std::make_unique<CombineComponent>(contentName);
    else if (typeName == "ReportList") {
        ContentRequest request{contentName};
        content = ContentFactory::getInstance().create(request);
    }
    if (content == nullptr)
        return;
    replaceCurrent(std::move(content));
    // A nested CombineComponent gets the same listener, so its minimize button reports straight to
    // the owner of this one.
    current->setListener(listener);
    current->applyProperties(entry.getProperty("Archive", {}));
    if (listener != nullptr)
        listener->showContent(true);
    resized();
}

// Acts on a change of kind, so moving from one index to another keeps the content and its state.
// The B$ test comes first and wins over the index test.
void CombineComponent::followSecurityKind() {
    int kind = otherKind;
    if (currentCode.contains("B$"))
        kind = blockKind;
    else if (security_lookup::isIndex(currentCode))
        kind = indexKind;
    if (kind == currentKind)
        return;
    // Noted even when the kind has no entry. After index, a kind without entry, then index again,
    // the index content is therefore built anew, though it never left the screen.
    currentKind = kind;
    const auto found = contentsByKind.find(kind);
    if (found != contentsByKind.end())
        showKindContent(layoutTextOf(found->second, "ContentName"), found->second);
}

// ---- Page-wide requests -------------------------------------------------------------------

void CombineComponent::refresh() {
    if (current != nullptr)
        current->refresh();
}

namespace {
constexpr const char* viewContentKey = "content";
constexpr const char* viewStateKey = "state";
}  // namespace

// Wraps the content's state together with its name, so that restoreViewState can tell whom it
// belongs to. Void means there is no content or it has nothing to save.
juce::var CombineComponent::viewState() const {
    if (current == nullptr)
        return {};
    const auto state = current->viewState();
    if (state.isVoid())
        return {};
    juce::DynamicObject::Ptr chosen = new juce::DynamicObject();
    chosen->setProperty(viewContentKey, current->getComponentName());
    chosen->setProperty(viewStateKey, state);
    return juce::var(chosen.get());
}

void CombineComponent::restoreViewState(const juce::var& state) {
    // A state saved from another content is dropped, since its meaning depends on the content that
    // made it.
    if (current != nullptr && state.getProperty(viewContentKey, {}).toString() == current->getComponentName())
        current->restoreViewState(state.getProperty(viewStateKey, {}));
}

void CombineComponent::connectionReopened() {
    JUCE_ASSERT_MESSAGE_THREAD
    if (current != nullptr)
        current->connectionReopened();
}

void CombineComponent::onDataReloaded() {
    JUCE_ASSERT_MESSAGE_THREAD
    if (current != nullptr)
        current->onDataReloaded();
}

juce::String CombineComponent::getCode() { return current != nullptr ? current->getCode() : juce::String(); }

int CombineComponent::getDisplayState() const {
    // With a nested CombineComponent the inner one owns the minimize button, so its state counts,
    // as in wantsExtensionButton.
    if (const auto* inner = dynamic_cast<const CombineComponent*>(current.get()))
        return inner->getDisplayState();
    return displayState;
}

int CombineComponent::getMinimizedHeight() const { return CTabBarComponent::barHeight + 2; }

// ---- Messages -----------------------------------------------------------------------------

void CombineComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (getLastMessage(parsed) && component_messages::functionNoOf(parsed) == FunctionNo::securityLinkage) {
        // Kept for contents made later, which selectContent tells about it.
        currentCode = component_messages::Linkage::read(parsed).code;
        // The swap comes before the message is passed on, so a content made for the new kind
        // receives this same linkage message.
        if (!contentsByKind.empty())
            followSecurityKind();
    }
    if (current != nullptr)
        current->handleMessage(message);
}

// postMessage takes ownership of the object and delivers it later through handleMessage, which
// hands it on to whatever content is current by then.
void CombineComponent::postToSelf(const juce::String& text) { postMessage(new CallsMessage(text)); }

// Call it after the content switch: the message carries the name of the content that is current
// now.
void CombineComponent::postGroupChoice(const juce::String& group) {
    if (current == nullptr)
        return;
    postToSelf(component_messages::ShowWatchListGroup{group, current->getComponentName()}.text());
}

// ---- Tab bar ------------------------------------------------------------------------------

void CombineComponent::getTabNames(std::vector<juce::String>& names, juce::String& selectedName) {
    names = tabNames;
    selectedName = tabNames.empty() ? juce::String() : tabNames.front();
}

bool CombineComponent::wantsExtensionButton() {
    if (auto* inner = dynamic_cast<CombineComponent*>(current.get()))
        return inner->wantsExtensionButton();
    // This needs noMinimizeButton to be ordered below both the open and the minimized state.
    return displayState > noMinimizeButton;
}

// Flips the state and tells the listener; no bounds change here.
void CombineComponent::toggleMinimized() {
    displayState = displayState == displayMinimized ? shownOpen : displayMinimized;
    if (listener != nullptr)
        listener->contentChanged();
}

void CombineComponent::tabSelected(CTabBarComponent*, int index, juce::String text) {
    // Index -1 stands for a button of the bar that is not a tab; its text says which.
    if (index == -1) {
        if (text == "minimized")
            toggleMinimized();
        return;
    }
    selectedIndex = index;
    selectContent(index, true);
    // Sent to the new content's own queue, even if the code is still empty, whereas selectContent
    // goes through CComponentMgr.
    if (current != nullptr)
        current->postMessage(new CallsMessage(component_messages::codeText(getComponentName(), currentCode)));
}

void CombineComponent::tabClicked(CTabBarComponent* bar, int index, bool onArrow, juce::String text) {
    if (index == -1 && text == "minimized") {
        toggleMinimized();
        return;
    }
    // A click on the tab itself makes the content anew, so the group chosen earlier has to be
    // posted again. A click on the arrow leaves the content alone until a group is picked.
    if (!onArrow) {
        selectedIndex = index;
        selectContent(index, true);
        postGroupChoice(groupName);
        return;
    }
    if (bar != nullptr)
        showGroupMenu(*bar, index, text);
}

juce::StringArray CombineComponent::groupMenuEntries() {
    // The default group comes first in the list, which the tick fallback in showGroupMenu relies
    // on.
    juce::StringArray entries(watchListTab);
    if (const auto& userGroupNames = QuoteListParts::installed().userGroupNames)
        entries.addArray(userGroupNames());
    return entries;
}

void CombineComponent::showGroupMenu(CTabBarComponent& bar, int index, const juce::String& text) {
    // The arrow reports the name its tab was made with, whatever group the tab shows now.
    auto* tab = textTabAt(bar, index);
    if (tab == nullptr || text != watchListTab)
        return;

    const auto entries = groupMenuEntries();
    // A group that is no longer in the list gives -1, which becomes 0 and ticks the default group.
    const int ticked = juce::jmax(0, entries.indexOf(groupName));
    juce::PopupMenu menu;
    // Item ids start at 1 because showMenu returns 0 when the menu is dismissed.
    for (int i = 0; i < entries.size(); ++i)
        menu.addItem(i + 1, entries[i], true, i == ticked);

    const auto tabArea = tab->getScreenBounds();
    const int barTop = bar.getScreenY();
    // Three groups need 69 pixels, so above a bar at 500 the menu area starts at 431. Ten would
    // need 230 but are held to 161, giving 339.
    const int menuHeight = juce::jmin(groupMenuItemHeight * entries.size(), groupMenuMaxHeight);
    const int top = menuPosition == CTabBarButtonWithPopupMenu::menuAbove ? barTop - menuHeight
                                                                          : barTop + CTabBarComponent::barHeight;
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea({tabArea.getX(), top, tabArea.getWidth(), 1})
                             .withMinimumWidth(groupMenuMinWidth)
                             .withMaximumNumColumns(1)
                             .withStandardItemHeight(groupMenuItemHeight);
    const int chosen = menu.showMenu(options);
    // The entries were copied before the menu opened, so a group added or removed meanwhile cannot
    // shift the choice.
    if (chosen > 0)
        chooseGroup(index, entries[chosen - 1]);
}

void CombineComponent::chooseGroup(int index, const juce::String& group) {
    // Picking another group in the tab already shown keeps its content; the message posted below
    // is enough to change the group.
    if (index != selectedIndex)
        selectContent(index, true);
    selectedIndex = index;
    groupName = group;
    postGroupChoice(groupName);
    tabBar->setTabTitle(index, groupName);
    // Set without notification, so that the button's listeners do not take this for a click.
    if (auto* tab = dynamic_cast<juce::Button*>(textTabAt(*tabBar, index)))
        tab->setToggleState(true, juce::dontSendNotification);
}

// ---- Keys and layout ----------------------------------------------------------------------

bool CombineComponent::keyPressed(const juce::KeyPress& key) {
    // Comparing key codes ignores modifiers, so Ctrl with an arrow key is passed to the content
    // too. With no content these keys count as unused.
    const int code = key.getKeyCode();
    for (const int passed : {juce::KeyPress::F5Key, juce::KeyPress::F10Key, juce::KeyPress::leftKey,
                             juce::KeyPress::rightKey, juce::KeyPress::upKey, juce::KeyPress::downKey,
                             juce::KeyPress::returnKey})
        if (code == passed)
            return current != nullptr && current->keyPressed(key);
    if (code == juce::KeyPress::escapeKey)
        return tabBar->goBack();
    return false;
}

bool CombineComponent::openMenuByKeys() { return menu_keys::openIn(current.get()); }

void CombineComponent::resized() {
    auto b = getLocalBounds();
    // Strips are cut from the remaining area in turn: the selector takes the outer edge, the tab
    // bar the next strip, and the content what is left.
    if (selector != nullptr)
        selector->setBounds(selector->getPosition() == CTabBarComponent::top ? b.removeFromTop(CTabBarComponent::barHeight)
                                                                             : b.removeFromBottom(CTabBarComponent::barHeight));
    // The position names the side the menu opens to, not where the bar sits: menuBelow puts the
    // bar at the top, menuAbove at the bottom.
    if (menuPosition == CTabBarButtonWithPopupMenu::menuBelow)
        tabBar->setBounds(b.removeFromTop(CTabBarComponent::barHeight));
    else if (menuPosition == CTabBarButtonWithPopupMenu::menuAbove)
        tabBar->setBounds(b.removeFromBottom(CTabBarComponent::barHeight));
    if (current != nullptr)
        current->setBounds(b);
}

// ---- CombineComponentEx -------------------------------------------------------------------

CombineComponentEx::CombineComponentEx(const juce::String& name) : CombineComponent(name) {}

// Null while the plain tab bar is in use, so callers check it.
WatchListGroupBar* CombineComponentEx::groupBar() const { return dynamic_cast<WatchListGroupBar*>(tabBar.get()); }

bool CombineComponentEx::keyPressed(const juce::KeyPress& key) {
    // This comparison includes modifiers, so Shift+Tab does not match. If the bar does not take
    // the keys, the base class leaves Tab unused.
    if (key == juce::KeyPress(juce::KeyPress::tabKey)) {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* shown = getCurrent();
        const bool fromTheList = focused == this || (shown != nullptr && (focused == shown || shown->isParentOf(focused)));
        // Back to the list itself: a part of it that had the keys (a row) may be gone by then.
        juce::Component& keysBack = focused == this ? *static_cast<juce::Component*>(this) : *shown;
        if (auto* bar = groupBar(); fromTheList && bar != nullptr && bar->takeKeys(keysBack))
            return true;
    }
    return CombineComponent::keyPressed(key);
}

void CombineComponentEx::refresh() {
    CombineComponent::refresh();
    if (auto* bar = groupBar())
        bar->rebuildGroupTabs();
}

void CombineComponentEx::onDataReloaded() {
    CombineComponent::onDataReloaded();
    if (auto* bar = groupBar())
        bar->rebuildGroupTabs();
}

void CombineComponentEx::applyProperties(const juce::var& given) {
    const auto firstButton = given.getProperty("TabbarWithFirstBtnSelect", {});
    // An absent property keeps the earlier value. It is read before the base call because
    // fillTabBar and chooseFirstTab branch on it.
    if (!firstButton.isVoid())
        firstButtonSelect = static_cast<bool>(firstButton);
    // The bar must be exchanged before the base class shows, positions and fills it. With no maker
    // installed, or none returned, the present bar stays.
    if (!firstButtonSelect)
        if (const auto& makeGroupBar = QuoteListParts::installed().makeGroupBar)
            if (auto bar = makeGroupBar(this))
                setTabBar(std::move(bar));
    CombineComponent::applyProperties(given);
}

void CombineComponentEx::fillTabBar() {
    if (firstButtonSelect) {
        CombineComponent::fillTabBar();
        return;
    }
    // The second name is handed over with the tabs, so a layout with fewer than two names gets
    // none.
    if (tabNames.size() < 2)
        return;
    std::vector<TabMenuItem> items;
    for (const auto& name : tabNames)
        items.push_back({name, false});
    tabBar->addTabs(items, tabNames[1]);
}

void CombineComponentEx::chooseFirstTab(const juce::var& typeLinkage) {
    if (typeLinkage.isVoid()) {
        selectContent(0, true);
        return;
    }
    // The recent list sits at index 1 when firstButtonSelect is set and at 0 otherwise. So with
    // typeLinkage 2 and such a list the choice is 1 or 0, and in the other cases it is 0 or 1.
    const bool recentFirst = static_cast<int>(typeLinkage) == 2 && hasRecentBrowseTab();
    if (firstButtonSelect) {
        selectedIndex = recentFirst ? 1 : 0;
        selectContent(selectedIndex, true);
        if (recentFirst)
            tabBar->setTabToggled(1, true);
    } else if (recentFirst) {
        selectedIndex = 0;
        selectContent(0, true);
        tabBar->setTabToggled(0, true);
        if (auto* bar = groupBar())
            bar->setAddStockButtonVisible(false);
    } else {
        selectedIndex = 1;
        selectContent(1, true);
    }
    makeTabBold(selectedIndex);
}

void CombineComponentEx::groupBarClicked(WatchListGroupBar& bar, int index, int hitCode, const juce::String& text) {
    if (hitCode == WatchListGroupBar::groupTabHit) {
        selectedIndex = index;
        // Content 1 serves all group tabs, so a click on tab 5 sets selectedIndex to 5 but still
        // selects content 1. Passing false allows the group page instead of the plain list, and
        // the posted text then tells it which group to show.
        selectContent(1, false);
        postGroupChoice(text);
    } else if (hitCode == WatchListGroupBar::barButtonHit) {
        if (index != WatchListGroupBar::barNeededIndex)
            return;
        // Posted to this component, from where handleMessage passes the bar's handle to the
        // content.
        postToSelf(component_messages::GroupBarReport{CComponentMgr::getInstance()->handleOf(bar)}.text());
    } else {
        // What is left is treated as in the plain bar, with a nonzero hit code meaning the arrow.
        tabClicked(&bar, index, hitCode != 0, text);
    }
}
