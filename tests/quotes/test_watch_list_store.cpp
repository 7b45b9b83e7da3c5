// The watch-list store: result codes and listener kinds of every change, its limits, reading and
// saving through the cache, and what a failed read keeps safe.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "QvData2/Qvdata.h"
#include "quote_doubles.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"
#include "small_filesystem.h"

namespace {

using namespace quote_doubles;

// Keeps each notification as one "group|kind|text" string, so a test can compare a whole sequence
// or just the last entry. In the tests below, kind 0 comes with a new group, 1 with a rename and 3
// with a changed or removed group.
class Changes : public WatchListStore::Listener {
public:
    void onMyStockChanged(const juce::String& group, int kind, const juce::String& text) override {
        seen.push_back(group + "|" + juce::String(kind) + "|" + text);
    }
    // Grows over the whole test and is never cleared. Tests that look at back() or front() first
    // assert that it is not empty, because both are undefined on an empty vector.
    std::vector<juce::String> seen;
};

// Puts the store on an in-memory cache under the account "alice". Nothing is loaded here: each
// test calls load() or loadWith() itself, after preparing what the cache should hold.
class Store : public ::testing::Test {
protected:
    Store() {
        account.record.name = "alice";
        store.setAccount(&account);
        store.addListener(&changes);
    }
    // The body runs before any member is destroyed, so the account is detached while it still
    // exists.
    ~Store() override { store.setAccount(nullptr); }

    // Replaces everything stored for alice and then loads it. The order of the vector becomes the
    // stored order that the tests on order rely on.
    void loadWith(std::vector<WatchListCache::Group> groups) {
        cache.stored["alice"] = std::move(groups);
        store.load();
    }
    // Reads the cache and not the store, so it shows what was really written. Each code is
    // followed by a space, as in "SH600000 SZ000001 "; a group that is not stored gives the same
    // empty text as one without securities.
    std::string storedCodes(const std::string& group) {
        std::string out;
        for (const auto& g : cache.stored["alice"])
            if (g.first == group)
                for (const auto& r : g.second)
                    out += std::string(r.Code) + " ";
        return out;
    }

    // The store is constructed from the cache, so the cache has to be declared first. Members are
    // destroyed in reverse order, so the store also goes before the account and the cache.
    MemoryCache cache;
    FixedAccount account;
    MyStockLocalData store{cache};
    Changes changes;
};

TEST_F(Store, ANewAccountHasOnlyTheEmptyDefaultGroupAndSavesNothing) {
    store.load();
    juce::StringArray names;
    store.getGroupNames(names);
    EXPECT_EQ(names, juce::StringArray({"__default"}));
    EXPECT_TRUE(store.save());
    // The save succeeds and still writes no group: an untouched default group exists in the store
    // alone.
    EXPECT_TRUE(cache.stored["alice"].empty());

    // The login flag is followed by another load before the names are read again, and the array is
    // cleared so that the earlier "__default" cannot count.
    account.loggedIn = false;
    store.load();
    names.clear();
    store.getGroupNames(names);
    EXPECT_TRUE(names.isEmpty()) << "without an account not even the default group";
    EXPECT_FALSE(store.save());
}

TEST_F(Store, AddingAndRemovingCodes) {
    store.load();
    // The rows run in order and build on each other: the second SH600000 needs the first, and
    // SZ000001 goes into the "mine" made by the row before it. Refusals are 10 for an empty code
    // in an existing group, 5 for an empty group name, 3 for a name not allowed and 6 for one that
    // is too long, here eleven characters.
    const struct {
        const char* code;
        const char* group;
        int result;
    } adds[] = {
        {"SH600000", "__default", 0},
        {"SH600000", "__default", 0},  // already there: unchanged, still told
        {"", "__default", 10},
        {"", "mine", 1},  // a new group without a security
        {"SZ000001", "mine", 0},
        {"SZ000002", "", 5},
        {"SZ000002", "自选股", 3},
        {"SZ000002", "a,b", 3},
        {"SZ000002", "一二三四五六七八九十十", 6},
    };
    for (const auto& a : adds)
        EXPECT_EQ(store.addStock(row(a.code, "n"), utf8(a.group)), a.result) << a.code << " " << a.group;
    EXPECT_EQ(store.getGroupCodesText("__default"), "SH600000");
    // Nine calls leave four entries: two for SH600000, one for making "mine" and one for filling
    // it. The five refused calls tell the listeners nothing.
    EXPECT_EQ(changes.seen, (std::vector<juce::String>{"__default|3|", "__default|3|", "mine|0|", "mine|3|"}));

    // The two failures are told apart: 2 means the group does not exist, 9 that the group exists
    // but does not hold the code.
    EXPECT_EQ(store.removeStock("SH600000", "nothing"), 2);
    EXPECT_EQ(store.removeStock("SH600001", "__default"), 9);
    EXPECT_EQ(store.removeStock("SH600000", "__default"), 0);
    ASSERT_FALSE(changes.seen.empty());
    EXPECT_EQ(changes.seen.back(), "__default|3|");
    // The question covers all groups and not just the default one: SZ000001 is held by "mine"
    // alone and still counts.
    EXPECT_FALSE(store.isMyStock("SH600000"));
    EXPECT_TRUE(store.isMyStock("SZ000001"));
}

TEST_F(Store, LimitsOfGroupsAndCodes) {
    store.load();
    // Fills the group with SH600000 to SH600099, exactly 100 different codes, so the next new one
    // is the first to be refused with 11.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(store.addStock(row("SH" + std::to_string(600000 + i), "n"), "__default"), 0);
    EXPECT_EQ(store.addStock(row("SH601000", "n"), "__default"), 11);
    // Ten groups fit beside the default group; the eleventh gets 4.
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(store.addGroup("g" + juce::String(i)), 1);
    EXPECT_EQ(store.addGroup("g11"), 4);
    EXPECT_EQ(store.addStock(row("SH600000", "n"), "g11"), 4) << "also through adding to a new group";
}

TEST_F(Store, GroupNamesRenamesAndRemovals) {
    store.load();
    // Order matters here too: "关注" is made once with 1 and refused with 3 the second time, because
    // the name is then taken.
    const struct {
        const char* name;
        int result;
    } groups[] = {{"", 5}, {"自选股", 3}, {"一二三四五六七八九十十", 6}, {"x,y", 3}, {"关注", 1}, {"关注", 3}, {"短线", 1}};
    for (const auto& g : groups)
        EXPECT_EQ(store.addGroup(utf8(g.name)), g.result) << g.name;
    ASSERT_FALSE(changes.seen.empty());
    // Four names were refused before "关注" was accepted, so finding it at the front shows that a
    // refused name tells the listeners nothing.
    EXPECT_EQ(changes.seen.front(), utf8("关注|0|"));
    store.addStock(row("SH600519", "茅台"), utf8("关注"));
    store.addStock(row("SZ000001", "平安"), utf8("短线"));

    EXPECT_EQ(store.renameGroup("nothing", "x"), 2);
    EXPECT_EQ(store.renameGroup(utf8("关注"), ""), 5);
    EXPECT_EQ(store.renameGroup(utf8("关注"), utf8("短线")), 3) << "another group's name";
    // A refused rename must not merge the two groups or overwrite the target, so both are checked
    // for their own single code.
    EXPECT_EQ(store.getGroupCodesText(utf8("短线")), "SZ000001") << "that group keeps its securities";
    EXPECT_EQ(store.getGroupCodesText(utf8("关注")), "SH600519");
    EXPECT_EQ(store.renameGroup(utf8("关注"), utf8("长线")), 0);
    // The listener gets the new name as the group and the old one as the text, which lets it find
    // what it knew under the old name.
    EXPECT_EQ(changes.seen.back(), utf8("长线|1|关注"));
    EXPECT_EQ(store.getGroupCodesText(utf8("长线")), "SH600519");

    // The default group is protected with 8 even when its name is written in capitals.
    EXPECT_EQ(store.removeGroup("__DEFAULT"), 8);
    EXPECT_EQ(store.removeGroup("none"), 2);
    ASSERT_FALSE(changes.seen.empty());
    EXPECT_EQ(changes.seen.back(), "none|3|") << "told even for a group that did not exist";
    EXPECT_EQ(store.removeGroup(utf8("长线")), 0);
    juce::StringArray names;
    // This list leaves out the default group, unlike getGroupNames, so only the one remaining user
    // group is expected.
    store.getUserGroupNames(names);
    EXPECT_EQ(names, juce::StringArray(utf8("短线")));
}

TEST_F(Store, ReadsAndMenusFollowTheStoredOrder) {
    // The names are deliberately out of alphabetical order, so a store that sorted them would
    // fail. SH600000 is in two groups, and SZ000002 only in "c".
    loadWith({{"b", {row("SH600000", "x"), row("SH000001", "y")}}, {"a", {row("SH600000", "x")}}, {"c", {row("SZ000002", "z")}}});
    EXPECT_EQ(store.getGroupCodesText("b"), "SH600000,SH000001");
    // Stepping does not wrap: before the first and after the last code the same code comes back.
    // It also comes back when the group does not hold it or does not exist, so the caller always
    // has a code to show.
    EXPECT_EQ(store.getAdjacentCode("SH600000", "b", 1), "SH000001");
    EXPECT_EQ(store.getAdjacentCode("SH600000", "b", -1), "SH600000");
    EXPECT_EQ(store.getAdjacentCode("SH000001", "b", 1), "SH000001");
    EXPECT_EQ(store.getAdjacentCode("SH999999", "b", 1), "SH999999");
    EXPECT_EQ(store.getAdjacentCode("SH600000", "none", 1), "SH600000");
    juce::StringArray userGroups;
    store.getUserGroupNames(userGroups);
    EXPECT_EQ(userGroups, juce::StringArray("b", "a", "c")) << "the group tabs, in the stored order";

    juce::PopupMenu menu;
    // Groups that already hold the security are left out, so "c" is missing for SZ000002. The
    // numbers start at the given 100: default 100, "b" 101, "a" 102.
    const auto texts = store.fillGroupMenu(menu, 100, "SZ000002", false);
    EXPECT_EQ(texts, juce::StringArray(std::initializer_list<juce::String>{utf8("自选股"), "b", "a"})) << "the default group is there, though not stored";
    juce::PopupMenu::MenuItemIterator items(menu);
    std::vector<int> ids;
    while (items.next())
        ids.push_back(items.getItem().itemID);
    EXPECT_EQ(ids, (std::vector<int>{100, 101, 102}));
    juce::PopupMenu holding;
    EXPECT_EQ(store.fillGroupMenu(holding, 100, "SH600000", false), juce::StringArray(std::initializer_list<juce::String>{utf8("自选股"), "c"}));
    juce::PopupMenu::MenuItemIterator held(holding);
    ASSERT_TRUE(held.next());
    ASSERT_TRUE(held.next());
    // SH600000 is in "b" and "a", so 101 and 102 are skipped and "c" keeps 103. The number minus
    // 100 is therefore the group's place in the full order, whatever the menu leaves out.
    EXPECT_EQ(held.getItem().itemID, 103) << "skipped groups keep their number";
}

TEST_F(Store, EveryChangeIsSavedInGroupAndRowOrder) {
    loadWith({{"b", {row("SH600000", "x")}}});
    store.addStock(row("SZ000001", "y"), "b");
    // There is no group "a" yet, so this call makes it and fills it. The test never calls save():
    // what the cache holds next was written by the changes themselves.
    store.addStock(row("SH600519", "z"), "a");
    ASSERT_EQ(cache.stored["alice"].size(), 2u);
    EXPECT_EQ(cache.stored["alice"][0].first, "b");
    EXPECT_EQ(cache.stored["alice"][1].first, "a") << "a group made later comes later";
    EXPECT_EQ(storedCodes("b"), "SH600000 SZ000001 ");
    store.removeStock("SH600000", "b");
    EXPECT_EQ(storedCodes("b"), "SZ000001 ");

    store.load();  // a reload (refresh, another login) loses nothing
    EXPECT_EQ(store.getGroupCodesText("a"), "SH600519");
    EXPECT_EQ(store.getGroupCodesText("b"), "SZ000001");
}

// The groups keep the order they were made in (a renamed one its place), here and after a reload.
TEST_F(Store, EveryGroupOperationSurvivesAReloadEmptyGroupsIncluded) {
    store.load();
    ASSERT_EQ(store.addGroup(utf8("新建分组1")), 1);
    ASSERT_EQ(store.addGroup(utf8("新建分组2")), 1);
    ASSERT_EQ(store.addGroup(utf8("自选板1")), 1);
    ASSERT_EQ(store.addGroup(utf8("关注")), 1);
    ASSERT_EQ(store.addGroup("ab"), 1);
    store.addStock(row("SH600519", "茅台"), utf8("关注"));
    ASSERT_EQ(store.renameGroup(utf8("新建分组1"), utf8("波段")), 0);
    ASSERT_EQ(store.removeGroup(utf8("新建分组2")), 0);
    // The renamed group stands where "新建分组1" was made, directly after the default group, and the
    // removed one leaves no gap.
    const juce::StringArray made{"__default", utf8("波段"), utf8("自选板1"), utf8("关注"), "ab"};
    juce::StringArray now;
    store.getGroupNames(now);
    EXPECT_EQ(now, made);

    // What a later run (or the next login) reads: a store of its own over the same cache.
    MyStockLocalData later{cache};
    later.setAccount(&account);
    later.load();
    juce::StringArray names;
    later.getGroupNames(names);
    EXPECT_EQ(names, made);
    EXPECT_EQ(later.getGroupCodesText(utf8("波段")), "") << "the empty group stays empty";
    EXPECT_EQ(later.getGroupCodesText(utf8("关注")), "SH600519");
    // A group without securities is stored as well, and reading it back must not turn it into a
    // security with an empty code.
    EXPECT_FALSE(later.isMyStock(""));
    later.setAccount(nullptr);
}

TEST_F(Store, AFailedReadNeverLeadsToASaveOverTheStoredLists) {
    cache.stored["alice"] = {{"b", {row("SH600000", "x")}}};
    cache.failReads = true;
    store.load();
    EXPECT_TRUE(store.loadFailed());
    // Counting the cache's writes also catches one made by addStock itself, not only one made by
    // the explicit save().
    const int saves = cache.saves;
    store.addStock(row("SZ000001", "y"), "__default");
    EXPECT_FALSE(store.save());
    EXPECT_EQ(cache.saves, saves);
    EXPECT_EQ(storedCodes("b"), "SH600000 ") << "the stored lists stay";

    cache.failReads = false;
    // A read that succeeds lifts the block and brings back the lists the cache kept all along.
    store.load();
    EXPECT_FALSE(store.loadFailed());
    EXPECT_EQ(store.getGroupCodesText("b"), "SH600000");
}

TEST_F(Store, AStoredGroupNameWithACommaCannotBeMade) {
    store.load();
    EXPECT_EQ(store.checkNewGroupName("a,b"), 3);
    EXPECT_EQ(store.addStock(row("SH600000", "x"), "a,b"), 3);
    // Makes a valid group first, so that the rename below is refused for its new name and not for
    // a missing source.
    store.addStock(row("SH600000", "x"), "ab");
    EXPECT_EQ(store.renameGroup("ab", "a,b"), 3);
    juce::StringArray names;
    store.getGroupNames(names);
    EXPECT_FALSE(names.joinIntoString("|").containsChar(','));
}

// A write the cache refuses: the user is told once which lists were not saved and why, told
// again only after a save went through in between, and the stored lists stay as they were.
TEST_F(Store, AFailedWriteIsToldOnceWithItsReason) {
    // The first two errors have a reason of their own; the other two share the general one. The
    // last row makes sure that no SQL text reaches the user.
    const struct {
        const char* databaseError;
        const char* shown;  // the notice's reason, in words: the database's text goes to the log
    } cases[] = {
        {"database or disk is full", "磁盘已满"},
        {"attempt to write a readonly database", "文件夹只读"},
        {"disk I/O error", "无法写入"},
        {"near \"INSERT\": syntax error in \"INSERT INTO mystock VALUES (?)\"", "无法写入"},
    };
    for (const auto& c : cases) {
        // The waiting notices are not part of the store, so any left from before are taken out
        // here and cannot be counted for this case.
        unsaved_changes::takeUnshown();
        cache.failWrites.clear();
        loadWith({{"__default", {row("SH600000", "x")}}});
        // A save that goes through before each case makes the next refused write a first failure
        // again; otherwise the notice of the case before could keep this one silent.
        ASSERT_TRUE(store.save());
        cache.failWrites = c.databaseError;
        // The result speaks of the list in memory, not of the write: the add is done although the
        // cache refused it, and only the notice tells of the failure.
        EXPECT_EQ(store.addStock(row("SZ000001", "y"), "__default"), WatchListStore::done);
        store.addStock(row("SZ000002", "z"), "__default");
        store.removeStock("SH600000", "__default");
        auto told = unsaved_changes::takeUnshown();
        ASSERT_EQ(told.size(), 1u) << c.databaseError << ": one notice for every failed write of the lists";
        EXPECT_EQ(told[0].what, utf8("自选股"));
        EXPECT_EQ(told[0].reason, utf8(c.shown));
        EXPECT_EQ(storedCodes("__default"), "SH600000 ") << "the stored lists stay as they were";

        cache.failWrites.clear();
        store.addStock(row("SZ000003", "w"), "__default");
        // One successful write carries the whole list, so the two adds and the removal refused
        // earlier arrive together with SZ000003.
        EXPECT_EQ(storedCodes("__default"), "SZ000001 SZ000002 SZ000003 ");
        cache.failWrites = c.databaseError;
        store.removeStock("SZ000003", "__default");
        EXPECT_EQ(unsaved_changes::takeUnshown().size(), 1u) << "told again after a save that went through";
    }
    cache.failWrites.clear();
    store.addStock(row("SZ000004", "v"), "__default");
}

// The current directory for the life of a test's run folder.
class InFolder {
public:
    // The old directory is remembered in the initializer, before the body changes it. The
    // destructor puts it back even when a failed ASSERT leaves the test early.
    explicit InFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

// The data module's own cache in a run folder on a small file system of the test's: on a full
// disk, and on one that was read-only when the module started, an added security is told as
// not saved (once), and after a restart of the module the lists are those stored before.
TEST(StoredWatchLists, AFullOrReadOnlyDiskIsToldAndKeepsTheStoredLists) {
    for (const DiskFault fault : {DiskFault::full, DiskFault::readOnly}) {
        SmallFilesystem disk(1024);
        SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
        // The module's log stays off the small disk, which holds the cache alone: a folder of
        // another disk mounted at the log folder's name (a link there would be replaced by a
        // folder of the log's own, on the small disk, which an open log then keeps writable).
        const auto logs = std::filesystem::temp_directory_path() / ("qv_watch_list_logs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(logs);
        // The folder must exist before the bind mount, which needs a target to cover.
        std::filesystem::create_directory(disk.folder() / "log");
        ASSERT_EQ(::mount(logs.c_str(), (disk.folder() / "log").c_str(), nullptr, MS_BIND, nullptr), 0)
            << std::strerror(errno);
        // Declared after the disk and so destroyed before it: the process has left the folder by
        // the time the small file system goes away.
        const InFolder run(disk.folder());
        Qvdata_init(0);
        unsaved_changes::takeUnshown();
        FixedAccount account;
        account.record.name = "alice";
        {
            MyStockLocalData store(WatchListCache::dataModule());
            store.setAccount(&account);
            store.load();
            store.addStock(row("SH600000", "a"), "__default");
            ASSERT_TRUE(unsaved_changes::takeUnshown().empty()) << "room on the disk: saved";
            if (fault == DiskFault::readOnly) {
                Qvdata_fini();  // a disk in use for writing cannot be made read-only
                ASSERT_TRUE(disk.give(fault)) << faultName(fault);
                Qvdata_init(0);
                // The module was closed and opened again on the disk that is now read-only, so the
                // store reads its lists afresh before it tries to change them.
                store.load();
            } else {
                ASSERT_TRUE(disk.give(fault)) << faultName(fault);
            }
            store.addStock(row("SZ000001", "b"), "__default");
            store.addStock(row("SZ000002", "c"), "__default");
            const auto told = unsaved_changes::takeUnshown();
            ASSERT_EQ(told.size(), 1u) << faultName(fault);
            EXPECT_EQ(told[0].what, utf8("自选股"));
            // Only the start is compared, so the reason may carry more text after these words.
            EXPECT_TRUE(told[0].reason.startsWith(utf8(fault == DiskFault::full ? "磁盘已满" : "文件夹只读")))
                << faultName(fault) << ": " << told[0].reason;
            store.setAccount(nullptr);
        }
        Qvdata_fini();
        // The disk is made usable again before the module starts, so the check below reads what
        // was stored and does not meet the fault a second time.
        ASSERT_TRUE(disk.heal());
        Qvdata_init(0);
        std::vector<ObjInfo> read(10);
        int count = 0;
        // The result is the number of securities read: 1 means that SH600000 from before the fault
        // is there and neither of the later two was stored.
        EXPECT_EQ(Qvdata_getMyStockInfoWithName("alice", "__default", read.data(), &count, 10), 1) << faultName(fault);
        EXPECT_STREQ(read[0].Code, "SH600000");
        Qvdata_fini();
        std::filesystem::remove_all(logs);
    }
}

// A group longer than the 100 securities a user may add (an older program's, or one made by
// hand in the cache): read whole from the data module's cache and written back whole.
TEST(StoredWatchLists, AGroupOverTheLimitIsReadAndSavedWhole) {
    const auto previous = std::filesystem::current_path();
    const auto folder = std::filesystem::temp_directory_path() / ("qv_watch_lists_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    Qvdata_init(0);
    std::vector<ObjInfo> many;
    for (int i = 0; i < 1200; ++i)
        many.push_back(row("SH" + std::to_string(600000 + i), "n"));
    // Written straight through the data module, because the store's own addStock would stop at
    // 100.
    ASSERT_TRUE(Qvdata_saveMyStockInfo("alice", {{"__default", many}, {"big", many}}));
    FixedAccount account;
    account.record.name = "alice";
    {
        MyStockLocalData store(WatchListCache::dataModule());
        store.setAccount(&account);
        store.load();
        std::vector<juce::String> codes;
        store.copyGroupCodes("__default", codes);
        ASSERT_EQ(codes.size(), 1200u);
        EXPECT_EQ(codes.back(), "SH601199");
        // The limit only stops adding: a group already at 1200 is refused a new code, while the
        // removal on the next line still works.
        EXPECT_EQ(store.addStock(row("SH688001", "n"), "__default"), WatchListStore::groupFull);
        EXPECT_EQ(store.removeStock("SH600000", "big"), WatchListStore::done);
        EXPECT_TRUE(store.save());
        store.setAccount(nullptr);
    }
    // Room for 2000, more than the 1200 stored, so a short count below would mean lost securities
    // and not a full buffer.
    std::vector<ObjInfo> read(2000);
    int count = 0;
    EXPECT_EQ(Qvdata_getMyStockInfoWithName("alice", "__default", read.data(), &count, 2000), 1200);
    EXPECT_EQ(Qvdata_getMyStockInfoWithName("alice", "big", read.data(), &count, 2000), 1199) << "only what was removed";
    // The module is closed while its folder is still the current one; only then is the directory
    // changed back and the folder deleted.
    Qvdata_fini();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
