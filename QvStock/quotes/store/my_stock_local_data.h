// The logged-in user's watch lists: named groups, each an ordered list of securities; the
// default group's key is "__default", shown as "自选股". The groups keep their order: the default
// group first, the others in the order they were made (a renamed group keeps its place). Filled
// from the cache for the current account, changed in memory under the limits below, and written
// back after every change, in one transaction, in group and row order. A load that could not read the cache blocks every
// save until a load succeeds, so the stored lists are never overwritten by what was not read.
//
// Limits: 11 groups (the default included), 100 securities per group; a group name is not
// empty, not wider than ten "测", not "自选股" (ignoring case) and holds no "," (the separator
// of the stored name list). The limits hold for what the user adds; the stored lists are read
// whole, however many groups and securities they hold, and written back so.
//
// The process-wide store, installed as the WatchListStore that other subsystems reach.
// Message thread only; listeners are called synchronously inside the changing operation.
#pragma once

#include <map>
#include <vector>

#include "frame/components/watch_list_store.h"
#include "frame/menu/current_account.h"
#include "quotes/store/watch_list_cache.h"

class MyStockLocalData : public WatchListStore {
public:
    using Listener = WatchListStore::Listener;

    static constexpr int maxGroups = 11;
    static constexpr int maxCodesPerGroup = 100;

    const juce::String defaultGroupKey = WatchListStore::defaultGroupKey();
    const juce::String defaultGroupTitle = WatchListStore::defaultGroupTitle();
    const juce::String newGroupNameStem = WatchListStore::newGroupNameStem();

    JUCE_DECLARE_SINGLETON(MyStockLocalData, false)

    explicit MyStockLocalData(WatchListCache& cache = WatchListCache::dataModule());
    // Leaves the installed place when it holds it.
    ~MyStockLocalData() override;

    // Whose lists these are; without an account (or a current user) the store stays empty.
    void setAccount(CurrentAccount* account) { currentAccount = account; }
    // Where the lists are stored (the data module's cache by default).
    void useCache(WatchListCache& newCache) { cache = &newCache; }

    void load() override;
    // Writes every group of the current account; nothing without one or after a failed load.
    // False when nothing was written; a failed write is reported to the user as unsaved
    // watch lists (unsaved_changes.h) and leaves the stored lists as they were.
    bool save();
    // True after a load that could not read the cache.
    bool loadFailed() const noexcept { return readFailed; }

    int checkGroupName(const juce::String& name) const;
    bool hasGroup(const juce::String& name) const;
    int checkNewGroupName(const juce::String& name) const;
    int addGroup(const juce::String& name);
    int removeGroup(const juce::String& name);
    int renameGroup(const juce::String& oldName, const juce::String& newName);
    int addStock(const ObjInfo& record, const juce::String& group) override;
    int removeStock(const juce::String& code, const juce::String& group) override;
    // Replaces both lists of an existing group; no limit is tested, nobody is told.
    void setGroupCodes(const juce::String& group, const std::vector<juce::String>& codes,
                       const std::vector<ObjInfo>& records);
    bool isMyStock(const juce::String& code) const override;
    // Appends the group's records; 2 when it has none, else 0.
    int getGroupCodes(juce::Array<ObjInfo>& out, const juce::String& group) const;
    void copyGroupCodes(const juce::String& group, std::vector<juce::String>& codes) const override;
    juce::String getGroupCodesText(const juce::String& group) const override;
    void getGroupNames(juce::StringArray& names) const override;
    void getUserGroupNames(juce::StringArray& names) const override;
    juce::String getAdjacentCode(const juce::String& code, const juce::String& group, int step) const override;
    juce::StringArray fillGroupMenu(juce::PopupMenu& menu, int firstId, const juce::String& code,
                                    bool contains) const override;
    void addListener(Listener* listener) override { listeners.push_back(listener); }
    void removeListener(Listener* listener) override;

private:
    void tell(const juce::String& group, int kind, const juce::String& text);
    void changed(const juce::String& group, int kind, const juce::String& text);
    const std::vector<juce::String>* codesOf(const juce::String& group) const;

    WatchListCache* cache;
    CurrentAccount* currentAccount = nullptr;
    bool readFailed = false;
    std::map<juce::String, std::vector<ObjInfo>> recordsByGroup;
    std::map<juce::String, std::vector<juce::String>> codesByGroup;
    // The keys of both maps, in the groups' order.
    std::vector<juce::String> groupOrder;
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE(MyStockLocalData)
};
