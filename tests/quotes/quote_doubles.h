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
#include "app/menu/current_account.h"
#include "quotes/model/quote_feed.h"
#include "quotes/store/watch_list_cache.h"

namespace quote_doubles {

inline ObjInfo row(const std::string& code, const std::string& name) {
    ObjInfo info;
    std::memset(&info, 0, sizeof(info));
    std::strncpy(info.Code, code.c_str(), sizeof(info.Code) - 1);
    std::strncpy(info.CNName, name.c_str(), sizeof(info.CNName) - 1);
    return info;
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
                            std::weak_ptr<Quote_recv_callback>) override {
        std::lock_guard<std::mutex> lock(mutex);
        blockRequests.push_back({++lastId, blockPath, orderField, descending});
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
    juce::String blockPathOfCode(const juce::String&) override { return {}; }

    std::mutex mutex;
    int lastId = 0;
    std::vector<Request> blockRequests;
    std::vector<Request> subscriptions;
    std::vector<int> cancelled;
    std::weak_ptr<Quote_recv_callback> lastReceiver;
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
    std::optional<std::vector<ObjInfo>> readGroup(const std::string& user, const std::string& group, int max) override {
        if (failReads)
            return std::nullopt;
        for (const auto& stored_group : stored[user])
            if (stored_group.first == group) {
                auto records = stored_group.second;
                if (static_cast<int>(records.size()) > max)
                    records.resize(static_cast<size_t>(max));
                return records;
            }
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

class FixedAccount : public CurrentAccount {
public:
    AccountRecord* currentUser() override { return loggedIn ? &record : nullptr; }
    bool isGuest() const override { return false; }

    AccountRecord record;
    bool loggedIn = true;
};

}  // namespace quote_doubles
