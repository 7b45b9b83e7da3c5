/*
 * Keeps the blocks of the linked security and their latest quotes, each behind a lock of its own.
 * A query has its reply replace the block list; setBlockVisibleRange then subscribes the codes of
 * one page of that list, and the quotes that come back are stored by block code. Readers get
 * copies, so what they hold stays valid when the next reply replaces the list. Replies of other
 * kinds go on to the base class.
 */
#include "quotes/relation/relation_block_data.h"
#include "look/text/utf8.h"

#include <algorithm>
#include <cstring>

CRelationBlockData::CRelationBlockData(BlockFeed& blockFeed, QuoteFeed& quotes)
    : CQuotationData(quotes), blocks(blockFeed) {}

CRelationBlockData::~CRelationBlockData() {
    // Detached here, not left to the base class: the block list, the quotes and their locks are
    // destroyed before the base destructor runs, and a reply arriving then would use them.
    adapter->detach();
    relations.reset();
}

void CRelationBlockData::query(const std::string& code) {
    if (code.empty())
        return;
    relations = blocks.hold(blocks.relationBlocks(code, adapter), adapter);
}

void CRelationBlockData::setBlockVisibleRange(int first, int last) {
    if (first >= last)
        return;
    std::vector<std::string> codes;
    {
        std::lock_guard<std::mutex> guard(blockLock);
        if (blockList.empty())
            return;
        const int start = std::max(0, first);
        // The page size sets the end, not last. With first 5, a page of 20 and 12 blocks, rows 5
        // to 11 are subscribed; a first past the list gives no codes.
        const int end = std::min(start + getPageSize(), static_cast<int>(blockList.size()));
        for (int i = start; i < end; ++i)
            codes.push_back(textOf(blockList[static_cast<size_t>(i)].Code, sizeof(BlockInfo::Code)));
    }
    subscribeCodes(codes);
}

void CRelationBlockData::copyBlocks(std::vector<BlockInfo>& out) {
    std::lock_guard<std::mutex> guard(blockLock);
    out = blockList;
}

int CRelationBlockData::indexOfBlockCode(const juce::String& code) {
    std::lock_guard<std::mutex> guard(blockLock);
    for (size_t i = 0; i < blockList.size(); ++i)
        if (utf8Field(blockList[i].Code, sizeof(BlockInfo::Code)) == code)
            return static_cast<int>(i);
    return -1;
}

bool CRelationBlockData::getBlock(int index, BlockInfo& out) {
    std::lock_guard<std::mutex> guard(blockLock);
    if (index < 0 || index >= static_cast<int>(blockList.size()))
        return false;
    out = blockList[static_cast<size_t>(index)];
    return true;
}

bool CRelationBlockData::getBlockQuote(const juce::String& code, Dyna& out) {
    std::lock_guard<std::mutex> guard(quoteLock);
    const auto found = blockQuotes.find(code);
    if (found == blockQuotes.end())
        return false;
    out = found->second;
    return true;
}

void CRelationBlockData::onQuoteData(int qid, unsigned short kind, int param, const char* data, int bytes) {
    if (kind == RequestKind::RelationBlocks)
        takeBlocks(data, bytes);
    else if (kind == RequestKind::DynaQuote)
        takeBlockQuotes(data, bytes);
    else
        CQuotationData::onQuoteData(qid, kind, param, data, bytes);
}

void CRelationBlockData::takeBlocks(const char* data, int bytes) {
    // No block holds the code: the previous security's blocks stay.
    if (data == nullptr || bytes <= 0)
        return;
    const size_t count = static_cast<size_t>(bytes) / sizeof(BlockInfo);
    std::vector<BlockInfo> fresh;
    for (size_t i = 0; i < count; ++i) {
        BlockInfo block;
        std::memcpy(&block, data + i * sizeof(BlockInfo), sizeof(BlockInfo));
        if (block.Code[0] != '\0' && block.Name[0] != '\0')
            fresh.push_back(block);
    }
    std::lock_guard<std::mutex> guard(blockLock);
    blockList = std::move(fresh);
    // Still under blockLock, which is not recursive: a listener that called copyBlocks or getBlock
    // from here would lock up.
    tellListener([](Listener& l) { l.relationRowsChanged(); });
}

void CRelationBlockData::takeBlockQuotes(const char* data, int bytes) {
    if (data == nullptr || bytes <= 0)
        return;
    const size_t count = static_cast<size_t>(bytes) / sizeof(Dyna);
    juce::StringArray codes;
    {
        std::lock_guard<std::mutex> guard(quoteLock);
        for (size_t i = 0; i < count; ++i) {
            Dyna quote;
            std::memcpy(&quote, data + i * sizeof(Dyna), sizeof(Dyna));
            if (quote.Obj[0] == '\0' || quote.ZhongWenJianCheng[0] == '\0')
                continue;
            const auto code = utf8Field(quote.Obj, sizeof quote.Obj);
            codes.add(code);
            // A code repeated in one reply keeps its last quote. Entries are not dropped when the
            // block list changes, so a block that returns shows its old quote until a new one
            // comes.
            blockQuotes[code] = quote;
        }
    }
    if (!codes.isEmpty())
        tellListener([&codes](Listener& l) { l.relationQuotesChanged(codes); });
}
