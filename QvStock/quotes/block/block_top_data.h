// The model of the block pages: a quote-list model that also holds one subscription of block
// index quotes (the leading industry or concept blocks with their quotes, kind 11) and one
// ordered subscription of a block's member codes (kind 3 rows); the block and stock list pages
// keep their server-sorted rows in order through it. A new order of rows already shown is held
// until the quotes of its window are in (see CQuotationData::takeNewOrder).
//
// Threads: replies arrive on the data module's response thread; blockIndexChanged is called
// there with the index and code-list locks held, so it must only post a message. The other
// operations run on the message thread.
#pragma once

#include <mutex>
#include <vector>

#include "quotes/model/block_feed.h"
#include "quotes/model/quote_data.h"

class CBlockTopData : public CQuotationData {
public:
    class ListenerBlock {
    public:
        virtual ~ListenerBlock() = default;
        virtual void blockIndexChanged() = 0;
    };

    // Block index tabs: 1 industry blocks, 2 concept blocks.
    static constexpr int industryTab = 1;
    static constexpr int conceptTab = 2;

    explicit CBlockTopData(BlockFeed& blocks = BlockFeed::dataModule(), QuoteFeed& quotes = QuoteFeed::dataModule());
    ~CBlockTopData() override;

    void setBlockListener(ListenerBlock* listener);
    // Shows a block's members in the field's order. With a field their codes are subscribed in
    // that order, and the service sends them again whenever the order changes, so the rows stay
    // ordered as quotes move; without one they are asked once. Either replaces the other; an
    // empty path does nothing.
    void showBlock(const juce::String& blockPath, const juce::String& orderField, bool descending);
    // Asks once for a block's members in the field's order (a list that is not kept ordered).
    void requestBlockOnce(const juce::String& blockPath, const juce::String& orderField, bool descending);
    // Replaces the block index subscription by the tab's blocks; any other tab does nothing.
    void subscribeBlockIndex(int tab);
    bool getBlockCodeName(int index, CodeNameItem& out);
    int getBlockIndexRequestId() const noexcept { return blockIndex.requestId(); }

    void onQuoteData(int qid, unsigned short kind, int param, const char* data, int bytes) override;
    void subscribeBlockMembers(juce::String blockPath, const char* orderField, bool descending) override;
    void getIndexQuotes(std::vector<Dyna>& out) override;

private:
    void cancelBlockMembers();

    BlockFeed& blocks;
    Subscription blockIndex;
    Subscription blockMembers;
    std::mutex indexLock;
    std::vector<Dyna> indexQuotes;
    std::mutex codeListLock;
    std::vector<CodeNameItem> codeList;
    std::mutex blockListenerLock;
    ListenerBlock* blockListener = nullptr;
};
