// Block list of the in-memory database: every block (sector) with its path, code and
// member codes.
#pragma once

#include "cache/TableOper.h"
#include "QvData2/callbacks.h"
#include "QvData2/records.h"

#include <memory>
#include <string>
#include <vector>

namespace qvdata {

class BlockData : public TableOper {
public:
    using TableOper::TableOper;

    void createTable() override;

    // Stores a block list (a block's stored members are cleared). One transaction.
    bool putBlocks(const std::vector<BlockInfo>& blocks);
    // Sets the member codes (joined by ",") of the block at blockPath. One transaction.
    bool updateBlockStocks(const std::string& blockPath, const std::string& stocks);

    // Blocks whose path starts with pathPrefix; 0 on a database error.
    int getBlockInfoCount(const std::string& pathPrefix);
    // Copies at most capacity such blocks into out; count receives their number.
    // Returns the number copied, 0 when none or on a database error (count untouched).
    int getBlockInfo(const std::string& pathPrefix, BlockInfo* out, int* count, int capacity);

    // Path of a block code ("B$..."); empty for any other code, an unknown code or an error.
    std::string getBlockPathByCode(const std::string& code);

    // Blocks that list code among their members (at most 20) go to cb (kind 13, qid 0).
    // Returns their number; 0 on a database error (cb not called).
    int getRelationBlocks(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb);
};

}  // namespace qvdata
