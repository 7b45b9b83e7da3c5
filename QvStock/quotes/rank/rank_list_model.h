// The model of one ranking pane: the top ten of a block by one rank kind, as the data module
// pushes them (kind 11 quote records, in ranking order). It holds one ranking subscription at a
// time; a new subscribe cancels the previous one. An empty or failed push keeps the last rows.
//
// Threads: pushes arrive on the data module's response thread; the listener is then called
// without the rows lock, and must only post a message. subscribe runs on the message thread.
#pragma once

#include <mutex>
#include <vector>

#include "quotes/model/block_feed.h"
#include "quotes/model/quote_data.h"

namespace RankList {

class CRankListModel : public CQuotationData {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void rankRowsChanged() {}
    };

    explicit CRankListModel(BlockFeed& blocks = BlockFeed::dataModule(), QuoteFeed& quotes = QuoteFeed::dataModule());
    ~CRankListModel() override;

    void setRankListener(Listener* newListener);
    // Replaces the subscription; an empty path does nothing.
    void subscribe(const juce::String& blockPath, int rankKind);
    bool getRow(int index, Dyna& out);
    void copyRows(std::vector<Dyna>& out);
    int getRequestId() const noexcept { return ranks.requestId(); }

    void onQuoteData(int qid, unsigned short kind, int param, const char* data, int bytes) override;

private:
    BlockFeed& blocks;
    std::mutex listenerLock;
    Listener* rankListener = nullptr;
    std::mutex rowsLock;
    std::vector<Dyna> rows;
    Subscription ranks;
};

}  // namespace RankList
