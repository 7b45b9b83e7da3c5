/*
 * Keeps the tbBlock table, one row per block path, and answers lookups by path prefix, code or
 * member. putBlocks writes rows with an empty member list, which updateBlockStocks fills
 * afterwards and getRelationBlocks searches. Queries go through run, whose first argument is the
 * result on a database error. Rows leave as BlockInfo records.
 */
#include "cache/BlockData.h"

#include "text_util.h"

#include <algorithm>
#include <cstring>

namespace qvdata {
namespace {

constexpr int kRelationLimit = 20;

BlockInfo blockFromRow(const std::string& name, const std::string& path, const std::string& code) {
    BlockInfo block;
    // Fields not set below stay zero. The whole record matters, because getRelationBlocks hands
    // the records out as raw bytes.
    std::memset(&block, 0, sizeof block);
    copyText(block.Name, name);
    copyText(block.Code, code);
    copyText(block.BlockPath, path);
    return block;
}

// The added % is the only wildcard meant here, so a query using this pattern needs the ESCAPE '\'
// clause that goes with escapeLike.
std::string prefixPattern(const std::string& prefix) { return escapeLike(prefix) + "%"; }

}  // namespace

void BlockData::createTable() {
    // Keyed by path: blocks of the same name under different paths are different blocks.
    db_.session() << "CREATE TABLE IF NOT EXISTS `tbBlock` ( `Name` TEXT NOT NULL, `BlockPath` TEXT NOT NULL, "
                     "`Code` TEXT, `Stocks` TEXT, PRIMARY KEY(`BlockPath`))";
}

bool BlockData::putBlocks(const std::vector<BlockInfo>& blocks) {
    // One vector per column for SOCI's bulk insert. All four must keep the same length, so each
    // accepted block pushes to every one.
    std::vector<std::string> name, path, code, stocks;
    for (const auto& b : blocks) {
        auto n = fieldText(b.Name);
        if (n.empty()) continue;
        name.push_back(std::move(n));
        path.push_back(fieldText(b.BlockPath));
        code.push_back(fieldText(b.Code));
        stocks.emplace_back();
    }
    if (name.empty()) return true;
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        // REPLACE deletes a row with the same BlockPath and inserts a new one, so the last of two
        // equal paths wins and a rewritten block gets a new rowid, which changes its place in the
        // ORDER BY rowid queries.
        sql << "REPLACE INTO tbBlock( Name, BlockPath, Code, Stocks) values( :name,:dzhpath,:codeIndex,:stocks)",
            soci::use(name), soci::use(path), soci::use(code), soci::use(stocks);
        tr.commit();
        return true;
    });
}

// Run this after putBlocks, which empties Stocks again. A path that matches no row changes nothing
// and still returns true.
bool BlockData::updateBlockStocks(const std::string& blockPath, const std::string& stocks) {
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        sql << "UPDATE tbBlock SET Stocks=? WHERE BlockPath=?", soci::use(stocks), soci::use(blockPath);
        tr.commit();
        return true;
    });
}

int BlockData::getBlockInfoCount(const std::string& pathPrefix) {
    return run(0, [&](soci::session& sql) {
        int n = 0;
        const auto pattern = prefixPattern(pathPrefix);
        sql << "SELECT count(*) FROM tbBlock WHERE `BlockPath` LIKE ? ESCAPE '\\'", soci::into(n), soci::use(pattern);
        return n;
    });
}

int BlockData::getBlockInfo(const std::string& pathPrefix, BlockInfo* out, int* count, int capacity) {
    // SQLite reads a negative LIMIT as no limit, so such a capacity must not reach the query.
    if (capacity <= 0) return 0;
    return run(0, [&](soci::session& sql) {
        std::vector<std::string> name(bulkRows(capacity)), path(bulkRows(capacity)), code(bulkRows(capacity));
        // Code is the only selected column that may be NULL. SOCI throws on a NULL fetched without
        // an indicator.
        std::vector<soci::indicator> codeInd(bulkRows(capacity));
        const auto pattern = prefixPattern(pathPrefix);
        sql << "SELECT Name,BlockPath,Code FROM tbBlock WHERE `BlockPath` LIKE ? ESCAPE '\\' ORDER BY rowid LIMIT ?",
            soci::into(name), soci::into(path), soci::into(code, codeInd), soci::use(pattern), soci::use(capacity);
        // SOCI shrinks the vectors to the rows fetched: with capacity 100 and 7 matches, the size
        // is 7.
        const int n = static_cast<int>(name.size());
        for (int i = 0; i < n; ++i)
            out[i] = blockFromRow(name[i], path[i], codeInd[i] == soci::i_ok ? code[i] : std::string());
        if (n > 0 && count) *count = n;
        return n;
    });
}

std::string BlockData::getBlockPathByCode(const std::string& code) {
    if (code.compare(0, 2, "B$") != 0) return {};
    return run(std::string(), [&](soci::session& sql) {
        std::string path;
        soci::indicator ind = soci::i_null;
        sql << "SELECT BlockPath FROM tbBlock WHERE Code=?", soci::into(path, ind), soci::use(code);
        return sql.got_data() && ind == soci::i_ok ? path : std::string();
    });
}

int BlockData::getRelationBlocks(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) {
    return run(0, [&](soci::session& sql) {
        std::vector<std::string> name(kRelationLimit), path(kRelationLimit), code_(kRelationLimit);
        std::vector<soci::indicator> codeInd(kRelationLimit);
        // Whole-member match: the code between commas of the member list.
        const std::string pattern = "%," + escapeLike(code) + ",%";
        // Commas around both sides keep partial codes out: members A10,B2 become ,A10,B2, which
        // contains ,A10, but not ,A1,. A NULL Stocks makes the whole expression NULL and never
        // matches.
        sql << "SELECT Name,BlockPath,Code FROM tbBlock WHERE ',' || Stocks || ',' LIKE ? ESCAPE '\\' "
               "ORDER BY rowid LIMIT ?",
            soci::into(name), soci::into(path), soci::into(code_, codeInd), soci::use(pattern),
            soci::use(kRelationLimit);
        const int n = static_cast<int>(name.size());
        std::vector<BlockInfo> blocks;
        blocks.reserve(n);
        for (int i = 0; i < n; ++i)
            blocks.push_back(blockFromRow(name[i], path[i], codeInd[i] == soci::i_ok ? code_[i] : std::string()));
        // The locked pointer keeps the receiver alive during recv. The bytes belong to the local
        // vector, so they are valid only until recv returns. If the receiver is gone, the count is
        // still returned.
        if (auto receiver = cb.lock()) {
            if (n > 0)
                receiver->recv(0, RequestKind::RelationBlocks, -1, reinterpret_cast<const char*>(blocks.data()),
                               n * static_cast<int>(sizeof(BlockInfo)));
            else
                receiver->recv(0, RequestKind::RelationBlocks, -1, nullptr, 0);
        }
        return n;
    });
}

}  // namespace qvdata
