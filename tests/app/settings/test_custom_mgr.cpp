// Per-user component settings: the round trip through "customArchive.json", copies in and
// out, and the file handling that keeps one user's settings safe from another user, from
// interrupted writes and from a damaged file.
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "qv_build_paths.h"
#include "run_until.h"
#include "look/settings/custom_mgr.h"
#include "look/settings/damaged_files.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"
#include "small_filesystem.h"
#include "test_support/juce_session.h"
#include "test_support/scratch_folder.h"

namespace {

// The message loop runs the store's timed writes.
const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

// Gives each test a scratch folder in which the store keeps its files, and helpers that read a
// setting from the store or find a user's file on disk. Comparing the two shows what is held in
// memory and what has really been written.
class CustomMgrTest : public ScratchFolderTest {
protected:
    CustomMgrTest() : ScratchFolderTest("custom_settings") {}

    // Deleting the singleton saves it, so this must come before the base class ends its work with
    // the scratch folder. It also keeps one test's user and settings from reaching the next.
    void TearDown() override {
        CustomMgr::deleteInstance();
        ScratchFolderTest::TearDown();
    }

    // "alice" gives UserCustom/alice/customArchive.json, and an empty user gives
    // UserCustom/customArchive.json. The path is worked out apart from the store, so a store that
    // writes elsewhere is noticed.
    juce::File fileOf(const juce::String& user) const {
        const juce::File folder = dir.getChildFile("UserCustom");
        return (user.isEmpty() ? folder : folder.getChildFile(user)).getChildFile("customArchive.json");
    }

    static juce::var object(const juce::String& json) { return juce::JSON::parse(json); }
    // Writes on one line, so two values can be compared as text. Property order counts in such a
    // comparison, so expected objects list their properties in the order they were stored.
    static juce::String json(const juce::var& v) { return juce::JSON::toString(v, true); }
    // Starts from a void value, so a name the store does not know comes back void.
    static juce::var archive(const CustomMgr& store, const juce::String& name) {
        juce::var out;
        store.getArchive(name, out);
        return out;
    }
};

TEST_F(CustomMgrTest, SettingsSurviveARoundTripThroughTheUsersFile) {
    {
        CustomMgr store;
        EXPECT_FALSE(store.load("alice")) << "a first run has no file yet";
        // A whole number, a flag, a text and a fraction together, so a type lost on the way
        // through the file shows in the comparison.
        store.setArchive("KLine_1", object(R"({"Period": 6, "recoverRight": true, "MainChart": "MA", "Ratio": 0.618})"));
        store.setArchive("audioId", 2);
        store.setArchive("Pane", object(R"({"extendButton": false, "nested": {"list": [1, 2, 3]}})"));
    }  // deleting the store saves it
    ASSERT_TRUE(fileOf("alice").existsAsFile());

    CustomMgr reread;
    EXPECT_TRUE(reread.load("alice"));
    EXPECT_EQ(json(archive(reread, "KLine_1")), json(object(R"({"Period": 6, "recoverRight": true, "MainChart": "MA", "Ratio": 0.618})")));
    EXPECT_EQ(static_cast<int>(archive(reread, "audioId")), 2);
    EXPECT_EQ(json(archive(reread, "Pane")), json(object(R"({"extendButton": false, "nested": {"list": [1, 2, 3]}})")));
    EXPECT_TRUE(archive(reread, "unknown").isVoid());
}

// A juce::var holding an object or array shares it by reference count, so plain assignment would
// leave the caller and the store changing the same data.
TEST_F(CustomMgrTest, ValuesAreCopiedInAndOut) {
    CustomMgr store;
    store.load("alice");
    juce::var pane = object(R"({"extendButton": true, "list": [1]})");
    store.setArchive("Pane", pane);
    pane.getDynamicObject()->setProperty("extendButton", false);
    // The nested list is changed too: a copy of the outer object alone would still share this
    // array and show [1, 2].
    pane.getDynamicObject()->getProperty("list").getArray()->add(2);
    EXPECT_EQ(json(archive(store, "Pane")), json(object(R"({"extendButton": true, "list": [1]})")));

    // The same rule on the way out: changing what was handed out must not change what the store
    // gives the next caller.
    juce::var out = archive(store, "Pane");
    out.getDynamicObject()->setProperty("extendButton", false);
    EXPECT_TRUE(static_cast<bool>(archive(store, "Pane")["extendButton"]));
}

TEST_F(CustomMgrTest, EmptyNamesAndAnUnloadedStoreChangeNothing) {
    CustomMgr store;
    juce::var kept = 7;
    store.getArchive("audioId", kept);
    EXPECT_EQ(static_cast<int>(kept), 7) << "nothing loaded: the caller keeps its value";
    store.setArchive("audioId", 1);
    // With no user loaded there is no file to write to, so saving reports false.
    EXPECT_FALSE(store.save());

    store.load("alice");
    store.setArchive("", 1);
    store.getArchive("", kept);
    // Unlike the unloaded store, a loaded one does write to the caller's value for an empty name:
    // the 7 is replaced by void.
    EXPECT_TRUE(kept.isVoid());
    ASSERT_TRUE(store.save());
    // An empty object shows that neither the value set before load nor the one with the empty name
    // was kept.
    EXPECT_EQ(json(juce::JSON::parse(fileOf("alice"))), "{}");
}

// These texts are valid JSON, so parsing alone does not reject them; the store has to check that
// the top level is an object.
TEST_F(CustomMgrTest, AFileHoldingNoObjectIsSetAsideAndTheSettingsAreKeptAgain) {
    const char* const texts[] = {"[1, \"two\", {\"three\": 3}]", "42", "\"text\""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Clears what the previous text left, so that the plain .damaged name is free again and
        // the check below finds this round's file under it.
        fileOf("alice").getParentDirectory().deleteRecursively();
        ASSERT_TRUE(fileOf("alice").create());
        ASSERT_TRUE(fileOf("alice").replaceWithText(text));
        {
            // The inner block ends before the files are checked, because the store writes its
            // settings when it is destroyed.
            CustomMgr store;
            EXPECT_FALSE(store.load("alice"));
            store.setArchive("audioId", 2);
        }
        EXPECT_EQ(fileOf("alice").getSiblingFile("customArchive.json.damaged").loadFileAsString(), text);
        // The next run reads what this one stored.
        CustomMgr next;
        EXPECT_TRUE(next.load("alice"));
        EXPECT_EQ(static_cast<int>(archive(next, "audioId")), 2);
    }
}

// A file the program writes is never empty: an empty one is damaged like any other.
TEST_F(CustomMgrTest, AnEmptyFileIsSetAsideAndToldAndTheSettingsAreKeptAgain) {
    const juce::File empty(QV_SOURCE_DIR "/tests/fixtures/damaged/empty.json");
    ASSERT_TRUE(fileOf("alice").getParentDirectory().createDirectory());
    ASSERT_TRUE(empty.copyFileTo(fileOf("alice")));
    // Drops notices left by earlier tests, as the list outlives them; the single entry counted
    // below then belongs to this load.
    damaged_files::takeUnshown();
    {
        CustomMgr store;
        EXPECT_FALSE(store.load("alice"));
        store.setArchive("audioId", 2);
    }
    // The file set aside must be the empty one itself, so it still exists with nothing in it while
    // the new settings go to the usual name.
    EXPECT_TRUE(fileOf("alice").getSiblingFile("customArchive.json.damaged").hasIdenticalContentTo(empty));
    const auto told = damaged_files::takeUnshown();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].reason, "the file is empty");
    CustomMgr next;
    EXPECT_TRUE(next.load("alice"));
    EXPECT_EQ(static_cast<int>(archive(next, "audioId")), 2);
}

// Changing user on a living store is the risky moment: the old settings have to be written under
// the old name before the new user's are read.
TEST_F(CustomMgrTest, SettingsAreWrittenToTheUserTheyWereReadFor) {
    CustomMgr::getInstance()->load("alice");
    CustomMgr::getInstance()->setArchive("audioId", 2);

    // Logging in again as bob: alice's settings go to alice's file, bob starts from his own.
    EXPECT_FALSE(CustomMgr::getInstance()->load("bob"));
    EXPECT_EQ(static_cast<int>(juce::JSON::parse(fileOf("alice"))["audioId"]), 2);
    // A value still found here would be alice's, and bob's next save would put it in his file.
    EXPECT_TRUE(archive(*CustomMgr::getInstance(), "audioId").isVoid());
    CustomMgr::getInstance()->setArchive("audioId", 1);
    CustomMgr::deleteInstance();

    EXPECT_EQ(static_cast<int>(juce::JSON::parse(fileOf("bob"))["audioId"]), 1);
    // Read again after bob's save: 2 and not 1 shows that his change went to his own file alone.
    EXPECT_EQ(static_cast<int>(juce::JSON::parse(fileOf("alice"))["audioId"]), 2);
}

TEST_F(CustomMgrTest, TheSingletonSavesWhenItIsDeleted) {
    CustomMgr* store = CustomMgr::getInstance();
    EXPECT_EQ(store, CustomMgr::getInstance());
    store->load("");
    store->setArchive("audioId", 2);
    // No save is called in this test, so the value found in the file must have been written by the
    // deletion.
    CustomMgr::deleteInstance();
    EXPECT_EQ(static_cast<int>(juce::JSON::parse(fileOf(""))["audioId"]), 2) << "no user: directly in UserCustom";
}

// Relies on how a POSIX rename works: a stream opened earlier stays on the old file, while the
// name already leads to the new one.
TEST_F(CustomMgrTest, SavingReplacesTheFileWholeNeverInPlace) {
    CustomMgr store;
    store.load("alice");
    store.setArchive("old", juce::String::repeatedString("x", 4000));
    ASSERT_TRUE(store.save());

    // A reader that opened the old file still reads all of it after the next save.
    std::ifstream reader(fileOf("alice").getFullPathName().toStdString());
    ASSERT_TRUE(reader.is_open());
    store.setArchive("old", "short");
    ASSERT_TRUE(store.save());
    // The first read happens here, after the second save. Had that save rewritten the file in
    // place, the stream would give the short text or a cut one instead of 4000 characters.
    const std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(juce::JSON::parse(juce::String(seen))["old"].toString().length(), 4000);
    EXPECT_EQ(juce::JSON::parse(fileOf("alice"))["old"].toString(), "short");

    juce::Array<juce::File> left = fileOf("alice").getParentDirectory().findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    ASSERT_EQ(left.size(), 1) << "no temporary file stays behind";
}

TEST_F(CustomMgrTest, AFailedWriteIsReportedAndLeavesNothingBehind) {
    // A file cannot replace a folder of the same name, which makes the last step of a save fail
    // without any change of permissions.
    ASSERT_TRUE(fileOf("alice").createDirectory());  // the file's name is taken by a folder
    CustomMgr store;
    store.load("alice");
    store.setArchive("audioId", 2);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(fileOf("alice").isDirectory());
    // The one entry is the blocking folder itself, so a temporary file left by the failed save
    // would make it two.
    EXPECT_EQ(fileOf("alice").getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

// The settings, the components' archives and the indicators' parameters on a full disk or a
// read-only folder: a change is written while the program runs, so its failure is told then,
// once (a later failed save tells nothing new), naming the settings and why; the file keeps
// what was stored before.
TEST_F(CustomMgrTest, AFullOrReadOnlyDiskIsToldOnceAndKeepsTheStoredSettings) {
    for (const DiskFault fault : {DiskFault::full, DiskFault::readOnly}) {
        const auto userCustom = dir.getChildFile("UserCustom");
        ASSERT_TRUE(userCustom.createDirectory());
        const auto file = fileOf("alice");
        {
            // Put over the settings folder before the store is made, and so destroyed after it:
            // the store's own last save still meets this disk.
            SmallFilesystem disk(512, userCustom.getFullPathName().toStdString());
            SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
            CustomMgr store;
            store.load("alice");
            store.setArchive("audioId", 1);
            // Stores 1 while the disk still works, so there is an older value to find after the
            // fault.
            ASSERT_TRUE(store.save());
            // Clears earlier notices, so those collected below come from the fault given next.
            unsaved_changes::takeUnshown();
            ASSERT_TRUE(disk.give(fault)) << faultName(fault);
            store.setArchive("audioId", 2);
            // A second change under the same fault: both are covered by a single notice, as the
            // count of one below shows.
            store.setArchive("IndicatorParams", object(R"({"MACD": [12, 26, 9]})"));
            std::vector<unsaved_changes::Entry> told;
            // No save is called here: the store's timed write has to run and fail by itself while
            // the message loop turns. The wait ends at the first notice, or at the limit if none
            // comes.
            run_until::runUntil(
                [&] {
                    told = unsaved_changes::takeUnshown();
                    return !told.empty();
                },
                20000);
            // This second failure has to be returned to the caller, yet add no notice, since the
            // user has been told already.
            EXPECT_FALSE(store.save()) << faultName(fault);
            EXPECT_TRUE(unsaved_changes::takeUnshown().empty()) << "told once";
            ASSERT_EQ(told.size(), 1u) << faultName(fault);
            EXPECT_EQ(told[0].what, utf8("个人设置与指标参数"));
            EXPECT_TRUE(told[0].reason.startsWith(utf8(fault == DiskFault::full ? "磁盘已满" : "文件夹只读")))
                << told[0].reason;
            // Still the 1 from before the fault: the failed writes have neither cut the file short
            // nor emptied it.
            EXPECT_EQ(static_cast<int>(juce::JSON::parse(file)["audioId"]), 1) << faultName(fault);
            ASSERT_TRUE(disk.heal());
            // A new value, 3, tells this save apart from the 1 stored first and the 2 that could
            // not be written.
            store.setArchive("audioId", 3);
            ASSERT_TRUE(store.save()) << "with room again the settings are saved";
            EXPECT_EQ(static_cast<int>(juce::JSON::parse(file)["audioId"]), 3);
        }
        // Stands outside the block, so that the store and the disk are gone first; the next fault
        // then starts with an empty folder.
        ASSERT_TRUE(userCustom.deleteRecursively());
    }
}

// Each text goes through a whole run: the store reads it, takes a new setting and is destroyed,
// which writes a new file beside the one set aside.
TEST_F(CustomMgrTest, AMalformedFileIsMovedAsideNotOverwritten) {
    const char* const damaged[] = {
        R"({"audioId": 2, "Pane": {"extendButton": tr)",  // cut off in the middle of a write
        "audioId = 2",                                     // not JSON at all
        R"({"audioId": 2,, "x": 1})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        const juce::File folder = fileOf("alice").getParentDirectory();
        folder.deleteRecursively();
        ASSERT_TRUE(fileOf("alice").create());
        ASSERT_TRUE(fileOf("alice").replaceWithText(text));

        {
            CustomMgr store;
            EXPECT_FALSE(store.load("alice"));
            // The first and third texts have a readable audioId of 2, but nothing is picked out of
            // a damaged file: the store starts with no settings.
            EXPECT_TRUE(archive(store, "audioId").isVoid());
            store.setArchive("audioId", 1);
        }
        const juce::File aside = folder.getChildFile("customArchive.json.damaged");
        ASSERT_TRUE(aside.existsAsFile());
        EXPECT_EQ(aside.loadFileAsString(), juce::String(text));
        // The 1 set in this run, not the 2 of the damaged text, so the usual name now holds a
        // sound file again.
        EXPECT_EQ(static_cast<int>(juce::JSON::parse(fileOf("alice"))["audioId"]), 1);
    }
}

// The folder is not cleared between the rounds, so the second file finds the .damaged name taken
// and has to be given another.
TEST_F(CustomMgrTest, ASecondMalformedFileDoesNotReplaceTheFirstOneKeptAside) {
    const juce::File folder = fileOf("alice").getParentDirectory();
    for (const char* text : {"{first", "{second"}) {
        ASSERT_TRUE(fileOf("alice").create());
        ASSERT_TRUE(fileOf("alice").replaceWithText(text));
        CustomMgr store;
        EXPECT_FALSE(store.load("alice"));
    }
    juce::StringArray kept;
    // The pattern leaves room after .damaged, so it finds the second file whatever was added to
    // its name.
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.damaged*"))
        kept.add(f.loadFileAsString());
    // The order in which a folder lists its files is not fixed, so the texts are sorted before
    // they are joined.
    kept.sort(false);
    EXPECT_EQ(kept.joinIntoString("|"), "{first|{second");
}

TEST_F(CustomMgrTest, AUserNameCannotLeaveTheSettingsFolder) {
    // Steps upwards, the folder itself, separators of both kinds, an absolute path and a control
    // character: a user name becomes one folder name, so each of these has to be refused.
    const char* const names[] = {"../evil", "..", ".", "a/b", "/tmp/evil", "a\\b", "..\\evil", "a\nb"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CustomMgr store;
        EXPECT_FALSE(store.load(name));
        store.setArchive("audioId", 2);
        EXPECT_EQ(static_cast<int>(archive(store, "audioId")), 2) << "the run still keeps its settings in memory";
        EXPECT_FALSE(store.save());
        // A default File stands for no path at all, so a refused name leaves the store without a
        // place to write to.
        EXPECT_EQ(store.getSettingsFile(), juce::File());
    }
    // Checked after the loop, when the stores have been destroyed as well, so it also covers a
    // save made on destruction. Not even UserCustom may have been created.
    EXPECT_EQ(dir.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << "nothing was written anywhere";
    EXPECT_FALSE(juce::File("/tmp/evil").exists());
}

TEST_F(CustomMgrTest, OnlyTheOwnerCanReachTheSettings) {
    // A folder left open by an earlier version, and a process that creates files open to all.
    ASSERT_TRUE(dir.getChildFile("UserCustom").createDirectory().wasOk());
    ASSERT_EQ(::chmod(dir.getChildFile("UserCustom").getFullPathName().toRawUTF8(), 0755), 0);
    // With this mask new files usually come out as 0644 and folders as 0755, readable by others,
    // so the strict modes below must be set by the store itself.
    const auto previous = ::umask(022);
    CustomMgr store;
    store.load("alice");
    store.setArchive("audioId", 2);
    // The result is kept and checked only after the mask is put back: a failing ASSERT leaves the
    // test at once, and the mask holds for the whole process.
    const bool saved = store.save();
    ::umask(previous);
    ASSERT_TRUE(saved);
    // Gives -1 when the path cannot be read, which matches no mode, so a missing file fails the
    // check.
    const auto modeOf = [](const juce::File& file) {
        struct stat info {};
        return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    };
    // This folder existed with 0755 before the store ran, so it has to be tightened and not just
    // created with the right mode.
    EXPECT_EQ(modeOf(dir.getChildFile("UserCustom")), 0700);
    EXPECT_EQ(modeOf(fileOf("alice").getParentDirectory()), 0700);
    EXPECT_EQ(modeOf(fileOf("alice")), 0600);
}

// The other side of the refused names: "a..b" and "user.name" contain dots but lead nowhere else,
// so a check that refuses dots as such would be too strict.
TEST_F(CustomMgrTest, OrdinaryUserNamesGetTheirOwnFolder) {
    for (const juce::String& name : {juce::String("13800001111"), juce::String::fromUTF8("张三"), juce::String("a..b"),
                                     juce::String("user.name")}) {
        SCOPED_TRACE(name);
        CustomMgr store;
        store.load(name);
        store.setArchive("audioId", 2);
        ASSERT_TRUE(store.save());
        EXPECT_TRUE(fileOf(name).existsAsFile());
        // Two levels up is UserCustom, so the name became exactly one folder, with no part of it
        // taken as a path.
        EXPECT_EQ(fileOf(name).getParentDirectory().getParentDirectory(), dir.getChildFile("UserCustom"));
    }
}

}  // namespace
