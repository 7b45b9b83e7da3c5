// The blocks that hold one security, with their live quotes: the model of the related blocks
// page's left table. query answers during the call (on the calling thread); block quotes arrive
// on the data module's response thread. The listener hears relationRowsChanged (with the block
// lock held) and relationQuotesChanged (once per reply), and must only post a message.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "quotes/model/block_feed.h"
#include "quotes/model/quote_data.h"

class CRelationBlockData : public CQuotationData {
public:
    explicit CRelationBlockData(BlockFeed& blocks = BlockFeed::dataModule(), QuoteFeed& quotes = QuoteFeed::dataModule());
    ~CRelationBlockData() override;

    // Looks the security's blocks up; an empty code does nothing.
    void query(const std::string& code);
    // Subscribes the quotes of one page of blocks from the first visible one.
    void setBlockVisibleRange(int first, int last);
    void copyBlocks(std::vector<BlockInfo>& out);
    int indexOfBlockCode(const juce::String& code);
    bool getBlock(int index, BlockInfo& out);
    bool getBlockQuote(const juce::String& code, Dyna& out);

    void onQuoteData(int qid, unsigned short kind, int param, const char* data, int bytes) override;

private:
    void takeBlocks(const char* data, int bytes);
    void takeBlockQuotes(const char* data, int bytes);

    BlockFeed& blocks;
    Subscription relations;
    std::mutex blockLock;
    std::vector<BlockInfo> blockList;
    std::mutex quoteLock;
    std::map<juce::String, Dyna> blockQuotes;
};
