/*
 * Holds the viewed securities in memory between one read and one write of a per-user cache. The
 * cache remembers the user of its last read, so a list goes back to the user it came from; for
 * that, reload must write before it reads. Changes in memory are announced to the listeners, which
 * then copy the records.
 */
#include "quotes/recent/recent_browse_data_mgr.h"

#include <algorithm>
#include <cstring>

#include "QvData2/Qvdata.h"
#include "frame/menu/current_account.h"
#include "quotes/model/quote_data.h"

namespace {

class DataModuleRecentBrowseCache : public RecentBrowseCache {
public:
    std::optional<std::vector<ObjInfo>> read(int max) override {
        const auto* user = account != nullptr ? account->currentUser() : nullptr;
        // Kept for write, which may run after the account has moved on to another user.
        boundUser = user != nullptr ? user->name.toStdString() : std::string();
        std::vector<ObjInfo> buffer(static_cast<size_t>(max));
        int count = 0;
        if (Qvdata_getUserRecentBrowse(boundUser.c_str(), buffer.data(), &count, max) != 1)
            return std::nullopt;
        // The reported count is held to the buffer: 120 with a max of 100 gives 100, and a
        // negative count gives an empty list.
        buffer.resize(static_cast<size_t>(juce::jlimit(0, max, count)));
        return buffer;
    }
    void write(const std::vector<ObjInfo>& records) override {
        Qvdata_putUserRecentBrowse(boundUser.c_str(), records);
    }

    CurrentAccount* account = nullptr;

private:
    std::string boundUser;
};

DataModuleRecentBrowseCache& dataModuleCache() {
    static DataModuleRecentBrowseCache cache;
    return cache;
}

// The code and name of a record: what the list keeps of it.
ObjInfo keptRecord(const ObjInfo& record) {
    // Zeroed first, and each copy stops one byte short of its field, so both texts end in a null
    // even when the source fills the whole field.
    ObjInfo kept;
    std::memset(&kept, 0, sizeof(kept));
    std::memcpy(kept.Code, record.Code, sizeof(kept.Code) - 1);
    std::memcpy(kept.CNName, record.CNName, sizeof(kept.CNName) - 1);
    return kept;
}

}  // namespace

RecentBrowseCache& RecentBrowseCache::dataModule() { return dataModuleCache(); }

void RecentBrowseCache::useAccount(CurrentAccount* account) { dataModuleCache().account = account; }

JUCE_IMPLEMENT_SINGLETON(CRecentBrowseDataMgr)

CRecentBrowseDataMgr::CRecentBrowseDataMgr(RecentBrowseCache& recentCache) : cache(recentCache) {
    read();
    // A list installed earlier keeps its place.
    if (RecentBrowseList::installed() == nullptr)
        RecentBrowseList::install(this);
}

// An empty stored list and a failed read both leave records empty; readFailed tells them apart.
void CRecentBrowseDataMgr::read() {
    records.clear();
    readFailed = false;
    if (auto stored = cache.read(limit)) {
        for (const auto& record : *stored)
            if (record.Code[0] != '\0')
                records.push_back(keptRecord(record));
    } else {
        readFailed = true;
    }
}

void CRecentBrowseDataMgr::reload() {
    // Must come before read, which clears the records and binds the cache to the current user.
    if (!records.empty() && !readFailed)
        cache.write(records);
    read();
    tellListeners();
}

CRecentBrowseDataMgr::~CRecentBrowseDataMgr() {
    if (!records.empty() && !readFailed)
        cache.write(records);
    listeners.clear();
    // Another list may hold the installed place; it is left alone.
    if (RecentBrowseList::installed() == this)
        RecentBrowseList::install(nullptr);
    clearSingletonInstance();
}

// A code already listed changes nothing: it keeps its place and name, and no listener is told.
void CRecentBrowseDataMgr::addRecord(const ObjInfo& record) {
    const auto code = codeBytesOf(record);
    if (code.empty())
        return;
    const bool listed = std::any_of(records.begin(), records.end(),
                                    [&code](const ObjInfo& r) { return codeBytesOf(r) == code; });
    if (listed)
        return;
    // Drops the oldest at the end to make room: 100 records become 99, then 100 again with the new
    // one in front.
    if (static_cast<int>(records.size()) >= limit)
        records.resize(static_cast<size_t>(limit - 1));
    records.insert(records.begin(), keptRecord(record));
    tellListeners();
}

void CRecentBrowseDataMgr::tellListeners() {
    // A listener may leave (or another join) while it is told: each is told from a copy.
    const auto told = listeners;
    // The second look into listeners skips one that was removed during this round, whose pointer
    // may be dead. One that joined during it is first told of the next change.
    for (auto* listener : told)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->onRecentBrowseChanged();
}

void CRecentBrowseDataMgr::copyRecords(std::vector<ObjInfo>& out) const { out = records; }

void CRecentBrowseDataMgr::addListener(Listener* listener) {
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void CRecentBrowseDataMgr::removeListener(Listener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// The constructor behind getInstance installs the new list, so later calls find it through
// installed.
RecentBrowseList& recentBrowseList() {
    if (auto* installed = RecentBrowseList::installed())
        return *installed;
    return *CRecentBrowseDataMgr::getInstance();
}
