// The recently viewed securities of the current user, newest first, at most 100: loaded from
// the cache when the list is made, written back when it is deleted (at a logout, and at shutdown
// before the data module ends) and when another user's list is loaded in its place. Each
// addition is told to every listener (the recently viewed page and the lite panel may both be
// open). A load that could not read the cache keeps the stored list from being overwritten.
//
// The process-wide list, installed as the RecentBrowseList that other subsystems reach.
// Message thread only.
#pragma once

#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "frame/components/recent_browse.h"

class CurrentAccount;

// Where the list is stored: the data module's cache, one list per user. Tests give their own.
class RecentBrowseCache {
public:
    virtual ~RecentBrowseCache() = default;

    // The data module's lists. A read takes the list of the account's current user (the guest's
    // empty name when there is no account or no user) and binds the cache to that user: the
    // writes after it go to that user's list, whoever is logged in by then.
    static RecentBrowseCache& dataModule();
    static void useAccount(CurrentAccount* account);

    // At most max securities (code and name) in stored order; nothing when the cache could not
    // be read.
    virtual std::optional<std::vector<ObjInfo>> read(int max) = 0;
    // Replaces the stored list by these, in order.
    virtual void write(const std::vector<ObjInfo>& records) = 0;
};

class CRecentBrowseDataMgr : public RecentBrowseList {
public:
    static constexpr int limit = 100;

    JUCE_DECLARE_SINGLETON(CRecentBrowseDataMgr, false)

    // Loads the stored list and installs itself as the RecentBrowseList when none is installed.
    explicit CRecentBrowseDataMgr(RecentBrowseCache& cache = RecentBrowseCache::dataModule());
    // Writes the list (unless it is empty or the load failed) and leaves the installed place.
    ~CRecentBrowseDataMgr() override;

    void addRecord(const ObjInfo& record) override;
    void copyRecords(std::vector<ObjInfo>& out) const override;
    void addListener(Listener* listener) override;
    void removeListener(Listener* listener) override;
    void clearListeners() override { listeners.clear(); }

    // Another user logged in: the list is written for the user it was read for, then the new
    // user's list is read in its place and every listener told.
    void reload();

    bool loadFailed() const noexcept { return readFailed; }

private:
    void read();
    void tellListeners();

    RecentBrowseCache& cache;
    std::vector<ObjInfo> records;
    std::vector<Listener*> listeners;
    bool readFailed = false;

    JUCE_DECLARE_NON_COPYABLE(CRecentBrowseDataMgr)
};

// The installed list, or the process-wide one (made and installed on first use).
RecentBrowseList& recentBrowseList();
