// Doubles of what the quote lists ask of the data module: a quote feed that records requests and
// lets a test deliver replies, a watch-list cache in memory, an account, and record builders.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QvData2/records.h"
#include "fake_data_module.h"
#include "frame/menu/current_account.h"
#include "quotes/model/block_feed.h"
#include "quotes/model/quote_data.h"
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

// Records every request on the shared stand-in, with the data module's ids.
class RecordingFeed : public QuoteFeed {
public:
    struct Request {
        int id = 0;
        std::string what;  // block path or codes
        std::string orderField;
        bool descending = false;
        bool members = false;  // a block's members; the quotes of codes otherwise
        std::weak_ptr<Quote_recv_callback> receiver;
    };

    int requestBlockMembers(const std::string& blockPath, const std::string& orderField, bool descending,
                            std::weak_ptr<Quote_recv_callback> receiver) override {
        return module.ask({0, blockPath, orderField, descending, true, {}}, receiver);
    }
    int subscribeQuotes(const std::string& codes, const std::string& orderField, bool descending,
                        std::weak_ptr<Quote_recv_callback> receiver) override {
        const int id = module.subscribe({0, codes, orderField, descending, false, {}}, receiver);
        if (duringSubscribe)
            duringSubscribe(id);
        return id;
    }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) override {
        module.unsubscribe(requestId, receiver);
    }
    juce::String blockPathOfCode(const juce::String& code) override {
        const auto found = blockPaths.find(code);
        return found != blockPaths.end() ? found->second : juce::String();
    }

    std::vector<Request> blockRequests() const {
        return module.requestsWhere([](const Request& r) { return r.members; });
    }
    std::vector<Request> subscriptions() const {
        return module.requestsWhere([](const Request& r) { return !r.members; });
    }
    std::vector<int> cancelled() const { return module.unsubscribed(); }
    // Where the requests stand now; the subscriptions from a mark on that the module would send.
    std::size_t mark() const { return module.mark(); }
    std::vector<Request> subscriptionsSentSince(std::size_t from) const {
        return module.subscriptionsSentSince(from, [](const Request& a, const Request& b) {
            return a.what == b.what && a.orderField == b.orderField && a.descending == b.descending &&
                   a.members == b.members;
        });
    }
    // The id of the newest request; 0 before the first.
    int lastId() const {
        const auto made = module.requests();
        return made.empty() ? 0 : made.back().id;
    }
    // The receiver of the newest subscription while its owner holds it.
    std::shared_ptr<Quote_recv_callback> lastReceiver() const {
        const auto made = subscriptions();
        return made.empty() ? nullptr : made.back().receiver.lock();
    }
    std::shared_ptr<Quote_recv_callback> receiverOf(int requestId) const { return module.receiverOf(requestId); }

    // The block paths the code table knows, by block code.
    std::map<juce::String, juce::String> blockPaths;
    // Runs inside subscribeQuotes with the new id, before it returns (a reply that comes at once).
    std::function<void(int id)> duringSubscribe;

private:
    FakeDataModule<Request> module;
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
    bool save(const std::string& user, const std::vector<Group>& groups, std::string& error) override {
        ++saves;
        if (!failWrites.empty()) {
            error = failWrites;
            return false;
        }
        std::vector<Group> kept;
        for (const auto& group : groups)
            if (!group.second.empty())  // the cache keeps no empty group
                kept.push_back(group);
        stored[user] = kept;
        return true;
    }

    std::map<std::string, std::vector<Group>> stored;
    bool failReads = false;
    std::string failWrites;  // the database's reason for failing every write; empty: writes succeed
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

// Records the news requests on the shared stand-in, with the data module's ids.
class RecordingNewsFeed : public NewsFeed {
public:
    struct Request {
        int id = 0;
        std::weak_ptr<Quote_recv_callback> receiver;
    };

    int requestNews(std::weak_ptr<Quote_recv_callback> receiver) override { return module.ask({}, receiver); }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) override {
        module.unsubscribe(requestId, receiver);
    }

    // The ids of the requests made, in order.
    std::vector<int> requests() const {
        std::vector<int> ids;
        for (const auto& request : module.requests())
            ids.push_back(request.id);
        return ids;
    }
    std::vector<int> cancelled() const { return module.unsubscribed(); }
    // The receiver of the newest request while its owner holds it.
    std::shared_ptr<Quote_recv_callback> lastReceiver() const {
        const auto made = module.requests();
        return made.empty() ? nullptr : made.back().receiver.lock();
    }

private:
    FakeDataModule<Request> module;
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

// Hands a reply of packed records to a quote list's model, as its feed does.
template <typename Record>
void deliver(CQuotationData& model, int qid, unsigned short kind, const std::vector<Record>& records) {
    model.onQuoteData(qid, kind, 0, reinterpret_cast<const char*>(records.data()),
                      static_cast<int>(records.size() * sizeof(Record)));
}

// Records the block and ranking requests on the shared stand-in, with the data module's ids.
// relationBlocks answers at once from the table of blocks by code, as the data module does.
class RecordingBlockFeed : public BlockFeed {
public:
    enum class Asked { Ranks, BlockIndex, BlockCodes };
    struct Request {
        int id = 0;
        std::string what;  // block path or code
        int kind = -1;     // rank kind; -1 for the others
        std::string orderField;
        bool descending = true;
        Asked asked = Asked::Ranks;
        std::weak_ptr<Quote_recv_callback> receiver;
    };

    int subscribeRanks(const std::string& blockPath, int rankKind, std::weak_ptr<Quote_recv_callback> receiver) override {
        return module.subscribe({0, blockPath, rankKind, {}, true, Asked::Ranks, {}}, receiver);
    }
    int subscribeBlockIndex(const std::string& blockPath, std::weak_ptr<Quote_recv_callback> receiver) override {
        return module.subscribe({0, blockPath, -1, {}, true, Asked::BlockIndex, {}}, receiver);
    }
    int subscribeBlockCodes(const std::string& blockPath, const std::string& orderField, bool descending,
                            std::weak_ptr<Quote_recv_callback> receiver) override {
        return module.subscribe({0, blockPath, -1, orderField, descending, Asked::BlockCodes, {}}, receiver);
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
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) override {
        module.unsubscribe(requestId, receiver);
    }

    // Hands records to the receiver of a request, as a reply or push of it.
    template <typename Record>
    void push(int requestId, unsigned short kind, const std::vector<Record>& records) {
        module.deliver(requestId, kind, records);
    }

    std::vector<Request> ranks() const { return requestsOf(Asked::Ranks); }
    std::vector<Request> blockIndexes() const { return requestsOf(Asked::BlockIndex); }
    std::vector<Request> blockCodes() const { return requestsOf(Asked::BlockCodes); }
    std::vector<int> cancelled() const { return module.unsubscribed(); }
    // Where the requests stand now; the subscriptions from a mark on that the module would send.
    std::size_t mark() const { return module.mark(); }
    std::vector<Request> subscriptionsSentSince(std::size_t from) const {
        return module.subscriptionsSentSince(from, [](const Request& a, const Request& b) {
            return a.what == b.what && a.kind == b.kind && a.orderField == b.orderField &&
                   a.descending == b.descending && a.asked == b.asked;
        });
    }

    std::vector<std::string> relationQueries;
    std::map<std::string, std::vector<BlockInfo>> blocksOfCode;
    std::map<int, std::vector<BlockInfo>> typedBlocks;

private:
    std::vector<Request> requestsOf(Asked asked) const {
        return module.requestsWhere([asked](const Request& r) { return r.asked == asked; });
    }

    FakeDataModule<Request> module;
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
