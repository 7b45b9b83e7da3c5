// Where the watch lists are stored: the data module's cache, per user. Tests give their own.
// Message thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QvData2/records.h"

class WatchListCache {
public:
    using Group = std::pair<std::string, std::vector<ObjInfo>>;

    virtual ~WatchListCache() = default;

    static WatchListCache& dataModule();

    // The user's group names in stored order; nothing when the cache could not be read.
    virtual std::optional<std::vector<std::string>> readGroupNames(const std::string& user) = 0;
    // Every security of the group in stored order, however many; nothing when the cache could
    // not be read.
    virtual std::optional<std::vector<ObjInfo>> readGroup(const std::string& user, const std::string& group) = 0;
    // Replaces all of the user's groups by these, in order, in one transaction; false, with
    // error set to the reason, when the write failed (the stored lists then stay as they were).
    virtual bool save(const std::string& user, const std::vector<Group>& groups, std::string& error) = 0;
};
