// The watch-list page ("MyStockList"): one watch-list group as a live quote table. It follows
// the store's changes to that group, lets the user reorder the rows by dragging (the store takes
// the new order at once), offers the add strip while the group is empty, and opens the batch,
// group and add-securities panels. Under a combination it keeps the group tabs in step with the
// groups (renames, new groups, a removed group).
//
// Component messages: 200 selects the row of the code, 406 opens the add-securities dialog,
// 503 shows the group "GroupName".
//
// MyStockComponentEx is the page shown under the watch-list group bar: its layout does not pick
// a group; a message or a store change does.
// Message thread only, apart from the model notifications of the list page base.
#pragma once

#include <functional>

#include "frame/combos/quote_list_parts.h"
#include "frame/components/watch_list_store.h"
#include "quotes/list/quotation_view_base.h"
#include "quotes/widgets/common_component.h"

class MyStockComponent : public CQuotationViewBase,
                         public WatchListStore::Listener,
                         public CommonComponent::CAddMyStockComponent::Listener,
                         public WatchListPage {
public:
    static constexpr int columnSet = 0;
    static constexpr int menuBatch = 1;
    static constexpr int menuManageGroups = 2;

    explicit MyStockComponent(const juce::String& name, QuoteFeed& feed = QuoteFeed::dataModule());
    ~MyStockComponent() override;

    // Shows the group ("自选股" stands for the default group); an empty name does nothing.
    void showGroup(juce::String name);
    void setGroupsChangedCallback(std::function<void()> callback) override { groupsChanged = std::move(callback); }

    juce::String currentGroupKey() override { return currentGroup; }
    bool isBatchAllowed() override { return true; }
    bool isLite() const noexcept { return lite; }
    bool showsNumbers() const noexcept { return showNumber; }
    CommonComponent::CAddMyStockComponent& getAddStrip() { return addStrip; }
    // Acts on the chosen item of the empty area's menu (0: dismissed).
    void handleBackgroundMenuResult(int item);

    void openCode(juce::String sender, const juce::String& code) override;
    void applyProperties(const juce::var& properties) override;
    // The connection opened again: the group is shown and its quotes subscribed again.
    void connectionReopened() override;
    void onDataReloaded() override { showGroup(WatchListStore::defaultGroupKey()); }
    void handleMessage(const juce::Message&) override;
    void resized() override;

    void backgroundClicked(const juce::MouseEvent&) override;
    // 代码批量操作 and 管理自选组合.
    bool showBackgroundMenu(const juce::PopupMenu::Options& where) override;
    void rowsDropped(CTableView*, const juce::StringArray& rowTexts) override;
    void chooseBlockFinished() override;
    void onMyStockChanged(const juce::String& group, int kind, const juce::String& text) override;
    void addClicked(CommonComponent::CAddMyStockComponent*) override;

protected:
    // The properties of the list page, "isLite" and "showNumber".
    void applyListProperties(const juce::var& properties);

private:
    void selectRowOfCode(const juce::String& code);
    void followRename(const juce::String& newName, const juce::String& oldName);

    bool lite = false;
    bool showNumber = true;
    juce::String currentGroup;
    CommonComponent::CAddMyStockComponent addStrip;
    std::function<void()> groupsChanged;
};

class MyStockComponentEx : public MyStockComponent {
public:
    using MyStockComponent::MyStockComponent;
    // No group from the layout.
    void applyProperties(const juce::var& properties) override { applyListProperties(properties); }
};
