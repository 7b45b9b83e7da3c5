// The program's reading of JSON from outside and from files, the setting aside of stored files
// that cannot be read, and the owner-only folders of a user's data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <juce_core/juce_core.h>

#include "app/settings/damaged_files.h"
#include "app/settings/json_reader.h"
#include "app/settings/owner_only.h"
#include "test_support/scratch_folder.h"

namespace {

int modeOf(const juce::File& file) {
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST(JsonReader, TextsOutOfBoundsFailLikeMalformedOnesWithTheReason) {
    struct Case {
        const char* name;
        juce::String text;
        bool ok;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"an object", R"({"type": 1, "no_read": "3"})", true, ""},
        {"nested within the bounds", juce::String::repeatedString("[", 60) + juce::String::repeatedString("]", 60), true, ""},
        // A recursive parser would need a stack frame per bracket and overflow its stack.
        {"a million brackets", juce::String::repeatedString("[", 1000000), false, "nested deeper than 64"},
        {"deep objects", juce::String::repeatedString("{\"a\":", 100) + "1" + juce::String::repeatedString("}", 100),
         false, "nested deeper than 64"},
        {"cut off", R"({"type": 1, "no_read": )", false, "not valid JSON"},
        {"too large", "\"" + juce::String::repeatedString("x", 1 << 20) + "\"", false, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        juce::var result = 7;
        const auto outcome = json_reader::parse(c.text, result);
        EXPECT_EQ(outcome.wasOk(), c.ok) << outcome.getErrorMessage();
        EXPECT_TRUE(outcome.getErrorMessage().contains(c.reasonHas)) << outcome.getErrorMessage();
        if (!c.ok)
            EXPECT_TRUE(result.isVoid());
    }
}

class StoredFiles : public ScratchFolderTest {
protected:
    StoredFiles() : ScratchFolderTest("stored_files") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        damaged_files::takeUnshown();
    }
};

TEST_F(StoredFiles, AFileLargerThanTheBoundsIsRefusedBeforeItIsRead) {
    const auto file = dir.getChildFile("big.json");
    ASSERT_TRUE(file.replaceWithText("[" + juce::String::repeatedString("1,", 100) + "1]"));
    juce::var result;
    EXPECT_TRUE(json_reader::parseFile(file, result, {1000, 64}).wasOk());
    const auto refused = json_reader::parseFile(file, result, {100, 64});
    EXPECT_TRUE(refused.getErrorMessage().contains("more than the 100 bytes allowed")) << refused.getErrorMessage();
    EXPECT_TRUE(result.isVoid());
    EXPECT_TRUE(json_reader::parseFile(dir.getChildFile("missing.json"), result).failed());
}

TEST_F(StoredFiles, EachDamagedCopyIsKeptAndShownOnce) {
    const auto file = dir.getChildFile("customArchive.json");
    for (const char* text : {"{first", "{second", "{third"}) {
        ASSERT_TRUE(file.replaceWithText(text));
        const auto entry = damaged_files::setAside(file, "cut off");
        EXPECT_FALSE(file.exists());
        EXPECT_EQ(entry.original, file);
        EXPECT_EQ(entry.movedTo.loadFileAsString(), text);
    }
    EXPECT_EQ(dir.getChildFile("customArchive.json.damaged").loadFileAsString(), "{first");
    EXPECT_EQ(dir.getChildFile("customArchive.json.damaged-3").loadFileAsString(), "{third");

    int told = 0;
    damaged_files::setListener([&told] { ++told; });
    damaged_files::record({dir.getChildFile("x"), {}, "left where it was"});
    damaged_files::setListener(nullptr);
    EXPECT_EQ(told, 1);

    const auto unshown = damaged_files::takeUnshown();
    ASSERT_EQ(unshown.size(), 4u);
    EXPECT_EQ(unshown[1].movedTo.getFileName(), "customArchive.json.damaged-2");
    EXPECT_EQ(unshown[3].reason, "left where it was");
    EXPECT_TRUE(damaged_files::takeUnshown().empty()) << "each file is shown once";
}

TEST_F(StoredFiles, AUsersFoldersAreClosedToOthers) {
    const auto previous = ::umask(022);
    const auto fresh = dir.getChildFile("UserCustom").getChildFile("alice");
    const auto existing = dir.getChildFile("open");
    ASSERT_TRUE(existing.createDirectory().wasOk());
    ASSERT_EQ(::chmod(existing.getFullPathName().toRawUTF8(), 0755), 0);
    const auto link = dir.getChildFile("link");
    ASSERT_TRUE(existing.createSymbolicLink(link, true));

    EXPECT_TRUE(makeOwnerOnlyFolder(dir.getChildFile("UserCustom")));
    EXPECT_TRUE(makeOwnerOnlyFolder(fresh));
    EXPECT_TRUE(makeOwnerOnlyFolder(existing));
    EXPECT_FALSE(makeOwnerOnlyFolder(link)) << "a link is not followed";
    ::umask(previous);

    EXPECT_EQ(modeOf(dir.getChildFile("UserCustom")), 0700);
    EXPECT_EQ(modeOf(fresh), 0700);
    EXPECT_EQ(modeOf(existing), 0700);
}

}  // namespace
