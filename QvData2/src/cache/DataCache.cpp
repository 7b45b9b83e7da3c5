#include "cache/DataCache.h"
#include "platform/file_in_place.h"

#include "module_log.h"
#include "text_util.h"
#include "wall_clock.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace qvdata {
namespace {

namespace fs = std::filesystem;

// Renames the file to a free name beside it, ".static.dat.bad-20260105-093000[-n]", never
// replacing a file of that name. The name it took, or nothing (error set).
std::optional<fs::path> moveAside(const fs::path& path, std::error_code& error) {
    const std::string stamp = path.string() + ".bad-" + formatLocalTime(secondsSinceEpoch(), "%Y%m%d-%H%M%S");
    for (int n = 0; n < 1000; ++n) {
        const fs::path candidate = n == 0 ? stamp : stamp + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
        if (errno != EEXIST) break;
    }
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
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

namespace {

std::string columnList(const std::vector<std::string>& columns) { return "(" + joinTexts(columns, ", ") + ")"; }

}  // namespace

void DataCache::checkFileTables() {
    for (const TableOper* table : {static_cast<TableOper*>(klineOper_.get()), static_cast<TableOper*>(myStock_.get()),
                                   static_cast<TableOper*>(recentBrowse_.get())}) {
        for (const TableShape& shape : table->fileTableShapes()) {
            const std::vector<std::string> held = file_.tableColumns(shape.name);
            if (held.empty()) continue;  // not there: it is created
            auto sortedHeld = held;
            auto sortedWanted = shape.columns;
            std::sort(sortedHeld.begin(), sortedHeld.end());
            std::sort(sortedWanted.begin(), sortedWanted.end());
            const bool fits = shape.exact ? sortedHeld == sortedWanted
                                          : std::includes(sortedHeld.begin(), sortedHeld.end(), sortedWanted.begin(),
                                                          sortedWanted.end());
            if (!fits)
                throw soci::soci_error("table " + shape.name + " holds the columns " + columnList(held) +
                                       (shape.exact ? ", not " : ", without all of ") + columnList(shape.columns));
        }
    }
}

namespace {

// The file holds the users' own lists: only its owner may read it. A missing file is made empty
// with mode 0600 (SQLite takes an empty file as a new database, and gives its journal the same
// mode); an existing regular file loses any access for group and others.
void keepOwnerOnly(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec)))
        fs::permissions(path, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, ec);
}

// SQLite opens the file's journal, write-ahead log and its index by name beside the file, and
// takes what stands there as its own: a link or a FIFO there is removed (the link itself, never
// what it names), so that SQLite makes a file of its own, as the file's own name is kept clear.
// A regular file there is SQLite's own and stays (a journal left by a crash rolls back what it
// holds).
void clearCompanionFiles(const fs::path& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path companion = path.string() + suffix;
        const std::string why = platform::notAFileInPlace(companion);
        if (why.empty()) continue;
        if (platform::clearForFileInPlace(companion))
            QVLOG_ERROR("removed " << companion.string() << " beside the cache file: " << why);
        else
            QVLOG_ERROR("cannot remove " << companion.string() << " beside the cache file: " << why);
    }
}

}  // namespace

bool DataCache::tryOpenFile(const fs::path& path, std::string& error) {
    try {
        {
            std::lock_guard<std::mutex> lock(file_.mutex());
            // SQLite would wait on a FIFO for a writer that never comes, and write through a link
            // into whatever it names: either is set aside, and a new file takes its place.
            if (const auto why = platform::notAFileInPlace(path); !why.empty()) throw soci::soci_error(why);
            clearCompanionFiles(path);
            keepOwnerOnly(path);
            file_.open(path.string());
            // A file that is not a database, or a damaged one, fails here.
            std::string check;
            file_.session() << "PRAGMA quick_check", soci::into(check);
            if (check != "ok") throw soci::soci_error("database check failed: " + check);
            // So does one whose tables another program laid out.
            checkFileTables();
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
    const auto aside = moveAside(path, ec);
    if (!aside) {
        QVLOG_ERROR("cannot move the cache file " << path.string() << " aside: " << ec.message());
        return false;
    }
    QVLOG_ERROR("the cache file was moved aside to " << aside->string() << "; a new one is created");
    setAside_ = SetAside{*aside, error};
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
    setAside_.reset();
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

std::optional<DataCache::SetAside> DataCache::setAside() const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    return setAside_;
}

fs::path DataCache::filePath() const {
    std::lock_guard<std::mutex> lock(cacheLock_);
    return filePath_;
}

}  // namespace qvdata
