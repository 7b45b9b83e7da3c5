/*
 * Keeps a copy of the last ranking pushed and hands it out under a lock, so that the pushing
 * thread and the readers never see a half-written list. A push replaces all rows at once, then
 * tells the listener, which fetches them with getRow or copyRows.
 */
#include "quotes/rank/rank_list_model.h"

#include <cstring>

namespace RankList {

CRankListModel::CRankListModel(BlockFeed& blockFeed, QuoteFeed& quotes) : CQuotationData(quotes), blocks(blockFeed) {}

CRankListModel::~CRankListModel() {
    // Done while the rows, the locks and the listener pointer still exist; they go only after this
    // body.
    adapter->detach();
    ranks.reset();
}

void CRankListModel::setRankListener(Listener* newListener) {
    std::lock_guard<std::mutex> guard(listenerLock);
    rankListener = newListener;
}

void CRankListModel::subscribe(const juce::String& blockPath, int rankKind) {
    if (blockPath.isEmpty())
        return;
    ranks = blocks.hold(blocks.subscribeRanks(blockPath.toStdString(), rankKind, adapter), adapter);
}

bool CRankListModel::getRow(int index, Dyna& out) {
    std::lock_guard<std::mutex> guard(rowsLock);
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return false;
    out = rows[static_cast<size_t>(index)];
    return true;
}

void CRankListModel::copyRows(std::vector<Dyna>& out) {
    std::lock_guard<std::mutex> guard(rowsLock);
    out = rows;
}

void CRankListModel::onQuoteData(int, unsigned short kind, int, const char* data, int bytes) {
    if (kind != RequestKind::RankQuote || data == nullptr || bytes <= 0)
        return;
    // Whole records only: a trailing partial record is dropped by the division.
    const size_t count = static_cast<size_t>(bytes) / sizeof(Dyna);
    if (count == 0)
        return;
    {
        std::lock_guard<std::mutex> guard(rowsLock);
        rows.resize(count);
        std::memcpy(rows.data(), data, count * sizeof(Dyna));
    }
    // Held during the call, so setRankListener(nullptr) returns only when no notification is
    // running. The listener must not call setRankListener from inside it, since the mutex is not
    // recursive.
    std::lock_guard<std::mutex> guard(listenerLock);
    if (rankListener != nullptr)
        rankListener->rankRowsChanged();
}

}  // namespace RankList
