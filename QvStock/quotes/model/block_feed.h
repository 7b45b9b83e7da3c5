// What the block and ranking pages ask of the data module beyond the quote feed: ranking and
// block-index subscriptions, the member codes of a block in a server order, the blocks that hold
// a security and the cached blocks of a type. The default goes to the data module's exports;
// tests give their own. Subscription replies reach the receiver on the data module's response
// thread; relationBlocks answers on the calling thread before it returns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QvData2/callbacks.h"
#include "QvData2/records.h"
#include "QvData2/subscription.h"

// hold(id, receiver) gives the handle that unsubscribes a request when dropped.
class BlockFeed : public HandsOutSubscriptions<BlockFeed> {
public:
    virtual ~BlockFeed() = default;

    static BlockFeed& dataModule();

    // The top ten of the block by the rank kind (kind 11 records). 0 when nothing was sent.
    virtual int subscribeRanks(const std::string& blockPath, int rankKind, std::weak_ptr<Quote_recv_callback> receiver) = 0;
    // The leading blocks under the path with their index quotes (kind 11 records).
    virtual int subscribeBlockIndex(const std::string& blockPath, std::weak_ptr<Quote_recv_callback> receiver) = 0;
    // The member codes and names of the block in the field's order (kind 3 records).
    virtual int subscribeBlockCodes(const std::string& blockPath, const std::string& orderField, bool descending,
                                    std::weak_ptr<Quote_recv_callback> receiver) = 0;
    // The blocks that hold the security (kind 13 records), delivered before it returns.
    virtual int relationBlocks(const std::string& code, std::weak_ptr<Quote_recv_callback> receiver) = 0;
    // The cached blocks of a type: 1 industry, 2 concept, 3 region.
    virtual std::vector<BlockInfo> blocksOfType(int blockType) = 0;
    virtual void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) = 0;
};

// The texts of a block record (up to their terminating zero or the field's end).
std::string textOf(const char* field, size_t size);
