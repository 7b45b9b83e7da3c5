// What the quote-list benchmarks share: a data module that stands still and a wait for the
// message thread to deliver what has been posted.
#pragma once

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "frame/security/security_lookup.h"
#include "quotes/model/block_feed.h"
#include "quotes/model/quote_feed.h"

namespace quote_bench {

// Requests are taken and dropped; ids count from 1.
class SilentFeed : public QuoteFeed, public BlockFeed {
public:
    int requestBlockMembers(const std::string&, const std::string&, bool, std::weak_ptr<Quote_recv_callback>) override {
        return ++id;
    }
    int subscribeQuotes(const std::string&, const std::string&, bool, std::weak_ptr<Quote_recv_callback>) override {
        return ++id;
    }
    void unsubscribe(int, std::weak_ptr<Quote_recv_callback>) override {}
    juce::String blockPathOfCode(const juce::String&) override { return {}; }
    int subscribeRanks(const std::string&, int, std::weak_ptr<Quote_recv_callback>) override { return ++id; }
    int subscribeBlockIndex(const std::string&, std::weak_ptr<Quote_recv_callback>) override { return ++id; }
    int subscribeBlockCodes(const std::string&, const std::string&, bool, std::weak_ptr<Quote_recv_callback>) override {
        return ++id;
    }
    int relationBlocks(const std::string&, std::weak_ptr<Quote_recv_callback>) override { return 0; }
    std::vector<BlockInfo> blocksOfType(int) override { return {}; }
    int id = 0;
};

// Every security the program lists is in its code table, where a row's price decimals are read
// once and kept: while one lives, the benchmarks' codes are answered as shares of two decimals,
// as the local cache would answer them.
class ListedCodesInTheCodeTable {
public:
    ListedCodesInTheCodeTable() {
        security_lookup::setCodeTableReader([](ObjInfo& out, const std::string& code, int step) {
            if (step != 0 || code.size() >= sizeof out.Code)
                return 0;
            std::memcpy(out.Code, code.c_str(), code.size() + 1);
            out.Decimal = 2;
            return 1;
        });
    }
    ~ListedCodesInTheCodeTable() { security_lookup::setCodeTableReader(nullptr); }
    ListedCodesInTheCodeTable(const ListedCodesInTheCodeTable&) = delete;
    ListedCodesInTheCodeTable& operator=(const ListedCodesInTheCodeTable&) = delete;
};

inline void drainMessages() {
    std::atomic<bool> done{false};
    juce::MessageManager::callAsync([&done] { done = true; });
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

}  // namespace quote_bench
