#include "cache/DataCache.h"

#include "module_log.h"
#include "text_util.h"
#include "wall_clock.h"

#include <ctime>
#include <system_error>

namespace qvdata {
namespace {

namespace fs = std::filesystem;

// A name beside path for a file that is set aside: ".static.dat.bad-20260105-093000[-n]".
fs::path asideName(const fs::path& path) {
    const auto stamp = formatLocalTime(secondsSinceEpoch(), "%Y%m%d-%H%M%S");
    fs::path candidate = path.string() + ".bad-" + stamp;
    for (int n = 1; fs::exists(candidate) || fs::is_symlink(candidate); ++n)
        candidate = path.string() + ".bad-" + stamp + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

DataCache& DataCache::instance() {
    static DataCache cache;
    return cache;
}

DataCache::DataCache()
    : spiritTab_(std::make_unique<SpiritTab_ObjList>(memory_)),
      blockData_(std::make_unique<BlockData>(memory_)),
      klineOper_(std::make_unique<KlineOper>(file_)),
      myStock_(std::make_unique<MyStock>(file_)),
      recentBrowse_(std::make_unique<RecentBrowse>(file_)) {}

DataCache::~DataCache() {
    try {
        close();
    } catch (const std::system_error& e) {
        QVLOG_ERROR("Caught system_error with code " << e.code().category().name() << ":" << e.code().value()
                                                     << " meaning " << e.what());
    } catch (const std::exception& e) {
        QVLOG_ERROR(e.what());
    }
}

void DataCache::createTables(Database& db, std::initializer_list<TableOper*> tables) {
    std::lock_guard<std::mutex> lock(db.mutex());
    for (auto* table : tables) table->createTable();
}

bool DataCache::tryOpenFile(const fs::path& path, std::string& error) {
    try {
        {
            std::lock_guard<std::mutex> lock(file_.mutex());
            file_.open(path.string());
            // A file that is not a database, or a damaged one, fails here.
            std::string check;
            file_.session() << "PRAGMA quick_check", soci::into(check);
            if (check != "ok") throw soci::soci_error("database check failed: " + check);
        }
        createTables(file_, {klineOper_.get(), myStock_.get(), recentBrowse_.get()});
        return true;
    } catch (const soci::soci_error& e) {
        error = e.what();
        std::lock_guard<std::mutex> lock(file_.mutex());
        file_.close();
        return false;
    }
}

bool DataCache::openFile(const fs::path& path) {
    std::string error;
    if (tryOpenFile(path, error)) return true;
    QVLOG_ERROR("cannot open the cache file " << path.string() << ": " << error);

    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return false;  // nothing to set aside: the folder is the problem
    const auto aside = asideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        QVLOG_ERROR("cannot move the cache file aside to " << aside.string() << ": " << ec.message());
        return false;
    }
    QVLOG_ERROR("the cache file was moved aside to " << aside.string() << "; a new one is created");
    if (tryOpenFile(path, error)) return true;
    QVLOG_ERROR("cannot open a new cache file " << path.string() << ": " << error);
    return false;
}

bool DataCache::open(const std::string& dir) {
    close();
    std::error_code ec;
    const fs::path folder = dir.empty() ? fs::current_path(ec) : fs::u8path(dir);
    const auto path = folder / kFileName;

    std::lock_guard<std::mutex> lock(cacheLock_);
    filePath_ = path;
    const bool fileOpen = openFile(path);
    bool memoryOpen = false;
    try {
        {
            std::lock_guard<std::mutex> memoryLock(memory_.mutex());
            memory_.open(":memory:");
        }
        createTables(memory_, {spiritTab_.get(), blockData_.get()});
        memoryOpen = true;
    } catch (const soci::soci_error& e) {
        QVLOG_ERROR(e.what());
        std::lock_guard<std::mutex> memoryLock(memory_.mutex());
        memory_.close();
    }
    closed_ = !(fileOpen && memoryOpen);
    return !closed_;
}

void DataCache::close() {
    std::lock_guard<std::mutex> lock(cacheLock_);
    {
        std::lock_guard<std::mutex> fileLock(file_.mutex());
        file_.close();
    }
    {
        std::lock_guard<std::mutex> memoryLock(memory_.mutex());
        spiritTab_->releaseStatements();
        memory_.close();
    }
    closed_ = true;
}

bool DataCache::isOpen() const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    return !closed_;
}

fs::path DataCache::filePath() const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    return filePath_;
}

}  // namespace qvdata
