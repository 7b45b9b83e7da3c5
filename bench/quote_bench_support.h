// What the quote-list benchmarks share: a data module that stands still and a wait for the
// message thread to deliver what has been posted.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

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

inline void drainMessages() {
    std::atomic<bool> done{false};
    juce::MessageManager::callAsync([&done] { done = true; });
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

}  // namespace quote_bench
