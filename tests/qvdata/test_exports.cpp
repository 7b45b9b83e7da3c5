/*
 * Drives the exported Qvdata_ functions against the module's process-wide state, reaching through
 * DataCache::instance() and DZHYUNResponseInf::instance() to plant data or push messages. The
 * ExportsTest cases share one Qvdata_init and Qvdata_fini, so what one case stores can still be
 * there for the next. The later tests run their own init and fini pairs. As the module opens its
 * files in the current directory, each run enters a temporary directory before Qvdata_init and
 * leaves it after Qvdata_fini.
 */
#include "QvData2/Qvdata.h"

#include "cache/DataCache.h"
#include "cache_fixture.h"
#include "response/DZHYUNResponseInf.h"
#include "response/FrameQueue.h"
#include "text_sink.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using qvtest::makeObj;
using qvtest::RecordingReceiver;

// The exports work on the module's own cache in the current directory.
class ExportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new qvtest::TempDir("qv-exports");
        previous_ = std::filesystem::current_path();
        // Must come before Qvdata_init, or the cache and log would land in the directory the tests
        // were started from.
        std::filesystem::current_path(dir_->path());
        Qvdata_init(0);
    }
    static void TearDownTestSuite() {
        // The module ends first, while its directory is still current; the old directory is then
        // restored before the temporary one is given up.
        Qvdata_fini();
        std::filesystem::current_path(previous_);
        delete dir_;
    }

    // Static because gtest builds a new fixture object for each test, while the directory has to
    // last for the whole suite.
    static qvtest::TempDir* dir_;
    static std::filesystem::path previous_;
};

qvtest::TempDir* ExportsTest::dir_ = nullptr;
std::filesystem::path ExportsTest::previous_;

TEST_F(ExportsTest, InitOpensTheCacheAndLogInTheCurrentDirectory) {
    EXPECT_TRUE(std::filesystem::exists(dir_->path() / ".static.dat"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_->path() / "log"));
}

TEST_F(ExportsTest, BoardIndexOfASecurity) {
    const std::pair<const char*, const char*> cases[] = {
        {"SH600000", "SH000001"}, {"SZ300001", "SZ399006"}, {"SZ002001", "SZ399005"},
        {"SZ000001", "SZ399001"}, {"B$993806", "SZ399001"},
    };
    for (const auto& [code, index] : cases) {
        char out[16];
        // The filler shows that the whole tail is cleared, not just one terminator: an index code
        // takes 8 characters, so bytes 8 to 15 must all turn from 'Z' to 0.
        std::memset(out, 'Z', sizeof out);
        Qvdata_getIndexStockWithCode(code, out);
        EXPECT_STREQ(out, index) << code;
        for (std::size_t i = std::strlen(index); i < sizeof out; ++i) EXPECT_EQ(out[i], 0);
    }
}

TEST_F(ExportsTest, BlockPathFitsOrFails) {
    BlockInfo b;
    std::memset(&b, 0, sizeof b);
    std::strcpy(b.Name, "abcdefghij");
    std::strcpy(b.BlockPath, "abcdefghij");
    std::strcpy(b.Code, "B$990777");
    ASSERT_TRUE(qvdata::DataCache::instance().blockData().putBlocks({b}));

    // SH600000 is not the block stored above, yet the call succeeds with an empty path, for which
    // one byte is enough.
    char one[1] = {'Z'};
    EXPECT_TRUE(Qvdata_getBlockPathByObj("SH600000", one, 1));
    EXPECT_EQ(one[0], 0);
    char ten[10];
    std::memset(ten, 'Z', sizeof ten);
    // The path has 10 characters and needs 11 bytes with its terminator, so a capacity of 10 fails
    // and the buffer keeps its filler instead of a cut path.
    EXPECT_FALSE(Qvdata_getBlockPathByObj("B$990777", ten, 10));
    EXPECT_EQ(ten[0], 'Z');
    char eleven[11];
    EXPECT_TRUE(Qvdata_getBlockPathByObj("B$990777", eleven, 11));
    EXPECT_STREQ(eleven, "abcdefghij");
    EXPECT_FALSE(Qvdata_getBlockPathByObj("B$990777", nullptr, 11));
}

TEST_F(ExportsTest, BlocksByTypeHonourTheCapacity) {
    std::vector<BlockInfo> blocks;
    for (int i = 0; i < 3; ++i) {
        BlockInfo b;
        std::memset(&b, 0, sizeof b);
        std::snprintf(b.Name, sizeof b.Name, "概念%d", i);
        std::snprintf(b.BlockPath, sizeof b.BlockPath, "股票/zov自定义/指数板块/热门概念/概念%d", i);
        blocks.push_back(b);
    }
    ASSERT_TRUE(qvdata::DataCache::instance().blockData().putBlocks(blocks));
    // The count is exact, so a block left in the shared cache by another case must not be counted
    // as type 2.
    EXPECT_EQ(Qvdata_GetBlockInfoCountWithType(2), 3);
    BlockInfo out[3];
    // Three blocks match but the capacity passed is 2, so the third slot must keep this pattern;
    // both the return value and count report the 2 written, not the 3 available.
    std::memset(out, 0x5A, sizeof out);
    int count = 0;
    EXPECT_EQ(Qvdata_GetBlockInfoWithType(2, out, &count, 2), 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(static_cast<unsigned char>(out[2].Name[0]), 0x5A);
    EXPECT_EQ(Qvdata_GetBlockInfoWithType(2, nullptr, &count, 2), 0);
}

TEST_F(ExportsTest, IndexOfMarketSearchesTheMarketsIndexCodes) {
    ASSERT_TRUE(qvdata::DataCache::instance().putCodeTable(
        {makeObj("SZ399001", "深证成指", 0, 0), makeObj("SZ399006", "创业板指", 0, 0), makeObj("SZ000001", "平安银行"),
         makeObj("SH000001", "上证指数", 0, 0)},
        std::vector<TradeTimeInfo>(4, TradeTimeInfo{})));
    auto receiver = std::make_shared<RecordingReceiver>();
    // Only SZ399001 and SZ399006 count: SZ000001 is in the market but is a stock, and SH000001 is
    // an index of another market.
    EXPECT_EQ(Qvdata_getIndexOfMarket("SZ", receiver), 2);
    EXPECT_EQ(receiver->lastRecords<ObjInfo>().size(), 2u);
    EXPECT_EQ(Qvdata_getIndexOfMarket("HK", receiver), 0);
    EXPECT_EQ(receiver->deliveries().size(), 1u) << "no search, no callback";
}

TEST_F(ExportsTest, EmptyArgumentsMakeNoCall) {
    auto receiver = std::make_shared<RecordingReceiver>();
    ObjInfo obj;
    TradeTimeInfo times;
    EXPECT_EQ(Qvdata_SpiritChange("", 10, receiver, 0x3f), 0);
    // The empty code and the null output are tried separately, each with the other argument valid,
    // so each must stop the call by itself.
    EXPECT_EQ(Qvdata_GetGoodsinfo(&obj, "", 0), 0);
    EXPECT_EQ(Qvdata_GetGoodsinfo(nullptr, "SH600000", 0), 0);
    EXPECT_EQ(Qvdata_GetTradeTimes(&times, ""), 0);
    EXPECT_EQ(Qvdata_getMyStockInfoWithName(nullptr, "", &obj, nullptr, 1), 0);
    EXPECT_EQ(Qvdata_getMyStockGroups(nullptr, nullptr, 10), 0);
    EXPECT_EQ(Qvdata_getRecentBrowse(nullptr, nullptr, 1), 0);
    EXPECT_TRUE(receiver->deliveries().empty());
}

TEST_F(ExportsTest, WatchListRoundTripWithANullUser) {
    // A null user and an empty one name the same watch list: it is saved under null, read and
    // cleared under "", and then found empty under null.
    ASSERT_TRUE(Qvdata_saveMyStockInfo(nullptr, {{"自选股", {makeObj("SH600000", "浦发银行"), makeObj("SZ000001", "平安银行")}},
                                                 {"关注", {makeObj("SH600519", "贵州茅台")}}}));
    char groups[64] = {};
    EXPECT_EQ(Qvdata_getMyStockGroups("", groups, sizeof groups), 2);
    // Group names come back joined by commas, in the order they were saved.
    EXPECT_STREQ(groups, "自选股,关注");
    ObjInfo out[4];
    int count = 0;
    EXPECT_EQ(Qvdata_getMyStockInfoWithName(nullptr, "自选股", out, &count, 4), 2);
    EXPECT_STREQ(out[1].CNName, "平安银行");
    Qvdata_clearMyStockInfo("");
    EXPECT_EQ(Qvdata_getMyStockGroups(nullptr, groups, sizeof groups), 0);
}

}  // namespace

namespace {

// The program learns which cache file Qvdata_init set aside, and why, to tell the user.
TEST(SetAsideCache, InitTellsWhichFileItSetAsideAndWhy) {
    qvtest::TempDir dir("qv-set-aside");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // Planted before the init, so that Qvdata_init meets an existing cache file whose
    // t_RecentBrowse table it does not accept.
    ASSERT_TRUE(qvtest::execSql(dir.path() / ".static.dat", "CREATE TABLE t_RecentBrowse(Code TEXT, Price REAL);"));
    Qvdata_init(0);
    char path[512];
    char reason[512];
    // Results are only collected here and checked after the last Qvdata_fini, since a failing
    // ASSERT returns at once and would leave the module open and the directory changed.
    const bool setAside = Qvdata_getSetAsideCache(path, sizeof path, reason, sizeof reason);
    char cut[8];
    std::memset(cut, 'Z', sizeof cut);
    // Asking again still gives the answer, and a null path with size 0 leaves that part out. Of
    // the reason, 7 characters and the terminator fit in the 8 bytes.
    const bool again = Qvdata_getSetAsideCache(nullptr, 0, cut, sizeof cut);
    Qvdata_fini();

    // This run finds the file the first run created, so nothing is set aside and the output buffer
    // stays as it was.
    Qvdata_init(0);
    char untouched[4] = {'Z', 'Z', 'Z', 'Z'};
    const bool secondRun = Qvdata_getSetAsideCache(untouched, sizeof untouched, nullptr, 0);
    Qvdata_fini();
    std::filesystem::current_path(previous);

    ASSERT_TRUE(setAside);
    // Finding the prefix at position 0 means the path starts with it; the rest of the name is left
    // open.
    EXPECT_EQ(std::string(path).rfind((dir.path() / ".static.dat.bad-").string(), 0), 0u) << path;
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(std::string(reason).find("t_RecentBrowse"), std::string::npos) << reason;
    EXPECT_TRUE(again);
    EXPECT_EQ(std::string(cut), "table t") << "cut to fit and terminated";
    EXPECT_FALSE(secondRun) << "the fresh file is used as it is";
    EXPECT_EQ(untouched[0], 'Z');
}

// The module's end lets go at once a connection's thread that waits for room in the full input
// queue (its worker stuck in a slow receiver): the end never waits for the worker to get through
// a flood, and the connections close without waiting for it either. The end closes the input
// first; the response side's own stop does not rely on that: it lets the waiting thread go and
// stops the worker itself, so that the thread, which still holds the response as it returns, is
// never the one left to wait for the worker.
TEST(ModuleEnd, AThreadWaitingForRoomInTheInputGoesFirstOfAll) {
    auto& responses = qvdata::DZHYUNResponseInf::instance();
    const struct {
        const char* what;
        void (*end)();
    } ends[] = {{"the module's end", [] { Qvdata_fini(); }},
                {"the response side's stop, the input still open",
                 [] { qvdata::DZHYUNResponseInf::instance().stop(); }}};
    for (const auto& c : ends) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir("qv-module-end");
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        Qvdata_init(0);
        const auto receiver = std::make_shared<qvtest::StuckPushReceiver>();
        responses.setPushCallback(receiver);
        responses.onPushMessage("held");
        // Once the receiver is entered, the worker has taken "held" off the queue. The loop below
        // can then fill every place without blocking this thread, and the next message is the one
        // that must wait.
        ASSERT_TRUE(qvtest::eventually([&] { return receiver->entered.load(); }));
        for (std::size_t i = 0; i < qvdata::FrameQueue::kDefaultMaxQueuedJobs; ++i)
            responses.onPushMessage("queued");
        // Stays 0 until the thread has started; its id then lets this thread check whether it is
        // asleep.
        std::atomic<pid_t> waiting{0};
        std::atomic<bool> returned{false};
        std::thread network([&] {
            waiting = gettid();
            responses.onPushMessage("waits for room");
            returned = true;
        });
        // The end comes once the thread waits for room, holding the response: nothing else puts
        // it to sleep.
        EXPECT_TRUE(qvtest::eventually([&] { return waiting != 0 && qvtest::asleep(waiting); }));
        // The worker is released once the waiting thread has gone, or the wait ran out.
        bool wentFirst = false;
        // Runs beside c.end(), which may itself wait for the stuck worker. It releases the
        // receiver even when the wait runs out, so a failure shows up as wentFirst being false and
        // not as a hang.
        std::thread watcher([&] {
            wentFirst = qvtest::eventually([&] { return returned.load(); });
            receiver->release();
        });
        c.end();
        watcher.join();
        network.join();
        // Ends the module in the case that only stopped the response side; in the other case it is
        // a second call, which must do no harm.
        Qvdata_fini();
        std::filesystem::current_path(previous);

        EXPECT_TRUE(wentFirst) << "the waiting thread was held until the worker was released";
    }
}

}  // namespace
