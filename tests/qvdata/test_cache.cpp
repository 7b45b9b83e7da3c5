/*
 * Runs the data cache end to end against a real SQLite file, .static.dat, in a temporary folder,
 * and checks what comes back after a reopen, a planted link, a refused write or a buffer too
 * small. Many tests start from a fixture that hands them an open cache; those about opening make
 * their own, so that they can prepare the folder first. A test stores records built by small
 * helpers, calls the cache, then reads the outcome from a recording receiver, its own arrays, or a
 * second connection to the file. Security rows live in memory and must be put again after an open,
 * while watch lists and recent lists persist in the file.
 */
#include "cache/DataCache.h"

#include "cache_fixture.h"
#include "planted_files.h"
#include "text_util.h"

#include <soci/sqlite3/soci-sqlite3.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>

#include <cstring>
#include <fstream>

namespace qvdata {
namespace {

using qvtest::makeObj;
using qvtest::RecordingReceiver;
namespace fs = std::filesystem;

// Pairs are start and end times written as hour and minute digits, so {{930, 1130}, {1300, 1500}}
// fills slots 0 and 1 and sets the count to 2. An empty list gives a record of zeros.
TradeTimeInfo tradeTimes(std::initializer_list<std::pair<int, int>> periods) {
    TradeTimeInfo t;
    std::memset(&t, 0, sizeof t);
    int i = 0;
    for (const auto& p : periods) {
        // Pairs past kMaxPeriods are not stored, which keeps the write inside the array, but they
        // still raise i. TradeTimeNum therefore tells how many pairs were given, not how many
        // slots were filled.
        if (i < TradeTimeInfo::kMaxPeriods) t.TradeTimes[i] = {p.first, p.second};
        ++i;
    }
    t.TradeTimeNum = static_cast<std::int16_t>(i);
    return t;
}

// gtest builds a new fixture object for each test, so each starts with an empty folder and a cache
// just opened in it, and no rows leak from one test to the next.
class CacheTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a cache that did
    // not open.
    void SetUp() override { ASSERT_TRUE(cache.open(dir.path().string())); }

    // The two lists run in parallel, one trading-time record for each security, so times is sized
    // from objs. A failed ASSERT here leaves just this helper: the test goes on and fails at its
    // own checks.
    void putCodes(const std::vector<ObjInfo>& objs) {
        std::vector<TradeTimeInfo> times(objs.size(), tradeTimes({{930, 1130}, {1300, 1500}}));
        ASSERT_TRUE(cache.putCodeTable(objs, times));
    }

    // Codes of a search, in delivery order.
    std::vector<std::string> searchCodes(const std::string& text, int limit = 100, int mask = 0x3f) {
        // A new receiver for each search keeps rows of an earlier one out of the result. The
        // records are read as soon as search returns, so the helper relies on delivery being
        // finished within the call.
        auto receiver = std::make_shared<RecordingReceiver>();
        cache.search(text, limit, mask, receiver);
        std::vector<std::string> codes;
        for (const auto& o : receiver->lastRecords<ObjInfo>()) codes.push_back(o.Code);
        return codes;
    }

    // Declared before the cache, so it is destroyed after it: the cache object is gone before the
    // folder object it works in.
    qvtest::TempDir dir;
    DataCache cache;
};

// ---- opening --------------------------------------------------------------------------

TEST_F(CacheTest, FileLiesInTheGivenFolderAndSurvivesReopenWhileMemoryIsRebuilt) {
    EXPECT_TRUE(fs::exists(dir.path() / ".static.dat"));
    putCodes({makeObj("SH600000", "浦发银行")});
    cache.recentBrowse().putRecentBrowseInfo({makeObj("SH600000", "浦发银行")});

    // Opens the same object again without a close in between; the in-memory tables must start anew
    // even so.
    ASSERT_TRUE(cache.open(dir.path().string()));
    ObjInfo out;
    // 0 means that the table was asked and has no such code. A cache that is not open answers -1
    // instead, so this also shows that the reopen worked.
    EXPECT_EQ(cache.spiritTab().getGoodsInfo(&out, "SH600000", 0), 0) << "memory tables start empty";
    ObjInfo recent[4];
    int count = 0;
    // The result is a success flag, not a number of rows; the number comes back in count.
    EXPECT_EQ(cache.recentBrowse().getRecentBrowse(recent, &count, 4), 1);
    EXPECT_EQ(count, 1) << "file tables persist";
}

// The file holds the users' watch lists: its owner's alone, made so and kept so.
TEST(CacheOpen, TheFileIsItsOwnersAlone) {
    qvtest::TempDir dir;
    const auto file = dir.path() / ".static.dat";
    // Reads the mode afresh at each call and is true if even one of the six group and other bits
    // is set. For mode 0644 the mask leaves 0044, which is not none, so others may read.
    const auto othersMay = [&] {
        return (fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none;
    };
    {
        // The inner block destroys this cache before the permissions are widened, so the second
        // open meets the file as a later run of the program would.
        DataCache cache;
        ASSERT_TRUE(cache.open(dir.path().string()));
        ASSERT_TRUE(cache.myStock().saveMyStockInfo("alice", {{"g", {makeObj("SH600000", "x")}}}));
        EXPECT_FALSE(othersMay()) << "a new file";
    }
    // The add option keeps the owner's bits and sets the two read bits on top, turning 0600 into
    // 0644. Without it the call would replace the whole mode and take the owner's own access away.
    fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    DataCache cache;
    ASSERT_TRUE(cache.open(dir.path().string()));
    EXPECT_FALSE(othersMay()) << "a file others could read before";
    char names[64] = {};
    // The result is the number of groups, here the one saved above. It proves that tightening the
    // mode did not go by way of a new, empty file.
    EXPECT_EQ(cache.myStock().getMyStockGroups("alice", names, sizeof names), 1) << "and its lists are kept";
}

// open takes its folder as UTF-8 text. u8path and u8string convert to and from the platform's own
// path form, so the test does not hang on the narrow encoding in use; the space in the name is
// part of the check.
TEST(CacheOpen, FolderWithChineseNameWorks) {
    qvtest::TempDir dir;
    const auto folder = dir.path() / fs::u8path("自选 股");
    fs::create_directories(folder);
    DataCache cache;
    ASSERT_TRUE(cache.open(folder.u8string()));
    EXPECT_TRUE(fs::exists(folder / ".static.dat"));
}

TEST(CacheOpen, DamagedFileIsMovedAsideAndReplaced) {
    qvtest::TempDir dir;
    const auto file = dir.path() / ".static.dat";
    // A SQLite database starts with a fixed header text, so a file of nothing but G cannot be
    // taken for one.
    const std::string garbage(4096, 'G');
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the cache opens it.
    std::ofstream(file, std::ios::binary) << garbage;

    DataCache cache;
    ASSERT_TRUE(cache.open(dir.path().string()));

    int asideCount = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const auto name = entry.path().filename().string();
        // rfind with position 0 can match at the very start alone, which makes it a test for a
        // prefix. The fresh .static.dat lacks the longer prefix and is passed over.
        if (name.rfind(".static.dat.bad-", 0) != 0) continue;
        ++asideCount;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, garbage) << "the damaged file is kept as it was";
    }
    EXPECT_EQ(asideCount, 1);
    cache.myStock().putMyStockInfo("u", "g", {makeObj("SH600000", "浦发银行")});
    ObjInfo out[2];
    int count = 0;
    EXPECT_EQ(cache.myStock().getMyStockInfoWithName("u", "g", out, &count, 2), 1) << "the fresh file works";
}

// A FIFO or a link in place of the cache file is set aside at once (SQLite would wait on a FIFO
// for a writer, and write through a link into what it names), and a fresh file takes its place:
// a new watch-list row goes there, never to what a link names.
TEST(CacheOpen, AFifoOrALinkInItsPlaceIsSetAsideNeverWrittenThrough) {
    using planted_files::Plant;
    // Each reason is a part of the text the cache gives for setting the file aside. The three
    // links share one reason: what counts is that the name is a link, whatever it leads to.
    const struct {
        const char* what;
        Plant plant;
        const char* reason;
    } cases[] = {{"a FIFO", Plant::fifo, "not a regular file but a FIFO"},
                 {"a link to another cache", Plant::linkToFile, "a link, not a regular file"},
                 {"a link to a FIFO", Plant::linkToFifo, "a link, not a regular file"},
                 {"a link to nothing", Plant::linkToNothing, "a link, not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        const auto file = dir.path() / ".static.dat";
        const auto elsewhere = dir.path() / "elsewhere";
        // The target is a real database, so a cache that followed the link could open it and write
        // its tables there. With a target that is no database, the test could pass for the wrong
        // reason.
        if (c.plant == Plant::linkToFile) {
            ASSERT_TRUE(qvtest::execSql(elsewhere, "CREATE TABLE t(x);"));
        }
        const auto fifo = planted_files::plant(c.plant, file, elsewhere);
        using planted_files::bytesOf;
        // Just the plain target is read. Opening a FIFO for reading here would itself wait for a
        // writer and hang the test.
        const std::string theirBytes = c.plant == Plant::linkToFile ? bytesOf(elsewhere) : "";
        DataCache cache;
        // The open runs on a thread of its own so that a wait on a FIFO shows as a failure after
        // 60 seconds, not as a hung test run. The future is declared after the cache and so
        // destroyed first, and its destructor waits for the thread, which uses the cache by
        // reference.
        auto opening = std::async(std::launch::async, [&] { return cache.open(dir.path().string()); });
        if (opening.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the open waits on a FIFO";
            // Opening the FIFO for writing lets a blocked reader go on, and the bytes give it
            // something to read. Without this the get below would never return.
            std::ofstream(fifo, std::ios::binary) << std::string(4096, 'G');
        }
        EXPECT_TRUE(opening.get());
        ASSERT_TRUE(cache.setAside().has_value());
        EXPECT_NE(cache.setAside()->reason.find(c.reason), std::string::npos) << cache.setAside()->reason;
        // is_symlink looks at the name itself, so this shows that the link was moved and not the
        // file it leads to. In the FIFO case the thing set aside is no link, and both sides are
        // false.
        EXPECT_EQ(fs::is_symlink(cache.setAside()->path), c.plant != Plant::fifo);
        // symlink_status does not follow links, so a link left in place fails here even when its
        // target is a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_TRUE(cache.myStock().saveMyStockInfo("u", {{"g", {makeObj("SH600000", "浦发银行")}}}));
        // Closed before the target is compared, so that writes held back until the close would
        // show up too.
        cache.close();
        if (c.plant == Plant::linkToFile) {
            EXPECT_EQ(bytesOf(elsewhere), theirBytes) << "what the link names is left as it was";
        }
        if (c.plant == Plant::linkToFifo) {
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(elsewhere)));
        }
        if (c.plant == Plant::linkToNothing) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
        }
    }
}

// SQLite writes its journal (and a write-ahead log with its index) beside the file, by name: a link
// or a FIFO planted at one of those names is removed, never followed nor waited on, and the
// healthy file opens as it is, its lists kept, nothing set aside; the next change writes no byte
// into what a link named.
TEST(CacheOpen, ALinkOrFifoAtItsJournalsNamesIsRemovedAndTheCacheOpens) {
    // Three suffixes are crossed with the list of plantings, and each pair gets its own folder, so
    // what one leaves behind cannot touch the next.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        for (const auto& planting : planted_files::kEveryPlanting) {
            SCOPED_TRACE(std::string(suffix) + ": " + planting.what);
            qvtest::TempDir dir;
            {
                // A healthy file with one saved row is made first, by a cache destroyed at the end
                // of this block. The later open therefore has something to lose, and a cache that
                // began afresh would be caught by the missing row.
                DataCache cache;
                ASSERT_TRUE(cache.open(dir.path().string()));
                ASSERT_TRUE(cache.myStock().saveMyStockInfo("u", {{"g", {makeObj("SH600000", "浦发银行")}}}));
            }
            const auto planted = dir.path() / (std::string(".static.dat") + suffix);
            const auto elsewhere = dir.path() / "elsewhere";
            if (planting.plant == planted_files::Plant::linkToFile) {
                std::ofstream(elsewhere, std::ios::binary) << "theirs\n";
            }
            const auto fifo = planted_files::plant(planting.plant, planted, elsewhere);
            DataCache cache;
            auto opening = std::async(std::launch::async, [&] { return cache.open(dir.path().string()); });
            if (opening.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                ADD_FAILURE() << "the open waits on a FIFO";
                // Opening a FIFO for reading and writing without blocking does not wait for a
                // partner on Linux. This one descriptor then serves as the other end for a blocked
                // reader or writer, and it stays open until the cache's open has returned.
                const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
                opening.wait();
                ::close(reader);
            }
            EXPECT_TRUE(opening.get());
            // gtest evaluates the streamed text when the check fails, and not otherwise, so the
            // reason is read just when there is a value to read it from.
            EXPECT_FALSE(cache.setAside().has_value()) << cache.setAside()->reason;
            ObjInfo held[2];
            int count = 0;
            EXPECT_EQ(cache.myStock().getMyStockInfoWithName("u", "g", held, &count, 2), 1) << "the lists are kept";
            // A change makes SQLite use its journal, so this write is the moment at which bytes
            // would land in the target if a planted link were still followed.
            EXPECT_TRUE(cache.myStock().saveMyStockInfo("u", {{"g", {makeObj("SZ000001", "平安银行")}}}));
            cache.close();
            const auto left = fs::symlink_status(planted);
            // A regular file is accepted as well as none, since SQLite may leave a journal of its
            // own at this name. What may not remain is the planted link or FIFO.
            EXPECT_TRUE(!fs::exists(left) || fs::is_regular_file(left)) << "a link or FIFO stays at " << planted;
            // The target is checked by what was planted: a file keeps its bytes, a FIFO is still a
            // FIFO, and a target that did not exist has not been created through the link. A bare
            // FIFO has no target to check.
            switch (planting.plant) {
                case planted_files::Plant::linkToFile:
                    EXPECT_EQ(planted_files::bytesOf(elsewhere), "theirs\n");
                    break;
                case planted_files::Plant::linkToFifo:
                    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(elsewhere)));
                    break;
                case planted_files::Plant::linkToNothing:
                    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
                    break;
                case planted_files::Plant::fifo:
                    break;
            }
        }
    }
}

// A database file whose fixed tables another program laid out: the module could keep no
// rows there, so it is set aside like a damaged one and the reason can be asked for.
TEST(CacheOpen, FileWithTablesOfAnotherLayoutIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        const char* sql;
        const char* reasonHas;  // empty: the file is kept
    };
    // The two watch-list tables are held to different rules. An extra column in t_MyStock_v2 gets
    // the file set aside, while t_MyStock may have more columns as long as the four needed ones
    // are there, since its rows are just read and moved.
    const Case cases[] = {
        {"recent list of other columns", "CREATE TABLE t_RecentBrowse(Code TEXT, Price REAL);",
         "table t_RecentBrowse holds the columns (Code, Price), not (Code, Name)"},
        {"watch list with a column more",
         "CREATE TABLE t_MyStock_v2(UserName TEXT, GroupName TEXT, Code TEXT, Name TEXT, GroupIndex INTEGER, "
         "Note TEXT NOT NULL);",
         "table t_MyStock_v2 holds the columns"},
        {"old watch list without names", "CREATE TABLE t_MyStock(UserName TEXT, GroupName TEXT, Code TEXT);",
         "table t_MyStock holds the columns (UserName, GroupName, Code), without all of"},
        {"old watch list with a column more",
         "CREATE TABLE t_MyStock(UserName TEXT, GroupName TEXT, Code TEXT, Name TEXT, Extra TEXT);", ""},
        {"our own layout", "CREATE TABLE t_RecentBrowse(`Code` TEXT NOT NULL, `Name` TEXT NOT NULL, PRIMARY KEY(`Code`));",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::TempDir dir;
        const auto file = dir.path() / ".static.dat";
        ASSERT_TRUE(qvtest::execSql(file, c.sql));
        std::ifstream in(file, std::ios::binary);
        // Taken before the open, which may rename the file and put another under its name.
        const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        DataCache cache;
        ASSERT_TRUE(cache.open(dir.path().string()));
        const auto aside = cache.setAside();
        // An empty reasonHas marks a layout the cache accepts. Such a case ends here, as the
        // checks below are about a file that was moved.
        if (std::string(c.reasonHas).empty()) {
            EXPECT_FALSE(aside.has_value());
            continue;
        }
        ASSERT_TRUE(aside.has_value());
        EXPECT_NE(aside->reason.find(c.reasonHas), std::string::npos) << aside->reason;
        // The file is renamed within its own folder, so whoever looks for the old lists finds them
        // beside the new file.
        EXPECT_EQ(aside->path.parent_path(), dir.path());
        EXPECT_EQ(aside->path.filename().string().rfind(".static.dat.bad-", 0), 0u);
        std::ifstream kept(aside->path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), original)
            << "the file is kept as it was";
        EXPECT_TRUE(cache.recentBrowse().putRecentBrowseInfo({makeObj("SH600000", "浦发银行")})) << "the fresh file works";
        EXPECT_TRUE(cache.myStock().saveMyStockInfo("u", {{"g", {makeObj("SH600000", "浦发银行")}}}));
        // setAside tells about the latest open. The second open accepts the file the first one
        // made, so the earlier reason must be gone; a value here would mean that the cache rejects
        // its own layout.
        ASSERT_TRUE(cache.open(dir.path().string()));
        EXPECT_FALSE(cache.setAside().has_value()) << "the fresh file is kept";
    }
}

TEST(CacheOpen, UnusableFolderFailsEveryOperationWithoutCrashing) {
    qvtest::TempDir dir;
    // A regular file stands where the folder should be, so nothing can be created beneath it,
    // whatever rights the test runs with.
    const auto notAFolder = dir.path() / "plain-file";
    std::ofstream(notAFolder) << "x";

    DataCache cache;
    EXPECT_FALSE(cache.open(notAFolder.string()));
    EXPECT_FALSE(cache.isOpen());

    ObjInfo out[2];
    // 7 is a marker: a failed read must leave the caller's count alone, which a start value of 0
    // could not show.
    int count = 7;
    char groups[64] = {};
    EXPECT_EQ(cache.myStock().getMyStockInfoWithName("u", "g", out, &count, 2), 0);
    EXPECT_EQ(count, 7);
    // The negative results differ: -2 is a failed read and -1 a buffer too small, while 0 is a
    // user without groups. A caller that took -2 for 0 would show a user's lists as empty.
    EXPECT_EQ(cache.myStock().getMyStockGroups("u", groups, sizeof groups), -2) << "a failure, not a user without groups";
    EXPECT_FALSE(cache.myStock().saveMyStockInfo("u", {{"g", {makeObj("SH600000", "x")}}}));
    EXPECT_EQ(cache.recentBrowse().getRecentBrowse(out, &count, 2), 0);
    cache.klineOper().cleanKCache({});
    EXPECT_TRUE(fs::is_regular_file(notAFolder)) << "nothing is moved when the folder itself is the problem";
}

// This cache was never opened. How failure is told depends on the call: -1 from search and the
// single lookups, false from a write, 0 for related blocks and an empty text for a path.
TEST(CacheOpen, ClosedCacheFailsEveryOperation) {
    DataCache cache;
    auto receiver = std::make_shared<RecordingReceiver>();
    ObjInfo out;
    TradeTimeInfo times;
    EXPECT_EQ(cache.search("600", 10, 0x3f, receiver), -1);
    // A closed cache delivers nothing at all, unlike a search on an open one without hits, which
    // makes a null delivery. A receiver that waits for an answer has to go by the result of the
    // call.
    EXPECT_TRUE(receiver->deliveries().empty());
    EXPECT_EQ(cache.spiritTab().getGoodsInfo(&out, "SH600000", 0), -1);
    EXPECT_EQ(cache.spiritTab().getTradeTimes(&times, "SH600000"), -1);
    EXPECT_FALSE(cache.putCodeTable({makeObj("SH600000", "a")}, {tradeTimes({})}));
    EXPECT_EQ(cache.getRelationBlocks("SH600000", receiver), 0);
    EXPECT_EQ(cache.getBlockPathByCode("B$990001"), "");
}

// ---- code tables and search -----------------------------------------------------------

TEST_F(CacheTest, SearchFindsByCodeNameAndEveryReadingOfTheInitials) {
    putCodes({makeObj("SH601988", "中国银行"), makeObj("SH600000", "浦发银行"), makeObj("SZ000001", "平安银行")});
    // The last character of the name can be read hang or xing, so both zgyh and zgyx must find it.
    // Case does not matter, and gyh shows that the match may start inside the initials.
    for (const char* text : {"601988", "中国银行", "zgyh", "zgyx", "ZGYH", "gyh"})
        EXPECT_EQ(searchCodes(text), std::vector<std::string>{"SH601988"}) << text;
    // The three names end in the same two characters, so yh is part of each one's initials.
    EXPECT_EQ(searchCodes("yh").size(), 3u);
}

TEST_F(CacheTest, SearchOrdersByShownCodeLengthThenRankThenCode) {
    // The shown code is the code without its market prefix, so 600 has length 3, MA600 has 5 and
    // the others 6. Among those the block goes first by rank. SH600001 then comes before SZ002600
    // although 002600 is the smaller shown code, so the tie is settled by the full code. SH000001
    // and SH900901 do not contain 600 and stay out.
    putCodes({makeObj("SH600001", "邯郸钢铁"), makeObj("SH000001", "上证指数", 0, 0),
              makeObj("B$990600", "钢铁行业", 9900, 0), makeObj("SH900901", "云赛B股", 1, 'B'),
              makeObj("SZ002600", "领益智造")});
    cache.spiritTab().updateFunctionKeyInfo({"600"}, {"功能600"}, 1000);
    cache.spiritTab().updateFormulaInfo({"MA600"}, {"均线600"}, 2000);
    const std::vector<std::string> expected = {"600", "MA600", "B$990600", "SH600001", "SZ002600"};
    EXPECT_EQ(searchCodes("600"), expected);
}

TEST_F(CacheTest, SearchCategoryMaskAndLimits) {
    std::vector<ObjInfo> objs;
    // Makes SH600010 to SH600029. With the block added below, 21 rows match the search text, more
    // than the limit of 5 used first.
    for (int i = 0; i < 20; ++i) objs.push_back(makeObj("SH6000" + std::to_string(10 + i), "银行" + std::to_string(i)));
    objs.push_back(makeObj("B$990001", "银行板块", 9900, 0));
    putCodes(objs);

    auto receiver = std::make_shared<RecordingReceiver>();
    EXPECT_EQ(cache.search("银行", 5, 0x3f, receiver), 5);
    EXPECT_EQ(receiver->lastRecords<ObjInfo>().size(), 5u);

    EXPECT_EQ(cache.search("银行", 0, 0x3f, receiver), 1) << "limit 0 fetches one row";
    ASSERT_FALSE(receiver->deliveries().empty());
    // With limit 0 the call still reports the row it found, yet the receiver gets a null delivery.
    // The result can serve to ask whether there is a match without taking records.
    EXPECT_TRUE(receiver->deliveries().back().null);

    // No category bit is set, so nothing can match. The receiver is told all the same, by a null
    // delivery.
    EXPECT_EQ(cache.search("银行", 50, 0, receiver), 0);
    EXPECT_TRUE(receiver->deliveries().back().null);

    // Bit 0x08 lets the block through and leaves out the 20 shares whose names match just as well.
    EXPECT_EQ(searchCodes("银行", 50, 0x08), std::vector<std::string>{"B$990001"});
    // A second pointer to the same receiver, not a new one: earlier deliveries are still in it,
    // which is why the checks look at the last.
    const auto block = receiver;
    cache.search("银行板块", 5, 0x3f, block);
    const auto rows = block->lastRecords<ObjInfo>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Type, 9900);
    EXPECT_EQ(rows[0].SubType, 0);
    ASSERT_FALSE(block->deliveries().empty());
    EXPECT_EQ(block->deliveries().back().kind, RequestKind::SecurityRows);
    EXPECT_EQ(block->deliveries().back().qid, 0);
}

TEST_F(CacheTest, SearchTextIsABoundValue) {
    putCodes({makeObj("SH600000", "浦发银行")});
    // If the text were pasted into the statement, the quotes would break it or, with OR 1=1, match
    // the stored row. As a bound value each is searched for literally and finds nothing.
    for (const char* text : {"'", "' OR 1=1 --", "\"", ";DROP TABLE ObjList"}) {
        auto receiver = std::make_shared<RecordingReceiver>();
        EXPECT_EQ(cache.search(text, 10, 0x3f, receiver), 0) << text;
    }
    EXPECT_EQ(searchCodes("%").size(), 1u) << "typed wildcards still act as wildcards";
}

// The search answers from memory as SQL answers: a text led by "%" (LIKE '%%text%') goes to SQL
// and must give the same records, in the same order, as the text alone, for every mask and
// limit, over securities of every category, blocks, function keys and formulas; and a change of
// the table is seen by the next search.
TEST_F(CacheTest, SearchInMemoryGivesTheRecordsOfTheSqlSearch) {
    std::vector<ObjInfo> objs;
    const char* const names[] = {"中国银行", "浦发银行", "平安银行", "上证指数", "钢铁行业", "云赛B股", "长江电力"};
    // The kind runs through 6 values and the name through 7, so names and kinds pair up
    // differently as i grows. Kind 4 is a block, 3 an index and 5 a B share, the rest are A
    // shares. For i = 4 the code is B$99 followed by 1000 + 148, that is B$991148; the number
    // keeps four digits up to i = 59, and no two are the same.
    for (int i = 0; i < 60; ++i) {
        const int kind = i % 6;
        const std::string code = (kind == 4 ? "B$99" : kind % 2 ? "SZ00" : "SH60") + std::to_string(1000 + i * 37);
        objs.push_back(makeObj(code, names[i % 7] + std::to_string(i % 3), kind == 4 ? 9900 : kind == 3 ? 0 : 1,
                               kind == 3 ? 0 : kind == 5 ? 'B' : 'A'));
    }
    putCodes(objs);
    auto& table = cache.spiritTab();
    table.updateFunctionKeyInfo({"60", "F10"}, {"功能60", "资料"}, 1000);
    table.updateFormulaInfo({"MA60", "MACD"}, {"均线60", "MACD"}, 2000);

    const auto records = [this](const std::string& text, int limit, int mask) {
        auto receiver = std::make_shared<RecordingReceiver>();
        const int found = cache.search(text, limit, mask, receiver);
        // The number returned goes in as the first element, so comparing two lists also compares
        // the results of the two calls, even where nothing is delivered.
        std::vector<std::string> out{std::to_string(found)};
        for (const auto& o : receiver->lastRecords<ObjInfo>())
            out.push_back(std::string(o.Code) + "|" + o.ShowCode + "|" + o.CNName + "|" + std::to_string(o.Type) + "|" +
                          std::to_string(o.SubType));
        return out;
    };
    // 15 texts, 6 masks and 4 limits make 360 comparisons. The texts include the empty one, one in
    // three letter cases and one meant to find nothing; the small limits catch a difference in
    // order that a full list of the same rows might hide.
    for (const std::string text : {"", "6", "60", "600", "00", "1", "yh", "YH", "Yh", "银行", "b$", "zg", "ma", "f1", "x"})
        for (const int mask : {0x3f, 0x01, 0x06, 0x08, 0x30, 0})
            for (const int limit : {0, 1, 7, 100})
                EXPECT_EQ(records(text, limit, mask), records("%" + text, limit, mask))
                    << "'" << text << "' mask " << mask << " limit " << limit;

    putCodes({makeObj("SH688001", "华兴源创")});
    EXPECT_EQ(searchCodes("688001"), std::vector<std::string>{"SH688001"}) << "a new security is found at once";
}

// 2000 is the category used for formulas. The second call with it drops MACD and KDJ before RSI
// goes in, while the second call for function keys leaves 01 beside 02.
TEST_F(CacheTest, FormulasAreReplacedByCategoryFunctionKeysAreAdded) {
    auto& table = cache.spiritTab();
    table.updateFormulaInfo({"MACD", "KDJ"}, {"MACD", "KDJ"}, 2000);
    table.updateFormulaInfo({"RSI"}, {"RSI"}, 2000);
    EXPECT_TRUE(searchCodes("KDJ").empty());
    EXPECT_EQ(searchCodes("RSI"), std::vector<std::string>{"RSI"});

    table.updateFunctionKeyInfo({"01"}, {"F1"}, 1000);
    table.updateFunctionKeyInfo({"02"}, {"F2"}, 1000);
    EXPECT_EQ(searchCodes("0", 10, 0x02), (std::vector<std::string>{"01", "02"}));
}

TEST_F(CacheTest, GoodsInfoStepsWithinTheMarket) {
    putCodes({makeObj("SH600000", "浦发银行"), makeObj("SH600004", "白云机场"), makeObj("SH600009", "上海机场"),
              makeObj("SZ000001", "平安银行")});
    auto& table = cache.spiritTab();
    ObjInfo out;
    struct Case {
        const char* code;
        int step;
        int result;
        const char* found;
    };
    // Step 0 gives the code itself or, if it is not there, the next one: SH600001 leads to
    // SH600004. Other steps count rows from the code, so 2 from SH600000 gives SH600009. Past
    // either end of a market the result is 0: a step up from SH600009 does not run on into
    // SZ000001. The % in a code is no wildcard.
    const Case cases[] = {
        {"SH600004", 0, 1, "SH600004"}, {"SH600004", 1, 1, "SH600009"}, {"SH600004", -1, 1, "SH600000"},
        {"SH600001", 0, 1, "SH600004"}, {"SH600009", 1, 0, ""},         {"SZ000001", -1, 0, ""},
        {"SH600000", 2, 1, "SH600009"}, {"S%", 0, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.getGoodsInfo(&out, c.code, c.step), c.result) << c.code << " " << c.step;
        // One record serves the whole loop, so an empty code after a miss proves that the call
        // cleared what the case before had filled in.
        EXPECT_STREQ(out.Code, c.found) << c.code << " " << c.step;
    }
    ASSERT_EQ(table.getGoodsInfo(&out, "SH600009", 0), 1);
    EXPECT_STREQ(out.CNName, "上海机场");
    EXPECT_STREQ(out.ShowCode, "600009");
    EXPECT_EQ(out.Type, 1);
    EXPECT_EQ(out.SubType, 'A');
    EXPECT_EQ(out.Decimal, 2);
}

TEST_F(CacheTest, TradeTimesComeBackAndUnknownCodesAreZero) {
    std::vector<ObjInfo> objs = {makeObj("SH600000", "浦发银行"), makeObj("SH600001", "七段")};
    std::vector<TradeTimeInfo> times = {tradeTimes({{930, 1130}, {1300, 1500}}), tradeTimes({})};
    // The count is stored and returned as given, 7, though just five slots carry times. Code that
    // loops over the periods must stop at kMaxPeriods as well as at TradeTimeNum.
    times[1].TradeTimeNum = 7;  // more periods than the record holds
    // Each slot gets its own times, the last one 904 to 1004, so a slot lost or shifted on the way
    // through the table would show.
    for (int i = 0; i < 5; ++i) times[1].TradeTimes[i] = {900 + i, 1000 + i};
    ASSERT_TRUE(cache.putCodeTable(objs, times));

    TradeTimeInfo out;
    ASSERT_EQ(cache.spiritTab().getTradeTimes(&out, "SH600000"), 1);
    EXPECT_EQ(out.TradeTimeNum, 2);
    EXPECT_EQ(out.TradeTimes[1].StartTime, 1300);
    EXPECT_EQ(out.TradeTimes[1].EndTime, 1500);

    ASSERT_EQ(cache.spiritTab().getTradeTimes(&out, "SH600001"), 1);
    EXPECT_EQ(out.TradeTimeNum, 7);
    EXPECT_EQ(out.TradeTimes[4].StartTime, 904);

    // An unknown code is a success with no periods here, whereas getGoodsInfo answers 0 for one.
    // The record still holds 7 from the call before, so the zero must have been written.
    ASSERT_EQ(cache.spiritTab().getTradeTimes(&out, "SH999999"), 1);
    EXPECT_EQ(out.TradeTimeNum, 0);
}

// ---- blocks ---------------------------------------------------------------------------

BlockInfo makeBlock(const std::string& name, const std::string& path, const std::string& code) {
    BlockInfo b;
    // The record starts as zeros and each copy stops one byte short of its field, so a text too
    // long is cut and still ends in a zero.
    std::memset(&b, 0, sizeof b);
    std::strncpy(b.Name, name.c_str(), sizeof b.Name - 1);
    std::strncpy(b.BlockPath, path.c_str(), sizeof b.BlockPath - 1);
    std::strncpy(b.Code, code.c_str(), sizeof b.Code - 1);
    return b;
}

// The paths end in a slash, so adding a block's name gives its full path, and the path alone
// serves as the prefix for listing the blocks under it.
const std::string kIndustry = "股票/zov自定义/指数板块/行业板块/";
const std::string kConcept = "股票/zov自定义/指数板块/热门概念/";

TEST_F(CacheTest, SameNamedBlocksUnderDifferentPathsAreKeptApart) {
    auto& blocks = cache.blockData();
    ASSERT_TRUE(blocks.putBlocks({makeBlock("银行", kIndustry + "银行", "B$990001"),
                                  makeBlock("银行", kConcept + "银行", "B$991001")}));
    EXPECT_EQ(blocks.getBlockInfoCount(kIndustry), 1);
    EXPECT_EQ(blocks.getBlockInfoCount(kConcept), 1);
    // Both blocks have the same name, so the path is what keeps them apart. Were the name the key,
    // the second would have replaced the first.
    EXPECT_EQ(cache.getBlockPathByCode("B$991001"), kConcept + "银行");
}

TEST_F(CacheTest, BlockListingHonoursTheCallersCapacity) {
    auto& blocks = cache.blockData();
    std::vector<BlockInfo> list;
    for (int i = 0; i < 6; ++i)
        list.push_back(makeBlock("行业" + std::to_string(i), kIndustry + "行业" + std::to_string(i),
                                 "B$99000" + std::to_string(i)));
    list.push_back(makeBlock("上海", "股票/地区板块/上海", ""));
    ASSERT_TRUE(blocks.putBlocks(list));

    BlockInfo out[8];
    // Fills the array with a byte that no result would leave by chance, so that a write beyond the
    // fourth record can be seen.
    std::memset(out, 0x5A, sizeof out);
    int count = -1;
    // Six blocks lie under this prefix, but the capacity is 4. Both the result and count give the
    // number written, not the number there is.
    EXPECT_EQ(blocks.getBlockInfo(kIndustry, out, &count, 4), 4);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(out[0].Name, "行业0");
    EXPECT_EQ(static_cast<unsigned char>(out[4].Name[0]), 0x5A) << "nothing written past the capacity";

    count = -1;
    // The prefix works without its closing slash too, and a block without a code is listed with an
    // empty one.
    EXPECT_EQ(blocks.getBlockInfo("股票/地区板块", out, &count, 8), 1);
    EXPECT_STREQ(out[0].Code, "");
    count = -1;
    EXPECT_EQ(blocks.getBlockInfo("nothing", out, &count, 8), 0);
    // When nothing matches, count is not written. Callers must go by the result or set count to 0
    // beforehand.
    EXPECT_EQ(count, -1);
    // The empty prefix fits every path: six industry blocks and one region.
    EXPECT_EQ(blocks.getBlockInfoCount(""), 7);
    EXPECT_EQ(blocks.getBlockInfoCount("股票/zov自定义/指数板块/行业板块%"), 0) << "a % in a prefix is literal";
}

TEST_F(CacheTest, RelationBlocksMatchWholeMemberCodes) {
    auto& blocks = cache.blockData();
    std::vector<BlockInfo> list;
    for (int i = 0; i < 25; ++i)
        list.push_back(makeBlock("概念" + std::to_string(i), kConcept + "概念" + std::to_string(i),
                                 "B$9910" + std::to_string(10 + i)));
    ASSERT_TRUE(blocks.putBlocks(list));
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(cache.updateBlockStocks(kConcept + "概念" + std::to_string(i), "SZ000001,SH600000,SH600519"));
    // Replaces the member list of block 3, which now holds SH6000001 and no longer SH600000. The
    // new code begins with the old one, so a search for mere text would wrongly count this block.
    ASSERT_TRUE(cache.updateBlockStocks(kConcept + "概念3", "SH6000001"));

    auto receiver = std::make_shared<RecordingReceiver>();
    // 24 of the 25 blocks still hold the code, so 20 is the most that one call delivers and not
    // the number of blocks that match.
    EXPECT_EQ(cache.getRelationBlocks("SH600000", receiver), 20);
    const auto found = receiver->lastRecords<BlockInfo>();
    ASSERT_EQ(found.size(), 20u);
    ASSERT_FALSE(receiver->deliveries().empty());
    EXPECT_EQ(receiver->deliveries().back().kind, RequestKind::RelationBlocks);

    EXPECT_EQ(cache.getRelationBlocks("SH60000", receiver), 0) << "a partial code is no member";
    EXPECT_TRUE(receiver->deliveries().back().null);
    EXPECT_EQ(cache.getRelationBlocks("SH6000001", receiver), 1);
    EXPECT_EQ(cache.getRelationBlocks("SH600%", receiver), 0);

    // Putting the blocks again empties their member lists, so updateBlockStocks has to follow each
    // putBlocks before related blocks can be found.
    ASSERT_TRUE(blocks.putBlocks(list));
    EXPECT_EQ(cache.getRelationBlocks("SH600000", receiver), 0) << "a stored-again list waits for its members";
}

TEST_F(CacheTest, BlockPathOfCodes) {
    ASSERT_TRUE(cache.blockData().putBlocks({makeBlock("银行", kIndustry + "银行", "B$990001")}));
    EXPECT_EQ(cache.getBlockPathByCode("B$990001"), kIndustry + "银行");
    EXPECT_EQ(cache.getBlockPathByCode("B$999999"), "");
    EXPECT_EQ(cache.getBlockPathByCode("SH600000"), "");
}

// ---- K-line clean-up ------------------------------------------------------------------

TEST_F(CacheTest, KlineCleanUpDeletesExactlyTheGivenCodes) {
    const auto file = dir.path() / ".static.dat";
    // The tables are made by a separate connection. SQL writes a quote inside a text as two, so
    // the last code stored is SH60'0, the same text as the C++ string passed to the clean-up.
    // OtherTable has the same column but not the name of a K-line table.
    ASSERT_TRUE(qvtest::execSql(file,
                                "CREATE TABLE KLINE_SH_6_0(Obj TEXT, ShiJian INTEGER);"
                                "CREATE TABLE \"KLINE_B$_8_2\"(Obj TEXT, ShiJian INTEGER);"
                                "CREATE TABLE OtherTable(Obj TEXT);"
                                "INSERT INTO KLINE_SH_6_0 VALUES('SH600000',1),('SZ000001',1),('SH600519',1),"
                                "('SH60''0',1);"
                                "INSERT INTO \"KLINE_B$_8_2\" VALUES('B$990001',1);"
                                "INSERT INTO OtherTable VALUES('SH600000');"));
    ASSERT_TRUE(cache.open(dir.path().string()));

    // Three of the four rows go and SH600519 stays. A code without rows in some table, such as
    // SH600000 in the B$ one, is no failure.
    EXPECT_TRUE(cache.klineOper().cleanKCache({"SH600000", "SZ000001", "SH60'0"}));
    auto count = [&](const std::string& table) {
        int n = -1;
        // Opens its own connection for each count, so it sees what has been committed to the file
        // and not what the cache may hold unfinished.
        soci::session s(soci::sqlite3, file.string());
        s << "SELECT count(*) FROM \"" + table + "\"", soci::into(n);
        return n;
    };
    EXPECT_EQ(count("KLINE_SH_6_0"), 1) << "a quote in a code is a bound value, not SQL";
    EXPECT_EQ(count("KLINE_B$_8_2"), 1);
    EXPECT_EQ(count("OtherTable"), 1);

    // An empty list means every code, not none: the K-line tables are emptied. A caller whose list
    // of codes may come out empty must check that before calling.
    EXPECT_TRUE(cache.klineOper().cleanKCache({}));
    EXPECT_EQ(count("KLINE_SH_6_0"), 0);
    EXPECT_EQ(count("KLINE_B$_8_2"), 0);
    EXPECT_EQ(count("OtherTable"), 1);
}

TEST_F(CacheTest, KlineCleanUpReportsATableItCouldNotClean) {
    const auto file = dir.path() / ".static.dat";
    // KLINE_SH_7_0 has no Obj column, so deleting by code fails there. In name order it lies
    // between the two good tables, so a clean-up that gave up at the first error would leave the
    // row in KLINE_SZ_6_0.
    ASSERT_TRUE(qvtest::execSql(file,
                                "CREATE TABLE KLINE_SH_6_0(Obj TEXT, ShiJian INTEGER);"
                                "CREATE TABLE KLINE_SH_7_0(Code TEXT);"
                                "CREATE TABLE KLINE_SZ_6_0(Obj TEXT, ShiJian INTEGER);"
                                "INSERT INTO KLINE_SH_6_0 VALUES('SH600000',1);"
                                "INSERT INTO KLINE_SZ_6_0 VALUES('SH600000',1);"));
    ASSERT_TRUE(cache.open(dir.path().string()));

    EXPECT_FALSE(cache.klineOper().cleanKCache({"SH600000"})) << "a table without the code column failed";
    int left = -1;
    soci::session s(soci::sqlite3, file.string());
    // Adds the rows left in both good tables; the sum is 0 only if each of them is empty.
    s << "SELECT (SELECT count(*) FROM KLINE_SH_6_0) + (SELECT count(*) FROM KLINE_SZ_6_0)", soci::into(left);
    EXPECT_EQ(left, 0) << "the tables around the failing one were still cleaned";
}

TEST_F(CacheTest, KlineCleanUpOfAClosedCacheSaysItCleanedNothing) {
    cache.close();
    EXPECT_FALSE(cache.klineOper().cleanKCache({}));
}

// 3 markets, 9 periods and 3 splits make 81 names, with the split changing fastest. A name's place
// is market * 27 + period * 3 + split, so the SZ tables begin at 27 and KLINE_B$_8_2 is at 2 * 27
// + 8 * 3 + 2 = 80, the last.
TEST(KlineOperNames, EightyOneTablesInMarketPeriodSplitOrder) {
    const auto names = KlineOper::tableNames();
    ASSERT_EQ(names.size(), 81u);
    EXPECT_EQ(names.front(), "KLINE_SH_0_0");
    EXPECT_EQ(names[1], "KLINE_SH_0_1");
    EXPECT_EQ(names[27], "KLINE_SZ_0_0");
    EXPECT_EQ(names.back(), "KLINE_B$_8_2");
}

// ---- watch lists ----------------------------------------------------------------------

std::vector<std::string> codesOf(const ObjInfo* objs, int n) {
    // n must not be more than the number of records filled in, since the rest of the array may
    // hold anything.
    std::vector<std::string> codes;
    for (int i = 0; i < n; ++i) codes.push_back(objs[i].Code);
    return codes;
}

class WatchListTest : public CacheTest {
protected:
    // Reads one group as a list of codes and checks on each call that the result and count agree.
    // An unknown user or group gives an empty list; more than max rows would be cut off.
    std::vector<std::string> group(const std::string& user, const std::string& name, int max = 50) {
        std::vector<ObjInfo> out(max);
        int count = 0;
        const int n = cache.myStock().getMyStockInfoWithName(user, name, out.data(), &count, max);
        EXPECT_EQ(n, count);
        return codesOf(out.data(), n);
    }

    std::string groups(const std::string& user) {
        // Starts as zeros, so a user without groups, or a read that fails, yields an empty text
        // rather than stray bytes.
        char buffer[1024] = {};
        cache.myStock().getMyStockGroups(user, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(WatchListTest, GroupsAreReadByExactName) {
    auto& store = cache.myStock();
    store.putMyStockInfo("u", "A", {makeObj("SH600000", "浦发银行")});
    store.putMyStockInfo("u", "AB", {makeObj("SZ000001", "平安银行")});
    // As a LIKE pattern A_ would match AB as well, and % would match all three groups. The checks
    // below therefore tell an exact comparison from a pattern.
    store.putMyStockInfo("u", "A_", {makeObj("SZ000002", "万科A")});
    EXPECT_EQ(group("u", "A"), std::vector<std::string>{"SH600000"});
    EXPECT_EQ(group("u", "A_"), std::vector<std::string>{"SZ000002"});
    EXPECT_EQ(group("u", "%"), std::vector<std::string>{});
    EXPECT_EQ(group("other", "A"), std::vector<std::string>{});
}

TEST_F(WatchListTest, SaveKeepsEveryGroupAndTheOrderOfGroupsAndRows) {
    std::vector<MyStock::Group> saved;
    // The names run from 10 down to 0, so sorting by name would show. Eleven groups also reach a
    // two-digit position, where sorting positions as text would put 10 before 2. The rows are out
    // of order too: group 8 holds the codes ending in 8, 1 and 4.
    for (int g = 0; g < 11; ++g) {
        std::vector<ObjInfo> rows;
        for (int r = 0; r < 3; ++r) rows.push_back(makeObj("SZ00000" + std::to_string((g + 3 * r) % 10), "n"));
        saved.emplace_back("组" + std::to_string(10 - g), rows);
    }
    ASSERT_TRUE(cache.myStock().saveMyStockInfo("u", saved));
    // Reopened so that the order is read back from the file.
    ASSERT_TRUE(cache.open(dir.path().string()));

    std::vector<std::string> expectedNames;
    for (const auto& [name, rows] : saved) {
        expectedNames.push_back(name);
        std::vector<std::string> expectedRows;
        for (const auto& o : rows) expectedRows.push_back(o.Code);
        EXPECT_EQ(group("u", name), expectedRows) << name;
    }
    char buffer[1024] = {};
    EXPECT_EQ(cache.myStock().getMyStockGroups("u", buffer, sizeof buffer), 11);
    EXPECT_EQ(std::string(buffer), joinTexts(expectedNames, ","));
}

TEST_F(WatchListTest, GroupNamesThatDoNotFitLeaveTheBufferAlone) {
    cache.myStock().putMyStockInfo("u", "first", {makeObj("SH600000", "a")});
    cache.myStock().putMyStockInfo("u", "second", {makeObj("SH600000", "a")});
    // The joined names take 5 + 1 + 6 = 12 characters and need a thirteenth byte for the closing
    // zero. This buffer is one byte short, and the result is -1 with nothing written, not a list
    // cut in the middle.
    char buffer[12];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(cache.myStock().getMyStockGroups("u", buffer, sizeof buffer), -1);
    EXPECT_EQ(buffer[0], 'Z');
    char exact[13];
    EXPECT_EQ(cache.myStock().getMyStockGroups("u", exact, sizeof exact), 2);
    EXPECT_STREQ(exact, "first,second");
    EXPECT_EQ(cache.myStock().getMyStockGroups("nobody", exact, sizeof exact), 0);
}

TEST_F(WatchListTest, FailedSaveLeavesTheOldListsInPlace) {
    ASSERT_TRUE(cache.myStock().saveMyStockInfo("u", {{"g1", {makeObj("SH600000", "a")}},
                                                      {"g2", {makeObj("SZ000001", "b")}}}));
    // A trigger is kept in the database file, so it also acts on the cache's own connection. It
    // makes the insert of one chosen code fail while others pass.
    ASSERT_TRUE(qvtest::execSql(dir.path() / ".static.dat",
                                "CREATE TRIGGER refuse BEFORE INSERT ON t_MyStock_v2 "
                                "WHEN NEW.Code LIKE 'SH666666%' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    // The refused row is in the second group, after g1 has been given its new row. Replacing the
    // lists must therefore be one transaction: otherwise g2 would be gone and g1 would hold
    // SZ000002.
    EXPECT_FALSE(cache.myStock().saveMyStockInfo("u", {{"g1", {makeObj("SZ000002", "c")}},
                                                       {"g3", {makeObj("SH666666", "d")}}}));
    EXPECT_EQ(groups("u"), "g1,g2");
    EXPECT_EQ(group("u", "g1"), std::vector<std::string>{"SH600000"});
}

TEST_F(WatchListTest, RowsOfUsersNeverMixAndClearingRemovesOneUser) {
    // Both users name their group g, so the user has to be part of every condition, when reading
    // as well as when clearing.
    cache.myStock().putMyStockInfo("alice", "g", {makeObj("SH600000", "a")});
    cache.myStock().putMyStockInfo("bob", "g", {makeObj("SZ000001", "b")});
    cache.myStock().clearMyStockInfo("alice");
    EXPECT_EQ(group("alice", "g"), std::vector<std::string>{});
    EXPECT_EQ(group("bob", "g"), std::vector<std::string>{"SZ000001"});
}

TEST_F(WatchListTest, StoresTheWholeFieldsAndReadsBackCodeAndName) {
    cache.myStock().putMyStockInfo("u", "g", {makeObj("SH600000", "浦发银行")});
    ObjInfo out[1];
    // Each byte is set to 0x11, so a four-byte field that is not written reads as 0x11111111.
    // Callers who need the other fields must fill them from elsewhere.
    std::memset(out, 0x11, sizeof out);
    int count = 0;
    ASSERT_EQ(cache.myStock().getMyStockInfoWithName("u", "g", out, &count, 1), 1);
    EXPECT_STREQ(out[0].Code, "SH600000");
    EXPECT_STREQ(out[0].CNName, "浦发银行");
    EXPECT_EQ(out[0].Type, 0x11111111) << "other fields are not written";
}

TEST(WatchListMigration, OldTableMovesToTheNewOneOnce) {
    qvtest::TempDir dir;
    const auto file = dir.path() / ".static.dat";
    // Lays out a file with just the old table, holding two users' rows, before any cache has
    // opened it. The move happens within open, so the lists can be read right after it.
    ASSERT_TRUE(qvtest::execSql(file,
                                "CREATE TABLE t_MyStock(UserName TEXT, GroupName TEXT, Code TEXT, Name TEXT);"
                                "INSERT INTO t_MyStock VALUES('u','老组','SH600000','浦发银行'),"
                                "('u','老组','SZ000001','平安银行'),('v','别组','SH600519','贵州茅台');"));
    DataCache cache;
    ASSERT_TRUE(cache.open(dir.path().string()));
    char buffer[256] = {};
    EXPECT_EQ(cache.myStock().getMyStockGroups("u", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "老组");
    ObjInfo out[4];
    int count = 0;
    EXPECT_EQ(cache.myStock().getMyStockInfoWithName("u", "老组", out, &count, 4), 2);
    // The rows keep the order they had in the old table, which had no column for their position.
    EXPECT_EQ(codesOf(out, count), (std::vector<std::string>{"SH600000", "SZ000001"}));
    EXPECT_EQ(cache.myStock().getMyStockInfoWithName("v", "别组", out, &count, 4), 1);

    int oldTables = -1;
    soci::session s(soci::sqlite3, file.string());
    // The old table must be gone once its rows are moved. If it stayed, the next open would find
    // it again and could bring back rows the user had since removed.
    s << "SELECT count(*) FROM sqlite_master WHERE name='t_MyStock'", soci::into(oldTables);
    EXPECT_EQ(oldTables, 0);
}

// ---- recently viewed ------------------------------------------------------------------

TEST_F(CacheTest, RecentBrowseIsReplacedWholeAndKeepsItsOrder) {
    auto& recent = cache.recentBrowse();
    ASSERT_TRUE(recent.putRecentBrowseInfo({makeObj("SZ000001", "a"), makeObj("SH600000", "b"),
                                            makeObj("SH600519", "c")}));
    // An empty list is accepted with true and yet ignored, so this call cannot be used to clear
    // the recent list.
    ASSERT_TRUE(recent.putRecentBrowseInfo({}));
    ObjInfo out[8];
    int count = 0;
    ASSERT_EQ(recent.getRecentBrowse(out, &count, 8), 1);
    EXPECT_EQ(count, 3) << "an empty list changes nothing";

    // The new list is shorter and in another order. SH600000 must vanish and SH600519 come first,
    // which adding or updating single rows would not achieve.
    ASSERT_TRUE(recent.putRecentBrowseInfo({makeObj("SH600519", "c"), makeObj("SZ000001", "a")}));
    ASSERT_EQ(recent.getRecentBrowse(out, &count, 8), 1);
    EXPECT_EQ(codesOf(out, count), (std::vector<std::string>{"SH600519", "SZ000001"}));
    // With room for one record the call still succeeds and gives the first of the list; nothing
    // tells the caller that there were more.
    ASSERT_EQ(recent.getRecentBrowse(out, &count, 1), 1);
    EXPECT_EQ(count, 1);
}

TEST_F(CacheTest, EachUserHasARecentListOfItsOwn) {
    auto& recent = cache.recentBrowse();
    ASSERT_TRUE(recent.putRecentBrowseInfo({makeObj("SH601988", "old")}));
    ASSERT_TRUE(recent.putUserRecentBrowse("13800138000", {makeObj("SZ000001", "a"), makeObj("SH600000", "b")}));
    // The empty user name is a user like the others, with a list apart from the one written
    // without a user.
    ASSERT_TRUE(recent.putUserRecentBrowse("", {makeObj("SH600519", "c")}));
    // A second list for the same user replaces the first, here with the same codes the other way
    // round.
    ASSERT_TRUE(recent.putUserRecentBrowse("13800138000", {makeObj("SH600000", "b"), makeObj("SZ000001", "a")}));
    ObjInfo out[8];
    int count = -1;
    const struct {
        const char* user;
        std::vector<std::string> codes;
    } cases[] = {{"13800138000", {"SH600000", "SZ000001"}}, {"", {"SH600519"}}, {"13900000000", {}}};
    for (const auto& c : cases) {
        // A user without a list is a success with no rows. count holds 1 from the case before, so
        // it must be set to 0 and not merely left alone.
        ASSERT_EQ(recent.getUserRecentBrowse(c.user, out, &count, 8), 1) << c.user;
        EXPECT_EQ(codesOf(out, count), c.codes) << c.user;
    }
    ASSERT_EQ(recent.getRecentBrowse(out, &count, 8), 1);
    EXPECT_EQ(codesOf(out, count), std::vector<std::string>{"SH601988"}) << "the list of no user stays apart";
}

TEST_F(CacheTest, FailedRecentBrowseWriteKeepsTheOldList) {
    auto& recent = cache.recentBrowse();
    ASSERT_TRUE(recent.putRecentBrowseInfo({makeObj("SZ000001", "a")}));
    ASSERT_TRUE(qvtest::execSql(dir.path() / ".static.dat",
                                "CREATE TRIGGER refuse BEFORE INSERT ON t_RecentBrowse "
                                "WHEN NEW.Code LIKE 'SH666666%' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    // The first row is accepted before the second is refused, so the old list must come back
    // together with the removal of SH600000. A reader sees either the whole old list or the whole
    // new one.
    EXPECT_FALSE(recent.putRecentBrowseInfo({makeObj("SH600000", "b"), makeObj("SH666666", "x")}));
    ObjInfo out[4];
    int count = 0;
    ASSERT_EQ(recent.getRecentBrowse(out, &count, 4), 1);
    EXPECT_EQ(codesOf(out, count), std::vector<std::string>{"SZ000001"});
}

}  // namespace
}  // namespace qvdata
