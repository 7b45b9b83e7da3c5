// The local cache: a file database (".static.dat", kept across runs: watch lists, recently
// viewed securities, old K-line tables) and an in-memory database rebuilt on every start
// (code tables, search index, blocks). Each table object owns its tables and SQL.
#pragma once

#include "cache/BlockData.h"
#include "cache/Database.h"
#include "cache/KlineOper.h"
#include "cache/MyStock.h"
#include "cache/noncopyable.h"
#include "cache/RecentBrowse.h"
#include "cache/SpiritTab_ObjList.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qvdata {

class DataCache : noncopyable {
public:
    static constexpr const char* kFileName = ".static.dat";

    static DataCache& instance();

    DataCache();
    ~DataCache();

    // A file database that open() could not use and moved aside, and why.
    struct SetAside {
        std::filesystem::path path;  // where the file lies now
        std::string reason;
    };

    // Opens both databases and creates the fixed tables; the file lies in dir, or in the
    // current directory when dir is empty. A file that cannot be opened, is damaged or holds
    // one of the fixed tables with other columns is moved aside (renamed, never deleted or
    // overwritten) and a fresh one is created; so is a link or a FIFO in its place (the link
    // itself is moved: what it names is never opened). A link or a FIFO at the names SQLite
    // writes beside the file (its journal, write-ahead log and index: "-journal", "-wal", "-shm")
    // is removed, the link itself, and the file opens as it is. Returns true when both databases
    // are open.
    bool open(const std::string& dir);
    // The file the last open() moved aside; nothing when it moved none.
    std::optional<SetAside> setAside() const;
    void close();
    bool isOpen() const;

    // Where the file database lies after open.
    std::filesystem::path filePath() const;

    SpiritTab_ObjList& spiritTab() { return *spiritTab_; }
    BlockData& blockData() { return *blockData_; }
    KlineOper& klineOper() { return *klineOper_; }
    MyStock& myStock() { return *myStock_; }
    RecentBrowse& recentBrowse() { return *recentBrowse_; }

    bool putCodeTable(const std::vector<ObjInfo>& objs, const std::vector<TradeTimeInfo>& times) {
        return spiritTab_->putCodeTable(objs, times);
    }
    int search(const std::string& text, int limit, int mask, const std::weak_ptr<Quote_recv_callback>& cb) {
        return spiritTab_->search(text, limit, mask, cb);
    }
    bool updateBlockStocks(const std::string& path, const std::string& stocks) {
        return blockData_->updateBlockStocks(path, stocks);
    }
    std::string getBlockPathByCode(const std::string& code) { return blockData_->getBlockPathByCode(code); }
    int getRelationBlocks(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) {
        return blockData_->getRelationBlocks(code, cb);
    }

private:
    bool openFile(const std::filesystem::path& path);
    bool tryOpenFile(const std::filesystem::path& path, std::string& error);
    void createTables(Database& db, std::initializer_list<TableOper*> tables);
    // Throws soci::soci_error naming the first fixed table the file holds with other columns.
    void checkFileTables();

    Database memory_;
    Database file_;
    mutable std::mutex cacheLock_;
    std::filesystem::path filePath_;
    std::optional<SetAside> setAside_;
    bool closed_ = true;

    std::unique_ptr<SpiritTab_ObjList> spiritTab_;
    std::unique_ptr<BlockData> blockData_;
    std::unique_ptr<KlineOper> klineOper_;
    std::unique_ptr<MyStock> myStock_;
    std::unique_ptr<RecentBrowse> recentBrowse_;
};

}  // namespace qvdata
