/*
 * Forwards block and ranking requests to the data module's exported functions through one shared
 * feed object. The subscribing calls return the module's request id unchanged, and unsubscribe
 * takes that id back together with the receiver.
 */
#include "quotes/model/block_feed.h"

#include <algorithm>
#include <cstring>

#include "QvData2/Qvdata.h"

namespace {

class DataModuleBlockFeed : public BlockFeed {
public:
    int subscribeRanks(const std::string& blockPath, int rankKind, std::weak_ptr<Quote_recv_callback> receiver) override {
        return Qvdata_subscribeRanks(blockPath, static_cast<short>(rankKind), std::move(receiver));
    }
    int subscribeBlockIndex(const std::string& blockPath, std::weak_ptr<Quote_recv_callback> receiver) override {
        return Qvdata_subscribeIndexInfoWithBlock(blockPath, std::move(receiver));
    }
    int subscribeBlockCodes(const std::string& blockPath, const std::string& orderField, bool descending,
                            std::weak_ptr<Quote_recv_callback> receiver) override {
        return Qvdata_subscribeObjInfoByBlock(blockPath, orderField, descending, std::move(receiver));
    }
    int relationBlocks(const std::string& code, std::weak_ptr<Quote_recv_callback> receiver) override {
        return Qvdata_getRelationBlockWithObj(code, std::move(receiver));
    }
    std::vector<BlockInfo> blocksOfType(int blockType) override {
        const int wanted = Qvdata_GetBlockInfoCountWithType(static_cast<short>(blockType));
        if (wanted <= 0)
            return {};
        // The buffer is sized from the first call and its size is passed as the limit. The
        // reported count is then clamped: with room for 5, a count of 3 keeps 3, 8 keeps 5 and -1
        // keeps none.
        std::vector<BlockInfo> blocks(static_cast<size_t>(wanted));
        int count = 0;
        Qvdata_GetBlockInfoWithType(static_cast<short>(blockType), blocks.data(), &count, wanted);
        blocks.resize(static_cast<size_t>(std::max(0, std::min(count, wanted))));
        return blocks;
    }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) override {
        Qvdata_unsubscribe(requestId, std::move(receiver));
    }
};

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
BlockFeed& BlockFeed::dataModule() {
    static DataModuleBlockFeed feed;
    return feed;
}

// A field filled to its last byte has no terminating zero, so the scan stops at size.
std::string textOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
