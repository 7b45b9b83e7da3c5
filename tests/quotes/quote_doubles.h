// Doubles of what the quote lists ask of the data module: a quote feed that records requests and
// lets a test deliver replies, a watch-list cache in memory, an account, and record builders.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QvData2/records.h"
#include "frame/menu/current_account.h"
#include "quotes/model/block_feed.h"
#include "quotes/model/quote_feed.h"
#include "quotes/news/news_data.h"
#include "quotes/recent/recent_browse_data_mgr.h"
#include "quotes/store/watch_list_cache.h"

namespace quote_doubles {

inline ObjInfo row(const std::string& code, const std::string& name) {
    ObjInfo info;
    std::memset(&info, 0, sizeof(info));
    std::strncpy(info.Code, code.c_str(), sizeof(info.Code) - 1);
    std::strncpy(info.CNName, name.c_str(), sizeof(info.CNName) - 1);
    return info;
}

inline CodeNameItem codeName(const std::string& code, const std::string& name) {
    CodeNameItem item;
    std::memset(&item, 0, sizeof(item));
    std::strncpy(item.Obj, code.c_str(), sizeof(item.Obj) - 1);
    std::strncpy(item.ZhongWenJianCheng, name.c_str(), sizeof(item.ZhongWenJianCheng) - 1);
    return item;
}

inline Dyna quote(const std::string& code, const std::string& name, double last = 10.0, double previousClose = 10.0) {
    Dyna d;
    std::memset(&d, 0, sizeof(d));
    std::strncpy(d.Obj, code.c_str(), sizeof(d.Obj) - 1);
    std::strncpy(d.ZhongWenJianCheng, name.c_str(), sizeof(d.ZhongWenJianCheng) - 1);
    d.ZuiXinJia = last;
    d.ZuoShou = previousClose;
    return d;
}

// Records every request; ids count from 1.
class RecordingFeed : public QuoteFeed {
public:
    struct Request {
        int id;
        std::string what;  // block path or codes
        std::string orderField;
        bool descending;
    };

    int requestBlockMembers(const std::string& blockPath, const std::string& orderField, bool descending,
                            std::weak_ptr<Quote_recv_callback> receiver) override {
        std::lock_guard<std::mutex> lock(mutex);
        blockRequests.push_back({++lastId, blockPath, orderField, descending});
        blockReceivers[lastId] = receiver;
        return lastId;
    }
    int subscribeQuotes(const std::string& codes, const std::string& orderField, bool descending,
                        std::weak_ptr<Quote_recv_callback> receiver) override {
        std::lock_guard<std::mutex> lock(mutex);
        subscriptions.push_back({++lastId, codes, orderField, descending});
        lastReceiver = receiver;
        if (duringSubscribe)
            duringSubscribe(lastId);
        return lastId;
    }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback>) override {
        std::lock_guard<std::mutex> lock(mutex);
        cancelled.push_back(requestId);
    }
    juce::String blockPathOfCode(const juce::String& code) override {
        const auto found = blockPaths.find(code);
        return found != blockPaths.end() ? found->second : juce::String();
    }

    std::mutex mutex;
    // The block paths the code table knows, by block code.
    std::map<juce::String, juce::String> blockPaths;
    int lastId = 0;
    std::vector<Request> blockRequests;
    std::vector<Request> subscriptions;
    std::vector<int> cancelled;
    std::weak_ptr<Quote_recv_callback> lastReceiver;
    std::map<int, std::weak_ptr<Quote_recv_callback>> blockReceivers;
    // Runs inside subscribeQuotes with the new id, before it returns (a reply that comes at once).
    std::function<void(int id)> duringSubscribe;
};

class MemoryCache : public WatchListCache {
public:
    std::optional<std::vector<std::string>> readGroupNames(const std::string& user) override {
        if (failReads)
            return std::nullopt;
        std::vector<std::string> names;
        for (const auto& group : stored[user])
            names.push_back(group.first);
        return names;
    }
    std::optional<std::vector<ObjInfo>> readGroup(const std::string& user, const std::string& group) override {
        if (failReads)
            return std::nullopt;
        for (const auto& stored_group : stored[user])
            if (stored_group.first == group)
                return stored_group.second;
        return std::vector<ObjInfo>();
    }
    bool save(const std::string& user, const std::vector<Group>& groups) override {
        ++saves;
        std::vector<Group> kept;
        for (const auto& group : groups)
            if (!group.second.empty())  // the cache keeps no empty group
                kept.push_back(group);
        stored[user] = kept;
        return true;
    }

    std::map<std::string, std::vector<Group>> stored;
    bool failReads = false;
    int saves = 0;
};

class MemoryRecentCache : public RecentBrowseCache {
public:
    std::optional<std::vector<ObjInfo>> read(int max) override {
        ++reads;
        if (failReads)
            return std::nullopt;
        auto records = stored;
        if (static_cast<int>(records.size()) > max)
            records.resize(static_cast<size_t>(max));
        return records;
    }
    void write(const std::vector<ObjInfo>& records) override {
        ++writes;
        stored = records;
    }

    std::vector<ObjInfo> stored;
    bool failReads = false;
    int reads = 0;
    int writes = 0;
};

// Records the news requests; ids count from 1.
class RecordingNewsFeed : public NewsFeed {
public:
    int requestNews(std::weak_ptr<Quote_recv_callback> receiver) override {
        requests.push_back(++lastId);
        lastReceiver = receiver;
        return lastId;
    }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback>) override { cancelled.push_back(requestId); }

    int lastId = 0;
    std::vector<int> requests;
    std::vector<int> cancelled;
    std::weak_ptr<Quote_recv_callback> lastReceiver;
};

inline NewsItem newsItem(std::int64_t id, const std::string& time, const std::string& title,
                         const std::string& url = "https://news.example/1.html") {
    NewsItem item;
    std::memset(&item, 0, sizeof(item));
    item.id = id;
    std::strncpy(item.otime, time.c_str(), sizeof(item.otime) - 1);
    std::strncpy(item.title, title.c_str(), sizeof(item.title) - 1);
    std::strncpy(item.url, url.c_str(), sizeof(item.url) - 1);
    return item;
}

// Hands a reply of packed records to a receiver, as the data module does.
template <typename Record>
void deliverRecords(Quote_recv_callback& receiver, unsigned short kind, const std::vector<Record>& records, int qid = 0) {
    receiver.recv(qid, kind, 0, reinterpret_cast<const char*>(records.data()),
                  static_cast<int>(records.size() * sizeof(Record)));
}

// Records the block and ranking requests; ids count from 1. relationBlocks answers at once from
// the table of blocks by code, as the data module does.
class RecordingBlockFeed : public BlockFeed {
public:
    struct Request {
        int id;
        std::string what;  // block path or code
        int kind;          // rank kind; -1 for the others
        std::string orderField;
        bool descending;
    };

    int subscribeRanks(const std::string& blockPath, int rankKind, std::weak_ptr<Quote_recv_callback> receiver) override {
        ranks.push_back({++lastId, blockPath, rankKind, {}, true});
        receivers[lastId] = receiver;
        return lastId;
    }
    int subscribeBlockIndex(const std::string& blockPath, std::weak_ptr<Quote_recv_callback> receiver) override {
        blockIndexes.push_back({++lastId, blockPath, -1, {}, true});
        receivers[lastId] = receiver;
        return lastId;
    }
    int subscribeBlockCodes(const std::string& blockPath, const std::string& orderField, bool descending,
                            std::weak_ptr<Quote_recv_callback> receiver) override {
        blockCodes.push_back({++lastId, blockPath, -1, orderField, descending});
        receivers[lastId] = receiver;
        return lastId;
    }
    int relationBlocks(const std::string& code, std::weak_ptr<Quote_recv_callback> receiver) override {
        relationQueries.push_back(code);
        const auto found = blocksOfCode.find(code);
        if (auto alive = receiver.lock()) {
            if (found == blocksOfCode.end() || found->second.empty())
                alive->recv(0, RequestKind::RelationBlocks, -1, nullptr, 0);
            else
                alive->recv(0, RequestKind::RelationBlocks, -1, reinterpret_cast<const char*>(found->second.data()),
                            static_cast<int>(found->second.size() * sizeof(BlockInfo)));
        }
        return 0;
    }
    std::vector<BlockInfo> blocksOfType(int blockType) override { return typedBlocks[blockType]; }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback>) override { cancelled.push_back(requestId); }

    // Hands records to the receiver of a request, as a reply or push of it.
    template <typename Record>
    void push(int requestId, unsigned short kind, const std::vector<Record>& records) {
        if (auto alive = receivers[requestId].lock())
            deliverRecords(*alive, kind, records, requestId);
    }

    int lastId = 0;
    std::vector<Request> ranks;
    std::vector<Request> blockIndexes;
    std::vector<Request> blockCodes;
    std::vector<std::string> relationQueries;
    std::vector<int> cancelled;
    std::map<int, std::weak_ptr<Quote_recv_callback>> receivers;
    std::map<std::string, std::vector<BlockInfo>> blocksOfCode;
    std::map<int, std::vector<BlockInfo>> typedBlocks;
};

inline BlockInfo block(const std::string& name, const std::string& code, const std::string& path) {
    BlockInfo info;
    std::memset(&info, 0, sizeof(info));
    std::strncpy(info.Name, name.c_str(), sizeof(info.Name) - 1);
    std::strncpy(info.Code, code.c_str(), sizeof(info.Code) - 1);
    std::strncpy(info.BlockPath, path.c_str(), sizeof(info.BlockPath) - 1);
    return info;
}

// The search index: entries whose code or name holds the text, delivered during the call as
// the data module does; every search is recorded.
class SearchIndex {
public:
    struct Search {
        std::string text;
        int mask;
    };

    int operator()(const std::string& text, int limit, std::weak_ptr<Quote_recv_callback> receiver, int mask) {
        searches.push_back({text, mask});
        std::vector<ObjInfo> hits;
        for (const auto& entry : entries)
            if (static_cast<int>(hits.size()) < limit &&
                (std::string(entry.Code).find(text) != std::string::npos ||
                 std::string(entry.CNName).find(text) != std::string::npos))
                hits.push_back(entry);
        if (auto alive = receiver.lock())
            deliverRecords(*alive, RequestKind::SecurityRows, hits);
        return static_cast<int>(hits.size());
    }

    std::vector<ObjInfo> entries;
    std::vector<Search> searches;
};

inline ObjInfo entry(const std::string& code, const std::string& name, int kind) {
    auto record = row(code, name);
    std::strncpy(record.ShowCode, code.size() > 2 && kind < 9000 ? code.substr(2).c_str() : code.c_str(),
                 sizeof(record.ShowCode) - 1);
    record.Type = kind;
    record.SubType = kind;
    return record;
}

class FixedAccount : public CurrentAccount {
public:
    AccountRecord* currentUser() override { return loggedIn ? &record : nullptr; }
    bool isGuest() const override { return false; }

    AccountRecord record;
    bool loggedIn = true;
};

}  // namespace quote_doubles
