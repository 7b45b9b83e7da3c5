/*
 * Reads and writes one user's watch lists through three calls of the data module, keeping nothing
 * between calls. A negative count from a read becomes nullopt, while a read that finds nothing
 * gives an empty list. MyStockLocalData needs the two apart, because it blocks saving after a load
 * that failed.
 */
#include "quotes/store/watch_list_cache.h"

#include <algorithm>
#include <cstring>

#include "QvData2/Qvdata.h"

namespace {

class DataModuleWatchListCache : public WatchListCache {
public:
    std::optional<std::vector<std::string>> readGroupNames(const std::string& user) override {
        char buffer[1024] = {};
        const int count = Qvdata_getMyStockGroups(user.c_str(), buffer, sizeof buffer);
        if (count < 0)
            return std::nullopt;
        std::vector<std::string> names;
        const std::string joined(buffer, strnlen(buffer, sizeof buffer));
        size_t start = 0;
        // Without a positive count nothing is split, as an empty text would otherwise give one
        // empty name. For "a,b" the first pass takes "a" and moves start to 2; the second finds no
        // comma, takes "b" and ends.
        while (count > 0 && start <= joined.size()) {
            const size_t comma = joined.find(',', start);
            names.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return names;
    }

    std::optional<std::vector<ObjInfo>> readGroup(const std::string& user, const std::string& group) override {
        // The module reads at most as many as the buffer holds: a full buffer may have left some out.
        for (std::size_t capacity = 128;; capacity *= 2) {
            std::vector<ObjInfo> records(capacity);
            std::memset(records.data(), 0, records.size() * sizeof(ObjInfo));
            int count = -1;  // left as it is when the read fails
            const int read =
                Qvdata_getMyStockInfoWithName(user.c_str(), group, records.data(), &count, static_cast<int>(capacity));
            if (count < 0)
                return std::nullopt;
            // A read of 100 into 128 places is complete and is cut to 100; a read of 128 is
            // repeated from the start with 256.
            if (static_cast<std::size_t>(read) < capacity) {
                records.resize(static_cast<std::size_t>(std::max(0, read)));
                return records;
            }
        }
    }

    bool save(const std::string& user, const std::vector<Group>& groups, std::string& error) override {
        return Qvdata_saveMyStockInfo(user.c_str(), groups, &error);
    }
};

}  // namespace

WatchListCache& WatchListCache::dataModule() {
    static DataModuleWatchListCache cache;
    return cache;
}
