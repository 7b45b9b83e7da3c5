/*
 * Shows one watch-list group, held by key or name in currentGroup, in the table of the list base
 * class. Layout properties, messages, a reopened connection and store notices lead to showGroup,
 * which reads the group's codes from the store and hands them to the model. A row drag goes the
 * other way and writes the new order to the store. Under a CombineComponent the store notices also
 * keep currentGroup and the tab text in step, and the kind of tab bar decides how.
 */
#include "quotes/mystock/my_stock_component.h"

#include "frame/combos/combine_component.h"
#include "frame/security/security_lookup.h"
#include "quotes/mystock/my_stock_tab_bar.h"
#include "quotes/panels/batch_operation_panel.h"
#include "quotes/panels/choose_block_panel.h"
#include "quotes/search/code_list.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

constexpr int codeLength = 8;

}  // namespace

MyStockComponent::MyStockComponent(const juce::String& name, QuoteFeed& feed) : CQuotationViewBase(name, feed) {
    MyStockLocalData::getInstance()->addListener(this);
    setTableType(columnSet);
    table->setRowDragEnabled(true);
    addStrip.setListener(this);
    addAndMakeVisible(addStrip);
}

MyStockComponent::~MyStockComponent() { MyStockLocalData::getInstance()->removeListener(this); }

void MyStockComponent::showGroup(juce::String name) {
    if (name.isEmpty())
        return;
    auto* store = MyStockLocalData::getInstance();
    // The title the user sees is swapped for the store's key, so currentGroup holds the key by
    // which the store is asked.
    if (name.equalsIgnoreCase(store->defaultGroupTitle))
        name = store->defaultGroupKey;
    currentGroup = name;

    juce::Array<ObjInfo> records;
    store->getGroupCodes(records, currentGroup);
    std::vector<ObjInfo> rows(records.begin(), records.end());
    juce::String field;
    // With a server-side sort only the codes and the sort field are sent and the order is left to
    // the subscription; otherwise the stored order is set as it is. An empty group takes the
    // second way too and hands the model an empty list.
    if (!rows.empty() && getSortField(field) == sortOnServer) {
        std::vector<std::string> codes;
        for (const auto& row : rows)
            codes.push_back(codeBytesOf(row));
        model->subscribeCodesOrdered(codes, field.toStdString(), !sortForwards);
    } else {
        model->setRows(rows);
    }
    addStrip.setVisible(rows.empty());
}

void MyStockComponent::openCode(juce::String, const juce::String& code) {
    openMinutePage(getComponentName(), code, 1, currentGroup);
}

void MyStockComponent::connectionReopened() { showGroup(currentGroup); }

// ---- properties and layout ----------------------------------------------------------------------

void MyStockComponent::applyListProperties(const juce::var& properties) {
    // Kept apart from applyProperties because MyStockComponentEx reads these properties too but
    // must not pick a group. Absent properties count as not lite and numbers shown.
    CQuotationViewBase::applyProperties(properties);
    lite = static_cast<bool>(properties.getProperty("isLite", false));
    showNumber = static_cast<bool>(properties.getProperty("showNumber", true));
    if (!showNumber)
        if (auto* header = table->getHeader())
            header->setColumnVisible(1, false);
}

void MyStockComponent::applyProperties(const juce::var& properties) {
    applyListProperties(properties);
    const auto group = properties.getProperty(message_keys::sourceLinkage, {}).toString();
    showGroup(group.isNotEmpty() ? group : WatchListStore::defaultGroupKey());
}

void MyStockComponent::resized() {
    CQuotationViewBase::resized();
    const auto* header = table->getHeader();
    const auto area = getLocalBounds().withTrimmedTop(header != nullptr ? header->getHeight() : 0);
    // setCentrePosition moves the strip without sizing it. On a page of 600 by 400 with a 24 pixel
    // header the centre is (300, 212), the middle of the row area.
    addStrip.setCentrePosition(area.getCentre());
}

// ---- messages -----------------------------------------------------------------------------------

void MyStockComponent::handleMessage(const juce::Message& message) {
    CQuotationViewBase::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed))
        return;
    switch (component_messages::functionNoOf(parsed)) {
        case FunctionNo::securityLinkage: selectRowOfCode(component_messages::Linkage::read(parsed).code); break;
        case FunctionNo::groupBarReport: openAddStockDialog(currentGroup); break;
        case FunctionNo::showWatchListGroup: showGroup(component_messages::ShowWatchListGroup::read(parsed).group); break;
        default: break;
    }
}

void MyStockComponent::selectRowOfCode(const juce::String& code) {
    if (code.isEmpty())
        return;
    // The position in rowCopy is the row number, so a code found third selects row 2; a code the
    // group lacks leaves the selection alone.
    const auto shown = std::find_if(rowCopy.begin(), rowCopy.end(), [&code](const ObjInfo& r) { return codeOf(r) == code; });
    if (shown != rowCopy.end())
        table->selectRow(static_cast<int>(shown - rowCopy.begin()), false);
}

// ---- table --------------------------------------------------------------------------------------

void MyStockComponent::backgroundClicked(const juce::MouseEvent& event) {
    if (event.mods.isPopupMenu()) {
        showBackgroundMenu(juce::PopupMenu::Options());
    } else if (event.getNumberOfClicks() >= 2 && lite) {
        openMyStockPage(getComponentName(), {}, 1, currentGroup);
    }
}

bool MyStockComponent::showBackgroundMenu(const juce::PopupMenu::Options& where) {
    juce::PopupMenu menu;
    menu.addItem(menuBatch, utf8("代码批量操作"));
    menu.addItem(menuManageGroups, utf8("管理自选组合"));
    // showMenu returns once the menu has closed; a dismissed menu gives 0, which is why the item
    // numbers start at 1.
    handleBackgroundMenuResult(menu.showMenu(where));
    return true;
}

void MyStockComponent::handleBackgroundMenuResult(int item) {
    if (item == menuBatch) {
        std::vector<juce::String> codes;
        MyStockLocalData::getInstance()->copyGroupCodes(currentGroup, codes);
        auto* panel = BatchOperationPanel::getInstance();
        panel->setData(codes, currentGroup);
        panel->showDialog();
    } else if (item == menuManageGroups) {
        ChooseBlockPanel::getInstance()->showChooser(this);
    }
}

void MyStockComponent::rowsDropped(CTableView*, const juce::StringArray& rowTexts) {
    if (rowTexts.isEmpty())
        return;
    std::vector<juce::String> codes;
    std::vector<ObjInfo> records;
    for (const auto& text : rowTexts) {
        juce::StringArray cells;
        cells.addTokens(text, ",", {});
        if (cells.isEmpty())
            continue;
        // The code is the last cell of a row's text: "3,ABC,00012345" gives "00012345".
        const auto code = cells[cells.size() - 1];
        const auto record = code.length() == codeLength ? security_lookup::findExact(code) : std::nullopt;
        // One code that cannot be found gives up the whole drop before the store is written, and
        // the group is loaded again from the store.
        if (!record.has_value()) {
            showGroup(currentGroup);
            return;
        }
        codes.push_back(code);
        records.push_back(*record);
    }
    MyStockLocalData::getInstance()->setGroupCodes(currentGroup, codes, records);
    // The dragged order is the group's stored order: no column's sort describes it any more.
    forgetSort();
    // Set after forgetSort, the rows keep the dragged order even if the store's notice has just
    // run showGroup with the old sort.
    if (!records.empty())
        model->setRows(records);
}

void MyStockComponent::chooseBlockFinished() {
    if (groupsChanged)
        groupsChanged();
}

void MyStockComponent::addClicked(CommonComponent::CAddMyStockComponent*) { openAddStockDialog(currentGroup); }

// ---- store changes ------------------------------------------------------------------------------

void MyStockComponent::onMyStockChanged(const juce::String& group, int kind, const juce::String& text) {
    auto* store = MyStockLocalData::getInstance();
    auto* combination = dynamic_cast<CombineComponent*>(getParentComponent());
    auto* groupBar = combination != nullptr ? dynamic_cast<CMyStockTabBarComponent*>(&combination->getTabBar()) : nullptr;

    if (kind == WatchListStore::groupContentsChanged && group.equalsIgnoreCase(currentGroup)) {
        if (store->hasGroup(group)) {
            showGroup(group);
            return;
        }
        // The group on show is gone, so the page falls back to the default group. A plain first
        // tab carries the group's name and is retitled here; a group bar sees to its own tabs.
        showGroup(store->defaultGroupKey);
        if (combination != nullptr && groupBar == nullptr)
            combination->getTabBar().setTabTitle(0, store->defaultGroupTitle);
    } else if (kind == WatchListStore::groupCreatedEmpty && groupBar != nullptr) {
        // The bar toggles a new tab on before its group exists, so a match with the selected tab
        // means the group just named is the one on show. Only the name is taken over; no rows are
        // loaded.
        if (auto* selected = groupBar->getSelectedGroupButton(); selected != nullptr && selected->getButtonText() == group)
            currentGroup = group;
    } else if (kind == WatchListStore::groupRenamed) {
        // For a rename, group is the new name and text the old one.
        followRename(group, text);
    }
}

void MyStockComponent::followRename(const juce::String& newName, const juce::String& oldName) {
    auto* combination = dynamic_cast<CombineComponent*>(getParentComponent());
    if (combination == nullptr) {
        // Alone on its page it still follows the group it shows.
        if (currentGroup == oldName)
            currentGroup = newName;
        return;
    }
    auto& bar = combination->getTabBar();
    if (auto* groupBar = dynamic_cast<CMyStockTabBarComponent*>(&bar)) {
        // The button text ties a tab to its group, so text, component ID and currentGroup change
        // together; a later notice would otherwise find no match.
        if (auto* selected = groupBar->getSelectedGroupButton(); selected != nullptr && selected->getButtonText() == oldName) {
            currentGroup = newName;
            selected->setButtonText(newName);
            selected->setComponentID(newName);
        }
        return;
    }
    const auto* firstTab = dynamic_cast<juce::Button*>(bar.getNumTabs() > 0 ? bar.getTab(0) : nullptr);
    if (firstTab != nullptr && firstTab->getButtonText() == oldName) {
        combination->setCurrentGroup(newName);
        currentGroup = newName;
        bar.setTabTitle(0, newName);
    }
}
