/*
 * Runs a compact panel that shows either one watch-list group or the recently viewed securities,
 * with tabs, menus and arrow keys to move about in it. The source item supplies the rows as the
 * list box's model, while the panel keeps the current row, the group key, the tab index and the
 * linked code. Tab index 0 means the group list and any other the recent list, and that choice
 * steers loading, menus and double clicks. Data changes come in through refreshRequested, which
 * posts to the panel, and handleMessage then refreshes on the message thread. Clicks and key steps
 * go out as linkage messages, and incoming linkage moves the selection.
 */
#include "quotes/lite/lite_quotation_component.h"

#include <algorithm>
#include <cstring>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "look/widgets/arrow_buttons.h"
#include "look/widgets/qv_bubble.h"
#include "quotes/panels/batch_operation_panel.h"
#include "quotes/panels/choose_block_panel.h"
#include "quotes/search/code_list.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

constexpr int liteGap = 1;
constexpr int groupMenuItemHeight = 23;
// Seven items of 23 pixels; more entries no longer raise the height the menu is placed with.
constexpr int groupMenuMaxHeight = 161;
constexpr int groupMenuMinWidth = 100;

// The default group has a key that differs from its title, while for other groups the name serves
// as both. groupKey always takes the key form, and groupTitleOf turns it back for display.
juce::String groupKeyOf(const juce::String& name) {
    return name == WatchListStore::defaultGroupTitle() ? WatchListStore::defaultGroupKey() : name;
}

juce::String groupTitleOf(const juce::String& key) {
    return key == WatchListStore::defaultGroupKey() ? WatchListStore::defaultGroupTitle() : key;
}

}  // namespace

CLiteQuotationComponent::CLiteQuotationComponent(const juce::String& name, QuoteFeed& feed)
    : BaseComponent(name), groupKey(WatchListStore::defaultGroupKey()) {
    listBox = std::make_unique<juce::ListBox>();
    sourceItem = std::make_unique<SourceItem>(feed);
    // The source item asks for refreshes on the data module's thread, which posts to the panel.
    model_change::prepare(*this);
    sourceItem->setListener(this);
    sourceItem->setListBox(listBox.get());
    // The list box keeps a bare pointer to its model and does not own it, so the destructor has to
    // detach it before the source item goes.
    listBox->setModel(sourceItem.get());
    listBox->setRowHeight(rowHeight);
    listBox->setMinimumContentWidth(40);
    listBox->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox->getViewport()->setScrollBarThickness(13);
    // The list leaves the keyboard to the panel, so that the arrow keys reach keyPressed, where a
    // step also sends the linkage, and are not used up by the list box's own row movement.
    listBox->setWantsKeyboardFocus(false);
    addAndMakeVisible(*listBox);
    setWantsKeyboardFocus(true);

    listTabBar = std::make_unique<CTabBarButtonWithPopupMenu>(this);
    // Added hidden: applyProperties shows the bar when the layout asks for one. The add strip
    // below starts hidden too, until refresh finds no rows.
    addChildComponent(*listTabBar);
    addStrip = std::make_unique<CommonComponent::CAddMyStockComponent>();
    addStrip->setListener(this);
    addChildComponent(*addStrip);
    // The panel itself lets clicks through, but its children still receive them.
    setInterceptsMouseClicks(false, true);
}

// Children are torn down in dependency order: the list lets go of its model, then the list box
// goes, and only then the source item it was reading from.
CLiteQuotationComponent::~CLiteQuotationComponent() {
    listBox->setModel(nullptr);
    listBox.reset();
    sourceItem.reset();
    listTabBar.reset();
    addStrip.reset();
}

// ---- properties and layout ----------------------------------------------------------------------

void CLiteQuotationComponent::titleFirstTab(const juce::String& group) {
    // With no tabs the cast is given a null pointer and yields null, so an empty bar is skipped
    // without a further check.
    if (auto* tab = dynamic_cast<CHvButton*>(listTabBar->getNumTabs() > 0 ? listTabBar->getTab(0) : nullptr)) {
        tab->setButtonText(groupTitleOf(group));
        tab->setFont(juce::Font(18.0f, juce::Font::bold));
    }
}

// The tabs are filled before the linkage is read, because the linkage part titles or toggles a tab
// and would find none otherwise.
void CLiteQuotationComponent::applyProperties(const juce::var& properties) {
    tabNames.clear();
    if (const auto* names = properties.getProperty("CombineName", {}).getArray())
        for (const auto& name : *names)
            tabNames.push_back(name.toString());
    // The present value is the default, so a layout without this property keeps the position set
    // before.
    tabMenuPosition = static_cast<int>(properties.getProperty("TabbarWithMenuPos", tabMenuPosition));
    if (tabMenuPosition != 0) {
        listTabBar->setVisible(true);
        listTabBar->setMenuPosition(tabMenuPosition);
        std::vector<TabMenuItem> items;
        for (const auto& name : tabNames)
            items.push_back({name, name == WatchListStore::defaultGroupTitle()});
        // The check also protects front(), which must not be called on an empty vector.
        if (!items.empty())
            listTabBar->addTabs(items, tabNames.front());
    }
    const auto linkage = properties.getProperty("typeLinkage", {});
    // A missing property arrives as a void value, which is not the same as 0: void leaves the mode
    // and the list alone, while 0 selects the recent list.
    if (!linkage.isVoid()) {
        if (static_cast<int>(linkage) == 1) {
            auto group = properties.getProperty(message_keys::sourceLinkage, {}).toString();
            if (group.isEmpty())
                group = WatchListStore::defaultGroupKey();
            sourceItem->setMode(SourceItem::groupMode);
            sourceItem->showGroup(group);
            // The property may name the default group by its title, so the name is turned into the
            // key form before it is kept.
            groupKey = groupKeyOf(group);
            tabIndex = 0;
            titleFirstTab(groupKey);
        } else {
            sourceItem->setMode(SourceItem::recentMode);
            sourceItem->showRecentList();
            tabIndex = 1;
            // Arrow buttons count as tabs here, as the loops in showGroupMenu show, so the number
            // of tabs can exceed the number of names. Index 2 needs at least three of them.
            if (listTabBar->getNumTabs() > 2)
                listTabBar->setTabToggled(2, true);
        }
    }
    BaseComponent::applyProperties(properties);
    // The tab bar's position may have changed while the panel's size has not, in which case no
    // resize would come by itself.
    resized();
}

void CLiteQuotationComponent::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    g.setColour(findColour(colour_ids::liteListBorder));
    g.drawRect(getLocalBounds(), 1);
}

void CLiteQuotationComponent::resized() {
    // Each bar cuts its strip off the remaining area, so the order decides who sits outermost:
    // first the selector, then the tab bar and its gap, and the list gets what is left. At tab
    // menu position 0 neither branch runs and the list takes the tab bar's space as well.
    auto area = getLocalBounds();
    if (selector != nullptr)
        selector->setBounds(selector->getPosition() == CTabBarComponent::top ? area.removeFromTop(CTabBarComponent::barHeight)
                                                                             : area.removeFromBottom(CTabBarComponent::barHeight));
    // Menus open away from the list: below a bar on top, above a bar at the bottom.
    if (tabMenuPosition == CTabBarButtonWithPopupMenu::menuAbove) {
        listTabBar->setBounds(area.removeFromBottom(CTabBarComponent::barHeight));
        area.removeFromBottom(liteGap);
    } else if (tabMenuPosition == CTabBarButtonWithPopupMenu::menuBelow) {
        listTabBar->setBounds(area.removeFromTop(CTabBarComponent::barHeight));
        area.removeFromTop(liteGap);
    }
    listBox->setBounds(area);
    addStrip->setCentrePosition(area.getCentre());
}

// ---- lists --------------------------------------------------------------------------------------

void CLiteQuotationComponent::switchLists(int index) {
    // Leaves tabIndex alone, so a caller must set it first; otherwise isRecentShown would disagree
    // with the list on show.
    if (index != 0) {
        addStrip->setVisible(false);
        sourceItem->setMode(SourceItem::recentMode);
        sourceItem->showRecentList();
    } else {
        sourceItem->setMode(SourceItem::groupMode);
        sourceItem->showGroup(groupKey);
    }
    // linkedCode is the last code received through linkage, and it is empty until one has arrived.
    CComponentMgr::getInstance()->postMessage(component_messages::codeText(getComponentName(), linkedCode));
}

void CLiteQuotationComponent::connectionReopened() {
    // The mode is unchanged by a lost connection, so loading the list that the tab index stands
    // for is enough.
    if (isRecentShown())
        sourceItem->showRecentList();
    else
        sourceItem->showGroup(groupKey);
}

void CLiteQuotationComponent::tabClicked(CTabBarComponent*, int index, bool onArrow, juce::String text) {
    if (index == -1)
        return;
    // A click on the text switches at once. A click on the arrow changes neither tab nor list
    // until a group is picked in the menu.
    if (!onArrow) {
        tabIndex = index;
        switchLists(index);
    } else if (text == WatchListStore::defaultGroupTitle()) {
        showGroupMenu(index);
    }
}

juce::StringArray CLiteQuotationComponent::groupMenuEntries() {
    juce::StringArray entries(WatchListStore::defaultGroupTitle());
    MyStockLocalData::getInstance()->getUserGroupNames(entries);
    return entries;
}

void CLiteQuotationComponent::showGroupMenu(int index) {
    const auto entries = groupMenuEntries();
    // With just the default group there is nothing to choose between, so no menu opens.
    if (entries.size() <= 1)
        return;
    // A group that is no longer among the entries gives -1, and the tick then falls on the first
    // one, the default group.
    int ticked = entries.indexOf(groupTitleOf(groupKey));
    if (ticked < 0)
        ticked = 0;
    juce::PopupMenu menu;
    // Item ids start at 1 because the menu returns 0 when dismissed; the chosen id less 1 is the
    // entry again.
    for (int i = 0; i < entries.size(); ++i)
        menu.addItem(i + 1, entries[i], true, i == ticked);

    // The index counts text tabs only, while the bar's own numbering includes arrow buttons. With
    // text, arrow, text and index 1, seen becomes 0 at the first, stays there at the arrow because
    // the second half of the condition is not evaluated, and becomes 1 at the third, which is the
    // tab wanted.
    int seen = -1;
    juce::Component* tab = nullptr;
    for (int i = 0; i < listTabBar->getNumTabs() && tab == nullptr; ++i)
        if (dynamic_cast<CArrowButton*>(listTabBar->getTab(i)) == nullptr && ++seen == index)
            tab = listTabBar->getTab(i);
    if (tab == nullptr)
        return;
    const auto tabArea = tab->getScreenBounds();
    // Three entries give 69 pixels; eight would give 184 and are held to 161.
    const int menuHeight = juce::jmin(groupMenuItemHeight * entries.size(), groupMenuMaxHeight);
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea({tabArea.getX(), listTabBar->getScreenY() - menuHeight, tabArea.getWidth(), 1})
                             .withMinimumWidth(groupMenuMinWidth)
                             .withMaximumNumColumns(1)
                             .withStandardItemHeight(groupMenuItemHeight);
    // showMenu runs a modal loop, during which the panel can be deleted. After it no member may be
    // touched until the safe pointer has been checked.
    juce::Component::SafePointer<CLiteQuotationComponent> self(this);
    const int chosen = menu.showMenu(options);
    if (self != nullptr && chosen > 0)
        chooseGroup(index, entries[chosen - 1]);
}

// Makes the group the one on show and brings tab, list, key and title into line with it. When the
// drop-down belongs to a tab that is not current, the lists are switched first, so that the source
// item is in the right mode before the group is loaded.
void CLiteQuotationComponent::chooseGroup(int index, const juce::String& name) {
    if (index != tabIndex) {
        tabIndex = index;
        switchLists(index);
    }
    sourceItem->showGroup(name);
    groupKey = groupKeyOf(name);
    listTabBar->setTabTitle(index, name);
    // Counts text tabs as in showGroupMenu. The button is toggled without notification, so this
    // does not come back as another click.
    int seen = -1;
    for (int i = 0; i < listTabBar->getNumTabs(); ++i)
        if (dynamic_cast<CArrowButton*>(listTabBar->getTab(i)) == nullptr && ++seen == index)
            if (auto* tab = dynamic_cast<juce::Button*>(listTabBar->getTab(i)))
                tab->setToggleState(true, juce::dontSendNotification);
}

// ---- messages -----------------------------------------------------------------------------------

void CLiteQuotationComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    // A posted refresh ends here whether or not it is carried out: a hidden panel drops it and
    // does not keep it for later.
    if (const auto* change = model_change::read<Change>(message)) {
        if (isVisible())
            refresh(change->codes);
        return;
    }
    juce::var parsed;
    if (getLastMessage(parsed) && component_messages::functionNoOf(parsed) == FunctionNo::securityLinkage)
        followLinkedCode(component_messages::Linkage::read(parsed).code);
}

// Remembers the code even when the list does not hold it. An unknown code leaves the selection as
// it is, and an empty code goes back to the first row.
void CLiteQuotationComponent::followLinkedCode(const juce::String& code) {
    linkedCode = code;
    std::vector<ObjInfo> rows;
    sourceItem->getRows(rows);
    // The list box must learn the present number of rows before a row is selected, or it would
    // judge the row by an outdated count.
    listBox->updateContent();
    const auto found = std::find_if(rows.begin(), rows.end(), [&code](const ObjInfo& r) { return codeOf(r) == code; });
    if (found == rows.end()) {
        if (code.isEmpty()) {
            currentRow = 0;
            if (!rows.empty())
                listBox->selectRow(0);
        }
        return;
    }
    currentRow = static_cast<int>(found - rows.begin());
    listBox->selectRow(currentRow);
}

// Called on the data module's thread, so it must do no more than post; rows and components are
// touched later, in refresh.
void CLiteQuotationComponent::refreshRequested(const juce::StringArray& codes) {
    model_change::postCodes(*this, Change::rows, codes);
}

void CLiteQuotationComponent::refresh(const juce::StringArray& codes) {
    // An empty list of codes means that everything may have changed. Otherwise the work is skipped
    // unless at least one of the codes has a quote in this list.
    if (!codes.isEmpty() && std::none_of(codes.begin(), codes.end(), [this](const juce::String& code) { return sourceItem->hasQuote(code); }))
        return;
    // Done before the test for no rows, so that an emptied list also drops its old rows from view.
    listBox->updateContent();
    if (sourceItem->getNumRows() == 0) {
        addStrip->setVisible(true);
        return;
    }
    selectCurrentRow();
    // A new price leaves the number of rows the same, so the repaint is asked for explicitly.
    listBox->repaint();
    addStrip->setVisible(false);
}

void CLiteQuotationComponent::selectCurrentRow() {
    // The list may have shrunk since the row was chosen: with currentRow 5 and three rows left
    // nothing is selected, and currentRow keeps its value.
    if (currentRow >= 0 && currentRow < sourceItem->getNumRows())
        listBox->selectRow(currentRow);
}

// Only the title and the key are put back here; no list is loaded.
void CLiteQuotationComponent::groupReset() {
    listTabBar->setTabTitle(0, WatchListStore::defaultGroupTitle());
    groupKey = WatchListStore::defaultGroupKey();
}

void CLiteQuotationComponent::groupRenamed(const juce::String& newName, const juce::String& oldName) {
    // Renaming a group that is not on show does not concern the panel.
    if (groupKey != oldName)
        return;
    groupKey = newName;
    if (const auto* tab = dynamic_cast<juce::Button*>(listTabBar->getNumTabs() > 0 ? listTabBar->getTab(0) : nullptr))
        if (tab->getButtonText() == oldName)
            listTabBar->setTabTitle(0, newName);
}

// ---- keys ---------------------------------------------------------------------------------------

bool CLiteQuotationComponent::keyPressed(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        // The keys step only while the list's selection and currentRow agree. With nothing
        // selected the list reports -1, and the key is passed on unhandled.
        if (listBox->getSelectedRow() != currentRow)
            return false;
        stepRow(code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
        return listTabBar->goBack();
    return juce::Component::keyPressed(key);
}

void CLiteQuotationComponent::stepRow(int step) {
    const int last = sourceItem->getNumRows() - 1;
    // Stops at both ends without wrapping: with three rows, a step down from row 2 stays at 2 and
    // sends its code again. For an empty list last is -1, and jmax lifts it to 0 so that the
    // limits stay in order.
    currentRow = juce::jlimit(0, juce::jmax(0, last), currentRow + step);
    listBox->selectRow(currentRow);
    sendCodeLinkageMessage(getComponentName(), sourceItem->codeAt(currentRow), {}, {}, 0);
}

// ---- clicks and menus ---------------------------------------------------------------------------

void CLiteQuotationComponent::showMenuThen(juce::PopupMenu& menu, const juce::PopupMenu::Options& where,
                                           const std::function<void(int)>& handle) {
    juce::Component::SafePointer<CLiteQuotationComponent> self(this);
    const int item = menu.showMenu(where);
    // The handler uses the panel, so it runs only if the panel outlived the menu. A dismissed menu
    // passes 0, which matches no item in the handlers.
    if (self != nullptr)
        handle(item);
}

void CLiteQuotationComponent::rowClicked(int row, const juce::MouseEvent& event, juce::String code) {
    // Set for either button, so that a later arrow key starts from the row clicked last.
    currentRow = row;
    if (!event.mods.isPopupMenu()) {
        sendCodeLinkageMessage(getComponentName(), code, {}, {}, 0);
        return;
    }
    showRowMenu(code, juce::PopupMenu::Options());
}

bool CLiteQuotationComponent::openMenuByKeys() {
    const int row = listBox->getSelectedRow();
    const auto code = sourceItem->codeAt(row);
    // Without a usable row the empty area's menu opens at the list's top left corner, and its
    // result tells whether there was one: for the recent list it is false.
    if (row < 0 || code.isEmpty())
        return showBackgroundMenu(menu_keys::beside(*listBox, listBox->getLocalBounds().withSize(1, 1)));
    showRowMenu(code, menu_keys::beside(*listBox, listBox->getRowPosition(row, true)));
    return true;
}

void CLiteQuotationComponent::showRowMenu(const juce::String& code, const juce::PopupMenu::Options& where) {
    if (isRecentShown()) {
        const auto selected = sourceItem->codeAt(listBox->getSelectedRow());
        if (selected.isNotEmpty())
            showCodeMenu(selected, where);
        return;
    }
    juce::PopupMenu menu;
    menu.addItem(removeItem, utf8("删除自选股"));
    menu.addItem(profileItem, utf8("个股资料"));
    menu.addItem(batchItem, utf8("代码批量操作"));
    juce::PopupMenu groups;
    // The false asks for the groups that do not hold the code yet; showCodeMenu uses the same flag
    // to tell the two kinds apart.
    MyStockLocalData::getInstance()->fillGroupMenu(groups, groupItemFirst, code, false);
    if (groups.getNumItems() > 0)
        menu.addSubMenu(utf8("加入自选板块"), groups);
    menu.addItem(manageItem, utf8("管理自选组合"));
    showMenuThen(menu, where, [this, code](int item) { handleRowMenuResult(item, code); });
}

void CLiteQuotationComponent::handleRowMenuResult(int item, const juce::String& code) {
    auto* store = MyStockLocalData::getInstance();
    if (item == removeItem) {
        store->removeStock(code, groupKey);
        // The store has changed, so the group is loaded again to take the row out of the list.
        sourceItem->showGroup(groupKey);
    } else if (item == profileItem) {
        openF10Page(getComponentName(), code, 0, {});
    } else if (item == batchItem) {
        openBatchPanel();
    } else if (item == manageItem) {
        ChooseBlockPanel::getInstance()->showChooser(nullptr);
    } else if (item >= groupItemFirst) {
        const auto selected = sourceItem->codeAt(listBox->getSelectedRow());
        juce::StringArray names;
        store->getGroupNames(names);
        const auto group = names[item - groupItemFirst];
        const auto record = security_lookup::findExact(selected);
        // An index outside a StringArray gives an empty string, so the test on group also covers
        // an item that no longer matches a name. Without a record for the code there is nothing to
        // add.
        if (selected.isNotEmpty() && group.isNotEmpty() && record.has_value())
            store->addStock(*record, group);
    }
}

// Offers to add the code to the groups that lack it and to remove it from those that hold it. Each
// submenu item is noted in menuTargets with its group key, so that handleCodeMenuResult needs only
// the item id.
void CLiteQuotationComponent::showCodeMenu(const juce::String& code, const juce::PopupMenu::Options& where) {
    auto* store = MyStockLocalData::getInstance();
    menuTargets.clear();
    juce::PopupMenu scratch;
    auto submenu = [this](const juce::StringArray& titles, int firstId) {
        juce::PopupMenu sub;
        for (int i = 0; i < titles.size(); ++i) {
            sub.addItem(firstId + i, titles[i]);
            menuTargets[firstId + i] = groupKeyOf(titles[i]);
        }
        return sub;
    };
    // The scratch menu is thrown away: the calls are made for the titles they return, and the
    // submenus are built with ids of their own. The third lacking group, for example, gets 102.
    const auto lacking = store->fillGroupMenu(scratch, 0, code, false);
    const auto holding = store->fillGroupMenu(scratch, 0, code, true);
    juce::PopupMenu menu;
    if (!lacking.isEmpty())
        menu.addSubMenu(utf8("加入自选"), submenu(lacking, codeMenuAddFirst));
    if (!holding.isEmpty())
        menu.addSubMenu(utf8("删除自选"), submenu(holding, codeMenuRemoveFirst));
    menu.addItem(codeMenuProfile, utf8("个股资料"));
    showMenuThen(menu, where, [this, code](int item) { handleCodeMenuResult(item, code); });
}

void CLiteQuotationComponent::handleCodeMenuResult(int item, const juce::String& code) {
    if (item == codeMenuProfile) {
        openF10Page(getComponentName(), code, 0, {});
        return;
    }
    const auto target = menuTargets.find(item);
    if (target == menuTargets.end())
        return;
    auto* store = MyStockLocalData::getInstance();
    // Integer division gives the kind of action: 102 yields 1 and adds, 201 yields 2 and removes.
    // The bubble appears only when the store reports the change as done.
    if (item / 100 == 1) {
        ObjInfo record;
        std::memset(&record, 0, sizeof(record));
        if (const auto found = security_lookup::findExact(code))
            record = *found;
        if (store->addStock(record, target->second) == WatchListStore::done)
            QvBubble::showOn(this, utf8("已添加自选股"));
    } else if (item / 100 == 2) {
        if (store->removeStock(code, target->second) == WatchListStore::done)
            QvBubble::showOn(this, utf8("已删除自选股"));
    }
}

void CLiteQuotationComponent::rowDoubleClicked(int row, const juce::MouseEvent&) {
    currentRow = row;
    // The page is told which list was left, 2 for the recent one and 1 for a group; only a group
    // has a key to pass along.
    if (isRecentShown())
        openMyStockPage(getComponentName(), sourceItem->codeAt(row), 2, {});
    else
        openMyStockPage(getComponentName(), sourceItem->codeAt(row), 1, groupKey);
}

bool CLiteQuotationComponent::showBackgroundMenu(const juce::PopupMenu::Options& where) {
    if (isRecentShown())
        return false;
    juce::PopupMenu menu;
    menu.addItem(backgroundManage, utf8("管理自选组合"));
    // The batch item is left out for an empty group, which has no codes to work on.
    if (sourceItem->getNumRows() > 0)
        menu.addItem(backgroundBatch, utf8("代码批量操作"));
    showMenuThen(menu, where, [this](int item) { handleBackgroundMenuResult(item); });
    return true;
}

void CLiteQuotationComponent::backgroundClicked(const juce::MouseEvent& event) {
    if (event.mods.isPopupMenu()) {
        showBackgroundMenu(juce::PopupMenu::Options());
        return;
    }
    // A single left click on the empty area does nothing; a double click opens the page without a
    // code.
    if (event.getNumberOfClicks() < 2)
        return;
    if (isRecentShown())
        openMyStockPage(getComponentName(), {}, 2, {});
    else
        openMyStockPage(getComponentName(), {}, 1, groupKey);
}

void CLiteQuotationComponent::handleBackgroundMenuResult(int item) {
    if (item == backgroundManage)
        ChooseBlockPanel::getInstance()->showChooser(nullptr);
    else if (item == backgroundBatch)
        openBatchPanel();
}

void CLiteQuotationComponent::openBatchPanel() {
    std::vector<juce::String> codes;
    // The codes come from the store's copy of the group and not from the rows on show. They are
    // handed over before the dialog opens, so it starts with this group's data.
    MyStockLocalData::getInstance()->copyGroupCodes(groupKey, codes);
    auto* panel = BatchOperationPanel::getInstance();
    panel->setData(codes, groupKey);
    panel->showDialog();
}

// The strip adds to the group the panel last showed, by its key.
void CLiteQuotationComponent::addClicked(CommonComponent::CAddMyStockComponent*) { openAddStockDialog(groupKey); }
