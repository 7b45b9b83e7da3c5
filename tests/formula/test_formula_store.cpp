/*
 * Tests the formula store in memory and on disk. The first tests fill a store and check the order
 * of its lists, replacement by name, renaming, groups, featured lists and search. The later ones
 * work in a folder with three files: system, custom and common. saveFormula writes the custom
 * file, loadFormulas reads the folder's files, and a store that has loaded writes the common list
 * when it is destroyed. That is why several tests put stores in inner blocks: the block's end is
 * the shutdown, and the next store reads what was left.
 */
#include "formula/formula_store.h"
#include "store_files.h"

#include "gbk.h"
#include "small_filesystem.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>

using namespace formula;

namespace {

// A missing formula becomes "<null>", so lists with empty slots can be compared and printed
// without following a null pointer.
std::vector<std::string> names(const FormulaList& list) {
    std::vector<std::string> out;
    for (const FormulaPtr& f : list) out.push_back(f ? f->getName() : "<null>");
    return out;
}

using Names = std::vector<std::string>;

// Five formulas whose adding order, MACD, MA, XG, SYS, BOLL, is the order the queries are expected
// to return. The flags are set after adding, on the stored objects themselves, since findFormula
// hands out a shared pointer to them.
class FormulaStoreTest : public ::testing::Test {
protected:
    FormulaStoreTest() : store({}, kTestFileConstant) {
        store.addFormula(makeNamed(kIndicatorType, "MACD", "G1"));
        store.addFormula(makeNamed(kIndicatorType, "MA", "G2"));
        store.addFormula(makeNamed(kSelectorType, "XG", "G1"));
        store.addFormula(makeNamed(kTraderType, "SYS"));
        store.addFormula(makeNamed(kIndicatorType, "BOLL", "G1"));
        store.findFormula("BOLL")->setMainChart(true);
        store.findFormula("MA")->setCommon(true);
    }
    CFormulaMgr store;
};

TEST_F(FormulaStoreTest, Queries) {
    // The list starts with a null entry so that the first query also shows that old content is
    // thrown away.
    FormulaList out{nullptr};
    store.getFormulasByType(kIndicatorType, out);
    EXPECT_EQ(names(out), (Names{"MACD", "MA", "BOLL"}));
    store.getFormulasByTypeAndGroup(kIndicatorType, "G1", out);
    EXPECT_EQ(names(out), (Names{"MACD", "BOLL"}));
    store.getMainChartIndicators(out);
    EXPECT_EQ(names(out), (Names{"BOLL"}));  // selectors and traders start on the main chart
    store.getCommonFormulas(out);
    EXPECT_EQ(names(out), (Names{"MA"}));
    store.getAllFormulas(out);
    EXPECT_EQ(out.size(), 5u);
    EXPECT_FALSE(store.findFormula(""));
    // Lookup is by exact name, with upper and lower case kept apart; searchFormulas, in contrast,
    // ignores case.
    EXPECT_FALSE(store.findFormula("ma"));
}

TEST_F(FormulaStoreTest, AddReplacesByNameAndGoesToTheEnd) {
    const FormulaPtr old = store.findFormula("MACD");
    auto replacement = makeNamed(kIndicatorType, "MACD", "NEW");
    EXPECT_TRUE(store.addFormula(replacement));
    EXPECT_FALSE(store.addFormula(nullptr));
    FormulaList all;
    store.getAllFormulas(all);
    EXPECT_EQ(names(all), (Names{"MA", "XG", "SYS", "BOLL", "MACD"}));
    EXPECT_EQ(store.findFormula("MACD"), replacement);
    // A chart that still holds the replaced formula keeps a live object.
    EXPECT_EQ(old->getName(), "MACD");
    EXPECT_EQ(old->getGroupName(), "G1");
}

// Taking a list at once (as a file is loaded) leaves what adding its formulas one by one
// leaves: the same formulas, in the same order.
TEST_F(FormulaStoreTest, AddingAListEqualsAddingItsFormulasOneByOne) {
    const struct {
        const char* what;
        Names list;
    } cases[] = {
        {"new names", {"KDJ", "RSI"}},
        {"names already stored", {"MA", "BOLL"}},
        {"a name twice in the list", {"RSI", "MA", "RSI", "MACD", "MA"}},
        {"a null among them", {"RSI", "<null>", "XG"}},
        {"an empty list", {}},
    };
    for (const auto& c : cases) {
        FormulaList list;
        for (const std::string& name : c.list)
            list.push_back(name == "<null>" ? nullptr : makeNamed(kIndicatorType, name));
        // Both stores get the very same starting objects, which the shared pointers allow, so any
        // difference at the end comes from the way the list was added.
        CFormulaMgr oneByOne({}, kTestFileConstant);
        CFormulaMgr together({}, kTestFileConstant);
        FormulaList stored;
        store.getAllFormulas(stored);
        for (const FormulaPtr& f : stored) {
            oneByOne.addFormula(f);
            together.addFormula(f);
        }
        for (const FormulaPtr& f : list) oneByOne.addFormula(f);
        // Each name ends up where its last occurrence puts it. RSI, MA, RSI, MACD, MA on top of
        // the five stored formulas gives XG, SYS, BOLL, RSI, MACD, MA, with the later RSI and MA
        // objects kept.
        together.addFormulas(list);

        FormulaList expected, got;
        oneByOne.getAllFormulas(expected);
        together.getAllFormulas(got);
        EXPECT_EQ(names(got), names(expected)) << c.what;
        // Equal names would hide it if the earlier of two RSI objects had survived; comparing the
        // lists compares the pointers.
        EXPECT_EQ(got, expected) << c.what;  // the very objects
    }
}

TEST_F(FormulaStoreTest, DeletedFormulaStaysAliveForItsHolders) {
    const FormulaPtr held = store.findFormula("XG");
    EXPECT_TRUE(store.deleteFormula("XG"));
    EXPECT_FALSE(store.deleteFormula("XG"));
    EXPECT_FALSE(store.findFormula("XG"));
    // A count of 1 means the store kept no reference of its own, so the caller's pointer alone
    // keeps the formula alive.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(held->getType(), kSelectorType);
}

TEST_F(FormulaStoreTest, Rename) {
    const FormulaPtr ma = store.findFormula("MA");
    const std::int64_t stamp = ma->getModifiedTime();
    // The system flag serves as a probe: a user change clears it, so it shows whether a rename
    // touched the formula.
    ma->setSystem(true);
    EXPECT_TRUE(store.renameFormula("MA", "MA"));
    EXPECT_TRUE(ma->isSystem());  // same name: untouched
    EXPECT_FALSE(store.renameFormula("MA", "MACD"));  // taken
    EXPECT_EQ(store.findFormula("MACD")->getGroupName(), "G1");
    EXPECT_FALSE(store.renameFormula("NONE", "X"));

    EXPECT_TRUE(store.renameFormula("MA", "MA2"));
    EXPECT_EQ(ma->getName(), "MA2");
    EXPECT_FALSE(ma->isSystem());
    EXPECT_GE(ma->getModifiedTime(), stamp);
    FormulaList all;
    store.getAllFormulas(all);
    // A renamed formula goes to the end of the list, as a replaced one does.
    EXPECT_EQ(names(all).back(), "MA2");
    EXPECT_FALSE(store.findFormula("MA"));
}

TEST_F(FormulaStoreTest, Groups) {
    // Numbers without a category, here -1, 7 and 9, give an empty name instead of failing.
    const struct {
        std::int32_t id;
        std::string name;
    } categories[] = {{-1, ""}, {0, gbk("技术指标")}, {3, gbk("五彩K线")}, {6, gbk("解盘指标")},
                      {7, ""}, {9, ""}, {20, gbk("Halvor指标")}};
    for (const auto& c : categories) EXPECT_EQ(CFormulaMgr::getCategoryName(c.id), c.name) << c.id;

    EXPECT_FALSE(store.addGroup("X", 4));  // no such category
    EXPECT_TRUE(store.addGroup("A", 20));
    EXPECT_TRUE(store.addGroup("B", 20));
    EXPECT_TRUE(store.addGroup("A", 20));
    EXPECT_FALSE(store.renameGroup("Z", "Y", 20));
    EXPECT_FALSE(store.renameGroup("A", "Y", 2));  // no groups
    // Duplicate group names are kept, and a rename changes the first match only: A, B, A becomes
    // C, B, A, and removing B leaves C, A.
    EXPECT_TRUE(store.renameGroup("A", "C", 20));
    EXPECT_TRUE(store.removeGroup("B", 20));
    EXPECT_FALSE(store.removeGroup("B", 20));
    Names groups;
    for (const auto& g : store.getGroups(20)) {
        groups.push_back(g.name);
        EXPECT_EQ(g.id, 20);
    }
    EXPECT_EQ(groups, (Names{"C", "A"}));
    EXPECT_TRUE(store.getGroups(99).empty());
    // Renaming a group leaves the group text of formulas alone.
    EXPECT_TRUE(store.addGroup("G1", 0));
    EXPECT_TRUE(store.renameGroup("G1", "H1", 0));
    EXPECT_EQ(store.findFormula("MACD")->getGroupName(), "G1");
}

TEST(FormulaStoreFeatured, ListsAndFlags) {
    CFormulaMgr store({}, kTestFileConstant);
    std::vector<FeaturedIndicatorEntry> entries;
    store.getFeaturedEntries(68, entries);
    EXPECT_TRUE(entries.empty());
    store.getFeaturedEntries(67, entries);
    ASSERT_EQ(entries.size(), 1u);
    const std::string head = entries[0].name;

    FormulaList featured;
    store.getFeaturedFormulas(68, featured);
    // The size counts the featured names, not the formulas found: names the store lacks leave null
    // slots, so callers must test each entry.
    ASSERT_EQ(featured.size(), 8u);
    for (const FormulaPtr& f : featured) EXPECT_FALSE(f);  // the store lacks them

    FormulaList children;
    store.getFeaturedChildren(head, children);
    ASSERT_EQ(children.size(), 3u);
    store.getFeaturedChildren(head, children);
    EXPECT_EQ(children.size(), 6u);  // appended, not emptied
    FormulaList none;
    store.getFeaturedChildren("", none);
    EXPECT_TRUE(none.empty());

    store.getFeaturedFormulas(67, featured);
    // The list held 8 entries before the call; 9 and not 17 shows that it is refilled here, unlike
    // the children list.
    EXPECT_EQ(featured.size(), 9u);  // every entry but the group head

    int overlays = 0;
    for (const char* candidate : {"HV_TREND", "HV_BAND", "HV_FUND", "HV_TREND_S", "HV_CHIP", "MA"})
        overlays += store.isFeaturedOverlay(candidate) ? 1 : 0;
    EXPECT_EQ(overlays, 1);
    EXPECT_TRUE(store.isFeaturedOverlay("HV_BAND"));

    const std::string featuredName = "HV_FUND";
    store.addFormula(makeNamed(kIndicatorType, featuredName));
    EXPECT_TRUE(store.isFeaturedFormula(68, featuredName));
    EXPECT_FALSE(store.isFeaturedFormula(68, head));
    store.getFeaturedFormulas(68, featured);
    EXPECT_EQ(featured[0]->getName(), featuredName);
}

TEST(FormulaStoreSearch, Cases) {
    CFormulaMgr store({}, kTestFileConstant);
    const std::string indicatorGroup = gbk("指标");
    store.addFormula(makeNamed(kIndicatorType, "MACD.EXT"));
    store.addFormula(makeNamed(kIndicatorType, "MACD"));
    store.addFormula(makeNamed(kIndicatorType, "XMACD"));
    store.addFormula(makeNamed(kIndicatorType, "MACDX", indicatorGroup));   // hidden group, not featured
    store.addFormula(makeNamed(kIndicatorType, "HV_FUND", gbk("Halvor指标")));  // featured for 68
    // The literal is split because C and D would otherwise be read as part of the hex escape. In
    // GBK the bytes 0x81 0x41 form one character, so a plain byte search for ACD would wrongly
    // match this name.
    store.addFormula(makeNamed(kIndicatorType, "\x81\x41" "CD"));         // 'A' only as a trail byte
    store.findFormula("XMACD")->setCommon(true);

    FormulaList out{nullptr};
    store.searchFormulas("macd", out, 68, true);
    // The exact match comes first although MACD.EXT was stored before it. MACDX contains the text
    // too but is held back by its group.
    EXPECT_EQ(names(out), (Names{"MACD", "XMACD", "MACD.EXT"}));
    store.searchFormulas("acd", out, 68, true);
    EXPECT_EQ(names(out).size(), 3u);
    store.searchFormulas("MACD", out, 68, false);
    EXPECT_EQ(names(out), (Names{"XMACD"}));
    store.searchFormulas("hv_", out, 68, true);
    EXPECT_EQ(names(out), (Names{"HV_FUND"}));
    // HV_FUND sits in a hidden group as well; it was found for 68 because it is featured there,
    // and 65 does not lift the hiding.
    store.searchFormulas("hv_", out, 65, true);
    EXPECT_TRUE(out.empty());
    store.searchFormulas("", out, 68, true);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(CFormulaMgr::getPinyinInitials(gbk("中国")), "ZG");
}

TEST(FormulaStoreLoad, FirstRunWithoutCustomFileStillReadsTheCommonFile) {
    TempFolder folder;
    {
        CFormulaMgr system(folder.path(), kTestFileConstant);
        system.addFormula(makeNamed(kIndicatorType, "SYSMA"));
        system.addFormula(makeNamed(kIndicatorType, "SYSKD"));
        ASSERT_TRUE(system.saveFormula());
        // A system file is made by saving a custom file and renaming it, which works because both
        // have the same format.
        std::filesystem::rename(folder.path() / CFormulaMgr::kCustomFile, folder.path() / CFormulaMgr::kSystemFile);
        // Marked only after the save, so the flag seen on SYSKD later can come from the common
        // file alone.
        system.findFormula("SYSKD")->setCommon(true);
        std::string error;
        ASSERT_TRUE(StoreFiles::writeCommonFile(system, folder.path() / CFormulaMgr::kCommonFile, error));
    }
    CFormulaMgr store(folder.path(), kTestFileConstant);
    ASSERT_TRUE(store.loadFormulas()) << store.lastError();
    EXPECT_TRUE(store.isLoaded());
    EXPECT_TRUE(store.findFormula("SYSKD")->isCommon());
    EXPECT_FALSE(store.findFormula("SYSMA")->isCommon());

    // Loaded once: a second call reads nothing.
    std::filesystem::remove(folder.path() / CFormulaMgr::kSystemFile);
    // A folder without a system file fails to load, so true here means that nothing was read
    // again.
    EXPECT_TRUE(store.loadFormulas());
}

TEST(FormulaStoreLoad, TheUsersFilesAreReadableByTheUserAlone) {
    TempFolder folder;
    // With 022 a plainly created file would be readable by everyone, so the 0600 below must come
    // from the writer, not from the environment. The mask belongs to the whole process; results
    // are kept in variables and checked only after it is put back, because a failing ASSERT leaves
    // the test at once.
    const mode_t previous = ::umask(022);
    CFormulaMgr store(folder.path(), kTestFileConstant);
    store.addFormula(makeNamed(kIndicatorType, "USER1"));
    const bool saved = store.saveFormula();
    std::string error;
    const bool common = StoreFiles::writeCommonFile(store, folder.path() / CFormulaMgr::kCommonFile, error);
    ::umask(previous);
    ASSERT_TRUE(saved && common) << store.lastError() << error;
    for (const char* name : {CFormulaMgr::kCustomFile, CFormulaMgr::kCommonFile}) {
        struct stat info {};
        ASSERT_EQ(::stat((folder.path() / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

// A save on a full disk or a read-only folder fails with the system's reason and number (which
// the editor shows the user), and the custom file keeps the formulas stored before.
TEST(FormulaStoreSave, AFullOrReadOnlyDiskKeepsTheStoredFormulas) {
    const struct {
        DiskFault fault;
        int error;
    } cases[] = {{DiskFault::full, ENOSPC}, {DiskFault::readOnly, EROFS}};
    for (const auto& c : cases) {
        SmallFilesystem disk;
        SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
        CFormulaMgr store(disk.folder(), kTestFileConstant);
        store.addFormula(makeNamed(kIndicatorType, "USER1"));
        ASSERT_TRUE(store.saveFormula()) << store.lastError();
        EXPECT_EQ(store.lastWriteError(), 0);
        const auto file = disk.folder() / CFormulaMgr::kCustomFile;
        std::ifstream in(file, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The fault comes after a good save, so there is an older file that the failing save could
        // destroy.
        ASSERT_TRUE(disk.give(c.fault)) << faultName(c.fault);
        store.addFormula(makeNamed(kIndicatorType, "USER2"));
        EXPECT_FALSE(store.saveFormula()) << faultName(c.fault);
        EXPECT_EQ(store.lastWriteError(), c.error) << faultName(c.fault) << ": " << store.lastError();
        EXPECT_NE(store.lastError().find(std::strerror(c.error)), std::string::npos) << store.lastError();
        // A second store reads the file from disk; naming it avoids the need for a system file in
        // the folder.
        CFormulaMgr reread(disk.folder(), kTestFileConstant);
        ASSERT_TRUE(reread.loadFormulas(file)) << reread.lastError();
        EXPECT_NE(reread.findFormula("USER1"), nullptr) << faultName(c.fault);
        EXPECT_EQ(reread.findFormula("USER2"), nullptr) << faultName(c.fault);
        std::ifstream again(file, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
    }
}

TEST(FormulaStoreLoad, FailuresAndTheCommonFileAtShutdown) {
    TempFolder folder;
    const auto common = folder.path() / CFormulaMgr::kCommonFile;
    // The first store below is destroyed without having loaded; if it wrote its own empty list
    // then, this text would be lost.
    writeBytes(common, "keep me");
    {
        CFormulaMgr store(folder.path(), kTestFileConstant);
        EXPECT_FALSE(store.loadFormulas());  // no system file
        EXPECT_NE(store.lastError().find(CFormulaMgr::kSystemFile), std::string::npos) << store.lastError();
    }
    EXPECT_EQ(readBytes(common), "keep me");  // a store that never loaded leaves the list alone

    {
        CFormulaMgr system(folder.path(), kTestFileConstant);
        system.addFormula(makeNamed(kIndicatorType, "SYSMA"));
        ASSERT_TRUE(system.saveFormula());
        std::filesystem::rename(folder.path() / CFormulaMgr::kCustomFile, folder.path() / CFormulaMgr::kSystemFile);
    }
    writeBytes(folder.path() / CFormulaMgr::kCustomFile, "damaged");
    {
        CFormulaMgr store(folder.path(), kTestFileConstant);
        // False reports the damaged file, yet the store counts as loaded with what it could read.
        // So the mark set on SYSMA below is written when the block ends.
        EXPECT_FALSE(store.loadFormulas());
        EXPECT_NE(store.lastError().find(CFormulaMgr::kCustomFile), std::string::npos) << store.lastError();
        EXPECT_TRUE(store.findFormula("SYSMA"));  // read all the same
        store.findFormula("SYSMA")->setCommon(true);
    }
    // Both damaged files were set aside as they were; the list written at shutdown is new.
    EXPECT_EQ(readBytes(folder.path() / "customFormula.dat.damaged"), "damaged");
    EXPECT_EQ(readBytes(folder.path() / "commonFormula.dat.damaged"), "keep me");
    CFormulaMgr store(folder.path(), kTestFileConstant);
    ASSERT_TRUE(store.loadFormulas());
    EXPECT_TRUE(store.findFormula("SYSMA")->isCommon());  // written at shutdown

    // Without a file constant both loading and saving fail, and the message names the setting that
    // is missing.
    CFormulaMgr noConstant(folder.path(), std::nullopt);
    EXPECT_FALSE(noConstant.loadFormulas());
    EXPECT_FALSE(noConstant.saveFormula());
    EXPECT_NE(noConstant.lastError().find("formula.fileConstant"), std::string::npos);
}

// A system file with SYSMA and SYSKD, a custom file with USER1, a common file naming SYSKD and
// USER1; then the file named damaged is replaced by bytes that cannot be read.
class DamagedStoreTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        CFormulaMgr maker(dir(), kTestFileConstant);
        maker.addFormula(makeNamed(kIndicatorType, "SYSMA"));
        maker.addFormula(makeNamed(kIndicatorType, "SYSKD"));
        ASSERT_TRUE(maker.saveFormula());
        // The first save becomes the system file. Both formulas are then deleted from the maker so
        // that the second save holds USER1 alone and not another copy of them.
        std::filesystem::rename(dir() / CFormulaMgr::kCustomFile, dir() / CFormulaMgr::kSystemFile);
        maker.deleteFormula("SYSMA");
        maker.deleteFormula("SYSKD");
        maker.addFormula(makeNamed(kIndicatorType, "USER1"));
        ASSERT_TRUE(maker.saveFormula());
        // This store loads and is destroyed at the end of SetUp, and that is what writes the
        // common file with both names.
        CFormulaMgr common(dir(), kTestFileConstant);
        ASSERT_TRUE(common.loadFormulas()) << common.lastError();
        common.findFormula("SYSKD")->setCommon(true);
        common.findFormula("USER1")->setCommon(true);
    }
    const std::filesystem::path& dir() const { return folder.path(); }
    std::filesystem::path damaged() const { return dir() / GetParam(); }

    TempFolder folder;
};

TEST_P(DamagedStoreTest, FileIsSetAsideAndTheRestLoads) {
    const std::string good = readBytes(damaged());
    writeBytes(damaged(), "damaged bytes");
    {
        CFormulaMgr store(dir(), kTestFileConstant);
        // False together with isLoaded is the rule for partial data: the caller is warned but can
        // go on working with the rest.
        EXPECT_FALSE(store.loadFormulas());
        EXPECT_TRUE(store.isLoaded());
        ASSERT_EQ(store.setAsideFiles().size(), 1u);
        const SetAsideFile& aside = store.setAsideFiles()[0];
        EXPECT_EQ(aside.original, damaged());
        EXPECT_EQ(aside.movedTo, damaged().string() + ".damaged");
        EXPECT_FALSE(aside.reason.empty());
        EXPECT_NE(store.lastError().find(GetParam()), std::string::npos) << store.lastError();
        // What could be read is there.
        const bool system = std::string(GetParam()) == CFormulaMgr::kSystemFile;
        const bool custom = std::string(GetParam()) == CFormulaMgr::kCustomFile;
        EXPECT_EQ(store.findFormula("SYSKD") != nullptr, !system);
        EXPECT_EQ(store.findFormula("USER1") != nullptr, !custom);
        if (!system && !custom) {
            EXPECT_FALSE(store.findFormula("USER1")->isCommon());
        }
        // The save runs in all three cases, since it stands before the ||, but its success is not
        // required when the system file was the damaged one.
        ASSERT_TRUE(store.saveFormula() || system);
    }
    EXPECT_EQ(readBytes(damaged().string() + ".damaged"), "damaged bytes");  // never written over

    // With the good file back, the common list still names what the damaged file held.
    writeBytes(damaged(), good);
    CFormulaMgr again(dir(), kTestFileConstant);
    EXPECT_TRUE(again.loadFormulas()) << again.lastError();
    if (std::string(GetParam()) == CFormulaMgr::kSystemFile) {
        // The store that ran without the system file had no SYSKD, yet the common list must still
        // carry the name after its shutdown; dropping unknown names would lose the user's marks
        // for good.
        EXPECT_TRUE(again.findFormula("SYSKD")->isCommon());
    }
    if (std::string(GetParam()) != CFormulaMgr::kCommonFile) {
        EXPECT_TRUE(again.findFormula("USER1")->isCommon());
    }
}

TEST_P(DamagedStoreTest, EarlierSetAsideCopiesAreKept) {
    writeBytes(damaged().string() + ".damaged", "older");
    writeBytes(damaged(), "newer");
    CFormulaMgr store(dir(), kTestFileConstant);
    EXPECT_FALSE(store.loadFormulas());
    // The existing copy keeps its name and the new one gets the suffix -2, so neither is
    // overwritten.
    EXPECT_EQ(readBytes(damaged().string() + ".damaged"), "older");
    EXPECT_EQ(readBytes(damaged().string() + ".damaged-2"), "newer");
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(CFormulaMgr::kSystemFile, CFormulaMgr::kCustomFile, CFormulaMgr::kCommonFile),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // GoogleTest allows no dots in these names, so customFormula.dat is
                             // cut to customFormula.
                             return name.substr(0, name.find('.'));
                         });

TEST(FormulaStoreLoad, OneNamedFile) {
    TempFolder folder;
    CFormulaMgr source(folder.path(), kTestFileConstant);
    fillStore(source);
    ASSERT_TRUE(source.saveFormula());
    TempFolder target;
    CFormulaMgr store(target.path(), kTestFileConstant);
    // The target folder is empty: with a file named, that file is read by itself and no system
    // file is needed.
    ASSERT_TRUE(store.loadFormulas(folder.path() / CFormulaMgr::kCustomFile)) << store.lastError();
    FormulaList all;
    store.getAllFormulas(all);
    // fillStore adds five formulas, one of each of the four kinds and one system formula;
    // saveFormula leaves the system one out.
    EXPECT_EQ(all.size(), 4u);
    for (const FormulaPtr& f : all) EXPECT_FALSE(f->isModified());
}

}  // namespace
