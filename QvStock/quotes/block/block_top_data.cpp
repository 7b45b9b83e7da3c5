/*
 * Extends the quote model with a block index subscription and an ordered member subscription.
 * Replies enter through onQuoteData(), which sorts them by kind: code lists become a new row
 * order, rank quotes replace the index quotes and code list, and the rest goes to the base.
 * Readers get copies under the matching lock. An ordered subscription and a one-time request
 * exclude each other, so each way of showing a block first drops what the other left.
 */
#include "quotes/block/block_top_data.h"

#include <cstring>

CBlockTopData::CBlockTopData(BlockFeed& blockFeed, QuoteFeed& quotes) : CQuotationData(quotes), blocks(blockFeed) {}

CBlockTopData::~CBlockTopData() {
    // Detaching comes first, while the locks and lists that a reply would use still exist; they
    // are gone by the time the base destructor runs.
    adapter->detach();
    blockIndex.reset();
    blockMembers.reset();
}

void CBlockTopData::setBlockListener(ListenerBlock* listener) {
    // The same lock is held during blockIndexChanged(), so clearing the listener waits for a call
    // in progress. For that reason a listener must not call this from inside its callback.
    std::lock_guard<std::mutex> guard(blockListenerLock);
    blockListener = listener;
}

void CBlockTopData::subscribeBlockIndex(int tab) {
    const auto path = tab == industryTab || tab == conceptTab ? blockPathOfTab(tab) : juce::String();
    if (path.isEmpty())
        return;
    blockIndex = blocks.hold(blocks.subscribeBlockIndex(path.toStdString(), adapter), adapter);
}

void CBlockTopData::subscribeBlockMembers(juce::String blockPath, const char* orderField, bool descending) {
    if (blockPath.isEmpty())
        return;
    blockMembers = blocks.hold(
        blocks.subscribeBlockCodes(blockPath.toStdString(), orderField != nullptr ? orderField : "", descending, adapter),
        adapter);
}

void CBlockTopData::cancelBlockMembers() { blockMembers.reset(); }

void CBlockTopData::showBlock(const juce::String& blockPath, const juce::String& orderField, bool descending) {
    if (blockPath.isEmpty())
        return;
    if (orderField.isEmpty()) {
        // Without this, the old subscription could still send an order for the previous block.
        cancelBlockMembers();
        subscribeBlock(blockPath, orderField, descending);
        return;
    }
    // Cancels a block request still out and empties the rows, as a new block does.
    clear();
    subscribeBlockMembers(blockPath, orderField.toRawUTF8(), descending);
}

void CBlockTopData::requestBlockOnce(const juce::String& blockPath, const juce::String& orderField, bool descending) {
    if (blockPath.isEmpty())
        return;
    cancelBlockMembers();
    requestBlockRows(blockPath, orderField, descending);
}

void CBlockTopData::getIndexQuotes(std::vector<Dyna>& out) {
    std::lock_guard<std::mutex> guard(indexLock);
    out = indexQuotes;
}

bool CBlockTopData::getBlockCodeName(int index, CodeNameItem& out) {
    std::lock_guard<std::mutex> guard(codeListLock);
    if (index < 0 || index >= static_cast<int>(codeList.size()))
        return false;
    out = codeList[static_cast<size_t>(index)];
    return true;
}

void CBlockTopData::onQuoteData(int qid, unsigned short kind, int param, const char* data, int bytes) {
    if (data == nullptr || bytes <= 0)
        return;
    // The members of a block in the order asked for: the first reply and every change of order.
    if (kind == RequestKind::CodeNameList) {
        takeNewOrder(data, bytes);
        return;
    }
    if (kind != RequestKind::RankQuote) {
        CQuotationData::onQuoteData(qid, kind, param, data, bytes);
        return;
    }
    // Whole records only: leftover bytes are dropped, and a reply shorter than one record empties
    // the list.
    const size_t count = static_cast<size_t>(bytes) / sizeof(Dyna);
    // Locks are taken in the order index, code list, listener, and all are held through the
    // callback. The getters take a single one each, so they cannot form a cycle with this.
    std::lock_guard<std::mutex> indexGuard(indexLock);
    indexQuotes.resize(count);
    std::memcpy(indexQuotes.data(), data, count * sizeof(Dyna));
    std::vector<CodeNameItem> fresh;
    for (const auto& quote : indexQuotes) {
        if (quote.Obj[0] == '\0' || quote.ZhongWenJianCheng[0] == '\0')
            continue;
        CodeNameItem item;
        // Zeroing the item and copying one byte less than each field holds keeps both texts
        // zero-terminated.
        std::memset(&item, 0, sizeof(item));
        std::memcpy(item.Obj, quote.Obj, sizeof(item.Obj) - 1);
        std::memcpy(item.ZhongWenJianCheng, quote.ZhongWenJianCheng, sizeof(item.ZhongWenJianCheng) - 1);
        fresh.push_back(item);
    }
    std::lock_guard<std::mutex> codeGuard(codeListLock);
    codeList = std::move(fresh);
    std::lock_guard<std::mutex> listenerGuard(blockListenerLock);
    if (blockListener != nullptr)
        blockListener->blockIndexChanged();
}
