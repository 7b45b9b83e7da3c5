// The user's watch-list groups as the other subsystems reach them: the charts page through a
// group and offer add/remove menus, the web pages add, remove and read codes, the shell loads
// the groups after a login and on a refresh. The quote-list subsystem implements the store and
// installs it at start-up; before that installed() is null.
// Message thread only.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"
#include "look/text/utf8.h"

class WatchListStore {
public:
    // The default group: its key, the name users see, and the stem of offered new group names.
    static juce::String defaultGroupKey() { return "__default"; }
    static juce::String defaultGroupTitle() { return utf8("自选股"); }
    static juce::String newGroupNameStem() { return utf8("自选板"); }

    // Results of the changing operations.
    enum Result {
        done = 0,
        groupCreated = 1,        // created, no security added
        noSuchGroup = 2,
        nameNotAllowed = 3,      // the default group's title, a name with ",", or (new) taken
        tooManyGroups = 4,       // 11 groups exist
        nameEmpty = 5,
        nameTooWide = 6,         // wider than ten "测"
        defaultGroupKept = 8,    // the default group cannot be removed
        codeNotInGroup = 9,
        nothingToAdd = 10,       // empty code for an existing group
        groupFull = 11,          // 100 securities
    };

    // What a listener is told, with the group and a text.
    enum ChangeKind {
        groupCreatedEmpty = 0,   // text empty
        groupRenamed = 1,        // group: the new name, text: the old name
        groupContentsChanged = 3,  // added, removed, an add of a code already there, or the group removed
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        // Called synchronously inside the changing operation.
        virtual void onMyStockChanged(const juce::String& group, int kind, const juce::String& text) = 0;
    };

    virtual ~WatchListStore() = default;

    // What a user reads for a result other than done ("分组已满" ...).
    static juce::String failureText(int result);

    // The installed store; null until the quote lists install theirs.
    static WatchListStore* installed();
    static void install(WatchListStore* store);

    // Reloads every group of the current account from the cache.
    virtual void load() = 0;
    virtual int addStock(const ObjInfo& record, const juce::String& group) = 0;
    virtual int removeStock(const juce::String& code, const juce::String& group) = 0;
    virtual bool isMyStock(const juce::String& code) const = 0;
    // Replaces codes by the group's codes in list order; leaves them for an unknown group.
    virtual void copyGroupCodes(const juce::String& group, std::vector<juce::String>& codes) const = 0;
    // The group's codes joined by ","; empty for an unknown group.
    virtual juce::String getGroupCodesText(const juce::String& group) const = 0;
    // Appends every group name in the groups' order: the default key first, then the user's
    // groups in the order they were made (as stored).
    virtual void getGroupNames(juce::StringArray& names) const = 0;
    // Appends the names of the user's own groups (all but the default group), in their order.
    virtual void getUserGroupNames(juce::StringArray& names) const = 0;
    // The code step places from the code within the group, without wrapping; the code itself
    // when there is none or the group lacks the code.
    virtual juce::String getAdjacentCode(const juce::String& code, const juce::String& group, int step) const = 0;
    // Adds an item per group holding (contains) or lacking the code, numbered firstId + the
    // group's place in the groups' order; returns the item texts (the default group as its title).
    virtual juce::StringArray fillGroupMenu(juce::PopupMenu& menu, int firstId, const juce::String& code,
                                            bool contains) const = 0;
    virtual void addListener(Listener* listener) = 0;
    virtual void removeListener(Listener* listener) = 0;
};
