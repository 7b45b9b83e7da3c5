// The drawn-line files: the document's keys as written and read back, the folder and file
// names, and what happens to files that cannot be read or written.
#include <sys/stat.h>

#include <filesystem>

#include <boost/property_tree/json_parser.hpp>

#include "qv_build_paths.h"
#include "frame/menu/current_account.h"
#include "look/settings/damaged_files.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"
#include "small_filesystem.h"
#include "drawing/drawing_files.h"
#include "drawing/two_point_lines.h"
#include "drawing_test_support.h"

using namespace drawing_test;

namespace {

// The account the tests hand to drawing_files. An empty name makes currentUser() return null, so a
// fresh Account has no user; tests set record.name, even while a manager is open, to change whose
// folder applies.
class Account : public CurrentAccount {
public:
    AccountRecord* currentUser() override { return record.name.isEmpty() ? nullptr : &record; }
    bool isGuest() const override { return false; }
    AccountRecord record;
};

// Works on the disk beside the manager: writeFile() prepares what a manager will read, stored()
// and file() look at what it wrote. A test that prepares a file drops its manager first, because a
// manager saves as it goes and would write over the prepared text.
class LineFilesTest : public DrawingTest {
protected:
    void TearDown() override {
        DrawingTest::TearDown();
        // The account is a member of this fixture, so the pointer must be withdrawn before the
        // fixture is destroyed and the next test starts.
        drawing_files::setAccount(nullptr);
    }

    // The manager saves on going; a new one reads the code's file.
    void reopen(const juce::String& code = "SH600000") {
        // The old manager must be gone before the next one opens, or the new one would read the
        // file before the last lines are in it.
        manager.reset();
        openManager(code);
    }

    juce::File file(const juce::String& code = "SH600000") const {
        return drawLineFolder().getChildFile(code + ".json");
    }

    // Reads with Boost's parser instead of the manager, so the keys are checked independently of
    // the code that loads them. A missing or malformed file throws, which fails the test. A
    // property tree holds each leaf as text, so 5 and "5" look the same here.
    boost::property_tree::ptree stored(const juce::String& code = "SH600000") const {
        boost::property_tree::ptree tree;
        boost::property_tree::read_json(file(code).getFullPathName().toStdString(), tree);
        return tree;
    }

    // A failed ASSERT leaves only this helper; the calling test runs on.
    void writeFile(const juce::String& text, const juce::String& code = "SH600000") {
        ASSERT_TRUE(drawLineFolder().createDirectory());
        ASSERT_TRUE(file(code).replaceWithText(text));
    }

    // One stored object with the given keys besides its view (period 5, right 0).
    static juce::String element(const juce::String& keys) {
        // The keys follow a comma inside the object, so pass at least one and no trailing comma.
        // Id 1 is the segment tool.
        return R"({"Id":"1","timePeriod":"5","recoveryRight":"0","IsHide":"false",)" + keys + "}";
    }
    // Several elements are passed as one text joined by commas. The version goes between quotes,
    // so "7" ends up as "version":"7".
    static juce::String document(const juce::String& elements, const juce::String& version = "1") {
        return R"({"version":")" + version + R"(","qv_lines":[)" + elements + "]}";
    }
    // One anchor, although the segment named by element() is drawn with two; the loading tests
    // expect such an object to be accepted.
    static juce::String anchors() { return R"("KeyPoints":[{"Time":"1700000000","Price":"10.5","Offset":"0"}])"; }

    Account account;
};

TEST_F(LineFilesTest, WritesEveryValueAsTextWithItsPrecision) {
    auto line = draw(1, {TestChart::centre(2), 50}, {TestChart::centre(6), 60});
    auto& d = line->getLineData();
    d.Color = juce::Colours::white;
    d.Thick = 2;
    // 10.05 has no exact double. Written with 17 significant digits it becomes 10.050000000000001,
    // while 12.34 rounds to 12.340000000000000 and loses its zeros. Seventeen digits are enough to
    // get the identical double back, so the prices can be compared for equality after reopening.
    d.KeyPoints[0]->Price = 10.05;
    d.KeyPoints[1]->Price = 12.34;
    d.KeyPoints[1]->Time = 5000000000;  // past 2^32
    ASSERT_TRUE(manager->saveLines());

    const auto tree = stored();
    EXPECT_EQ(tree.get<std::string>("version"), "1");
    const auto& object = tree.get_child("qv_lines").begin()->second;
    EXPECT_EQ(object.get<std::string>("name"), "线段");
    // Opaque white is 0xffffffff, written as an unsigned number; a signed 32-bit value would give
    // -1.
    EXPECT_EQ(object.get<std::string>("Color"), "4294967295");
    EXPECT_EQ(object.get<std::string>("Thick"), "2");
    EXPECT_EQ(object.get<std::string>("timePeriod"), "5");
    EXPECT_EQ(object.get<std::string>("IsHide"), "false");
    auto anchor = object.get_child("KeyPoints").begin();
    EXPECT_EQ(anchor->second.get<std::string>("Price"), "10.050000000000001");
    ++anchor;
    EXPECT_EQ(anchor->second.get<std::string>("Price"), "12.34");
    EXPECT_EQ(anchor->second.get<std::string>("Time"), "5000000000");
    // UTF-8 as it stands, not escaped.
    EXPECT_TRUE(file().loadFileAsString().contains(juce::String::fromUTF8("线段")));

    reopen();
    ASSERT_EQ(manager->getLines().size(), 1u);
    const auto& back = manager->getLines()[0]->getLineData();
    // Cut to 32 bits, this time would come back as 705032704.
    EXPECT_EQ(back.KeyPoints[1]->Time, 5000000000);
    EXPECT_EQ(back.KeyPoints[0]->Price, 10.05);
    EXPECT_EQ(back.KeyPoints[1]->Price, 12.34);
    EXPECT_EQ(back.Color, juce::Colours::white);
    EXPECT_EQ(back.Id, 1);
}

TEST_F(LineFilesTest, ReadsStoredValuesWithTheirDefaults) {
    struct Case {
        const char* what;
        juce::String keys;
        std::function<void(const Line_Data&)> check;
    };
    // Each case changes one thing in an otherwise valid object. A value that does not parse falls
    // back without losing the line: "red" gives colour 0, and "2.5" gives the width 1, not 2. Bare
    // numbers and literals count like quoted ones. "KeyPoints":"" is a present but empty list, so
    // the line loads without anchors, whereas an object lacking the key is dropped.
    const Case cases[] = {
        {"a colour word", R"("Color":"red",)" + anchors(), [](const Line_Data& d) { EXPECT_EQ(d.Color.getARGB(), 0u); }},
        {"a width with a fraction", R"("Thick":"2.5",)" + anchors(), [](const Line_Data& d) { EXPECT_EQ(d.Thick, 1.0f); }},
        {"numbers and literals", R"("Thick":3,"LineMode":2,"BoldFont":true,)" + anchors(),
         [](const Line_Data& d) {
             EXPECT_EQ(d.Thick, 3.0f);
             EXPECT_EQ(d.LineMode, 2);
             EXPECT_TRUE(d.font.isBold());
         }},
        {"no anchors", R"("KeyPoints":"")", [](const Line_Data& d) { EXPECT_TRUE(d.KeyPoints.empty()); }},
        {"no font", anchors(), [](const Line_Data& d) {
             EXPECT_EQ(d.font.getTypefaceName(), "Microsoft YaHei");
             EXPECT_EQ(d.font.getHeight(), 15.0f);
         }},
    };
    for (const auto& c : cases) {
        // Goes first so that its own save cannot replace the file written next.
        manager.reset();
        writeFile(document(element(c.keys)));
        openManager();
        ASSERT_EQ(manager->getLines().size(), 1u) << c.what;
        c.check(manager->getLines()[0]->getLineData());
    }
}

TEST_F(LineFilesTest, AnyVersionLoadsAndAToolWithoutAnIdIsSkipped) {
    manager.reset();
    // The first element gets Id 22, for which createLine() has no tool, and the document claims
    // version 7. Neither counts as damage: the unknown tool is passed over and no ".damaged" copy
    // appears, unlike an element without its "KeyPoints".
    writeFile(document(element(anchors()).replace(R"("Id":"1")", R"("Id":"22")") + "," + element(anchors()), "7"));
    openManager();
    ASSERT_EQ(manager->getLines().size(), 1u);
    EXPECT_EQ(manager->getLines()[0]->getLineData().Id, 1);
    EXPECT_FALSE(drawLineFolder().getChildFile("SH600000.json.damaged").exists());
}

TEST_F(LineFilesTest, NoObjectsNoFileAndTheLastDeletedDeletesIt) {
    manager->setSecurity("SZ000001");
    // Leaving a security without lines creates nothing, not even the top folder.
    EXPECT_FALSE(dir.getChildFile("UserCustom").exists());

    auto line = draw(1, {20, 20}, {60, 60});
    // Changing the security is what saves here: the lines of the code being left are written
    // before those of the new one are read.
    manager->setSecurity("SH600000");
    ASSERT_TRUE(file("SZ000001").existsAsFile());
    manager->setSecurity("SZ000001");
    ASSERT_EQ(manager->getLines().size(), 1u);
    manager->getSelectedLine();
    manager->deleteAllInView();
    // The save on leaving finds no lines for SZ000001 and removes its file, so no empty document
    // stays behind.
    manager->setSecurity("SH600000");
    EXPECT_FALSE(file("SZ000001").exists());
}

// Damaged and hostile files: set aside as they were (a file over the bounds before it is read,
// nested ones before a parser recurses into them), told, and the next save writes anew.
TEST_F(LineFilesTest, AFileThatCannotBeReadIsSetAsideAndToldBeforeTheNextSave) {
    const juce::File fixtures(QV_SOURCE_DIR "/tests/fixtures/damaged");
    const auto made = dir.getChildFile("made");
    ASSERT_TRUE(made.createDirectory().wasOk());
    const auto brackets = made.getChildFile("brackets.json");
    // One million bytes, below the 2097152 allowed, so the size bound lets it pass and the nesting
    // bound has to stop it. The objects below come to about the same size: 200000 times five
    // characters.
    ASSERT_TRUE(brackets.replaceWithText(juce::String::repeatedString("[", 1000000)));
    const auto objects = made.getChildFile("objects.json");
    ASSERT_TRUE(objects.replaceWithText(R"({"version":"1","qv_lines":[)" + juce::String::repeatedString("{\"a\":", 200000)));
    const auto huge = made.getChildFile("huge.json");  // 100 MB without content
    const struct {
        juce::File fixture;
        const char* reasonHas;
    } cases[] = {
        {fixtures.getChildFile("lines_cut_off.json"), "not valid JSON"},
        {fixtures.getChildFile("lines_without_lines.json"), "holds no \"qv_lines\""},
        {fixtures.getChildFile("empty.json"), "the file is empty"},
        {brackets, "nested deeper than 64"},
        {objects, "nested deeper than 64"},
        {huge, "more than the 2097152 bytes allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.getFileName());
        manager.reset();
        // Clears the file and the ".damaged" copy of the case before. The manager must already be
        // gone, since its save would bring the folder back.
        drawLineFolder().deleteRecursively();
        ASSERT_TRUE(drawLineFolder().createDirectory());
        // The path of huge only marks this case; no such file is made under "made". The file is
        // stretched in place to 100 << 20 = 104857600 bytes, and later only its size is compared,
        // as there is no fixture to compare with.
        if (c.fixture == huge) {
            ASSERT_TRUE(file().create().wasOk());
            std::filesystem::resize_file(file().getFullPathName().toStdString(), 100u << 20);
        } else {
            ASSERT_TRUE(c.fixture.copyFileTo(file()));
        }
        // Empties the list of notices, so that the single one counted below belongs to this file.
        damaged_files::takeUnshown();
        openManager();
        EXPECT_TRUE(manager->getLines().empty());
        const auto aside = drawLineFolder().getChildFile("SH600000.json.damaged");
        EXPECT_TRUE(c.fixture == huge ? aside.getSize() == 100 << 20 : aside.hasIdenticalContentTo(c.fixture));
        const auto told = damaged_files::takeUnshown();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].reason.contains(c.reasonHas)) << told[0].reason;

        draw(1, {20, 20}, {60, 60});
        ASSERT_TRUE(manager->saveLines());
        // One line means the new file holds just what was drawn after the damaged one was moved
        // away.
        EXPECT_EQ(stored().get_child("qv_lines").size(), 1u);
    }
}

TEST_F(LineFilesTest, AnElementThatFailsIsDroppedAndItsFileKept) {
    manager.reset();
    // The first element has a colour but no "KeyPoints", the second is complete. The text is kept
    // to compare the copy set aside character by character.
    const auto text = document(element(R"("Color":"1")") + "," + element(anchors()));
    writeFile(text);
    openManager();
    // The element without "KeyPoints" is neither shown nor written back; the file is kept aside.
    ASSERT_EQ(manager->getLines().size(), 1u);
    EXPECT_EQ(manager->getLines()[0]->getLineData().KeyPoints.size(), 1u);
    // The dropped element must not leave a component behind in the layer either.
    EXPECT_EQ(manager->getChildren().size(), 1);
    ASSERT_TRUE(manager->saveLines());
    EXPECT_EQ(drawLineFolder().getChildFile("SH600000.json.damaged").loadFileAsString(), text);
    EXPECT_EQ(stored().get_child("qv_lines").size(), 1u);
}

TEST_F(LineFilesTest, NamesThatAreNotPlainFileNamesGetNoFile) {
    drawing_files::setAccount(&account);
    struct Case {
        juce::String accountName, code;
    };
    // Both parts of the path are tried: a code that climbs a folder or holds a backslash, and an
    // account name that is ".." or holds a slash. Each case has one bad part, so either alone must
    // prevent the save.
    for (const Case& c : {Case{"alice", "../SH600000"}, Case{"alice", "a\\b"}, Case{"..", "SH600000"},
                         Case{"a/b", "SH600000"}}) {
        account.record.name = c.accountName;
        manager.reset();
        openManager(c.code);
        auto line = draw(1, {20, 20}, {60, 60});
        EXPECT_FALSE(manager->saveLines()) << c.accountName << " " << c.code;
        // Lines live on in memory.
        EXPECT_EQ(manager->getLines().size(), 1u);
    }
    // Its save on going is one more chance to write, so it must be over before the folder is
    // searched. The search covers all of dir, where "../SH600000" would land one level above
    // DrawLine.
    manager.reset();
    juce::Array<juce::File> written;
    dir.findChildFiles(written, juce::File::findFiles, true, "*");
    EXPECT_TRUE(written.isEmpty()) << written[0].getFullPathName();
}

TEST_F(LineFilesTest, LongCodesNeverShareAFile) {
    // With the last letter and ".json" the name has 239 + 1 + 5 = 245 bytes and fits. The two
    // codes differ only in that last letter, so cutting the name anywhere before it would make
    // them share a file.
    const juce::String prefix = juce::String::repeatedString("X", 239);
    manager->setSecurity(prefix + "A");
    draw(1, {20, 20}, {60, 60});
    manager->setSecurity(prefix + "B");
    draw(1, {20, 20}, {60, 60});
    draw(1, {80, 20}, {90, 60});
    manager->setSecurity("SH600000");
    manager->setSecurity(prefix + "A");
    EXPECT_EQ(manager->getLines().size(), 1u);
    manager->setSecurity(prefix + "B");
    EXPECT_EQ(manager->getLines().size(), 2u);

    // Too long for a file name (over 255 bytes with ".json"): no file, and none under a
    // shortened name either.
    const juce::String longer = juce::String::repeatedString("Y", 251);
    manager->setSecurity(longer + "A");
    draw(1, {20, 20}, {60, 60});
    EXPECT_FALSE(manager->saveLines());
    // The files of the two X codes; SH600000 had no lines and so has none.
    EXPECT_EQ(drawLineFolder().getNumberOfChildFiles(juce::File::findFiles), 2);
}

TEST_F(LineFilesTest, AFailedSaveReportsFalse) {
    draw(1, {20, 20}, {60, 60});
    // A plain file where the folder should be.
    ASSERT_TRUE(dir.getChildFile("UserCustom").replaceWithText("in the way"));
    EXPECT_FALSE(manager->saveLines());
}

// The user's drawing folder on a full disk or a read-only one: the lines drawn then are told
// once as not saved, with the reason, and the file keeps the lines stored before.
TEST_F(LineFilesTest, AFullOrReadOnlyDiskIsToldOnceAndKeepsTheStoredLines) {
    for (const DiskFault fault : {DiskFault::full, DiskFault::readOnly}) {
        const auto userCustom = dir.getChildFile("UserCustom");
        ASSERT_TRUE(userCustom.createDirectory());
        {
            // The small disk lies over UserCustom for this block only, so the folder must exist
            // beforehand. Whatever the manager has open or still wants to save there has to be
            // done before the block ends.
            SmallFilesystem disk(512, userCustom.getFullPathName().toStdString());
            SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
            reopen();
            draw(1, {20, 20}, {60, 60});
            ASSERT_TRUE(manager->saveLines());
            // Drops earlier notices, so that the count below covers the two failing saves alone.
            unsaved_changes::takeUnshown();
            ASSERT_TRUE(disk.give(fault)) << faultName(fault);
            draw(1, {30, 30}, {80, 80});
            EXPECT_FALSE(manager->saveLines()) << faultName(fault);
            draw(1, {40, 40}, {90, 90});
            EXPECT_FALSE(manager->saveLines()) << faultName(fault);
            const auto told = unsaved_changes::takeUnshown();
            ASSERT_EQ(told.size(), 1u) << faultName(fault);
            EXPECT_EQ(told[0].what, utf8("画线"));
            EXPECT_TRUE(told[0].reason.startsWith(utf8(fault == DiskFault::full ? "磁盘已满" : "文件夹只读")))
                << told[0].reason;
            // Still the one line saved before the fault: a failed save must not truncate or
            // replace the file.
            EXPECT_EQ(stored().get_child("qv_lines").size(), 1u) << faultName(fault);
            ASSERT_TRUE(disk.heal());
            ASSERT_TRUE(manager->saveLines()) << "with room again the lines are saved";
            // The line stored first and the two drawn during the fault, which the manager had kept
            // in memory.
            EXPECT_EQ(stored().get_child("qv_lines").size(), 3u);
            // The manager saves as it goes, so it must go while the disk is still there.
            manager.reset();
        }
        // Removed before the manager opens again, so the next fault starts without lines.
        ASSERT_TRUE(userCustom.deleteRecursively());
        openManager();
    }
}

TEST_F(LineFilesTest, LinesGoBackToTheAccountTheyWereLoadedFor) {
    drawing_files::setAccount(&account);
    account.record.name = "alice";
    // The manager open until now was loaded before "alice" was set; a new one is needed for its
    // lines to belong to her.
    manager.reset();
    openManager();
    draw(1, {20, 20}, {60, 60});
    account.record.name = "bob";
    // The save for SH600000 happens here, when the current name is already "bob". It must use the
    // account remembered from loading, or alice's lines would land in bob's folder.
    manager->setSecurity("SZ000001");
    EXPECT_TRUE(dir.getChildFile("UserCustom/alice/DrawLine/SH600000.json").existsAsFile());
    EXPECT_FALSE(dir.getChildFile("UserCustom/bob").exists());
}

TEST_F(LineFilesTest, TheUsersFoldersAreHisAloneAndTheFilesToo) {
    drawing_files::setAccount(&account);
    account.record.name = "alice";
    manager.reset();
    openManager();
    draw(1, {20, 20}, {60, 60});
    ASSERT_TRUE(manager->saveLines());
    // Gives only the permission bits, or -1 when stat fails, so a missing file or folder cannot
    // match an expected mode.
    const auto modeOf = [](const juce::File& f) {
        struct stat info {};
        return ::stat(f.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    };
    // Every level counts, as each is created on the way to the first save. With the common umask
    // 022 and no further care, folders would get 0755 and files 0644.
    for (const char* folder : {"UserCustom", "UserCustom/alice", "UserCustom/alice/DrawLine"})
        EXPECT_EQ(modeOf(dir.getChildFile(folder)), 0700) << folder;
    EXPECT_EQ(modeOf(dir.getChildFile("UserCustom/alice/DrawLine/SH600000.json")), 0600);
}

}  // namespace
