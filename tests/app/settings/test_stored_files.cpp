// The program's reading of JSON from outside and from files and of its XML files, the setting
// aside of stored files that cannot be read, and the owner-only folders of a user's data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <juce_core/juce_core.h>

#include "qv_build_paths.h"
#include "look/settings/damaged_files.h"
#include "look/settings/json_reader.h"
#include "look/settings/owner_only.h"
#include "look/settings/xml_reader.h"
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
        // The parser would overflow a 64-bit integer reading its whole part.
        {"a number of 19 digits", R"({"a": -1111111111111111111})", false, "more than 18 digits at byte 7"},
        // A lone continuation byte reads as a quote: the depth check would see brackets outside strings.
        {"not UTF-8", juce::String::fromUTF8("[\"a\xa2, [[[1]]]]"), false, "not UTF-8 text at byte 3"},
        // A lead byte before a digit: JUCE counts the text's characters up to it and no further,
        // but its parser reads it as a digit and goes on to the long number.
        {"a lead byte alone", juce::String::fromUTF8("[-\xf0" "6, 11111111111111111111111]", 30), false,
         "not UTF-8 text at byte 2"},
        // After a minus sign the parser reads the next byte as a digit, the string's end too,
        // and reads on past it (here to a lone continuation byte it takes for a comma).
        {"a minus sign at a NUL byte", juce::String::fromUTF8("[-\0\xac-22222222222222222222222]", 29), false,
         "a \"-\" without a digit after it at byte 1"},
        {"a minus sign before a space", "[- 1]", false, "a \"-\" without a digit after it at byte 1"},
        {"long fractions and exponents",
         R"([123456789012345678, -0.12345678901234567890123, 1e-0000000000000000000001, -1E+5])", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        juce::var result = 7;
        const auto outcome = json_reader::parse(c.text, result);
        EXPECT_EQ(outcome.wasOk(), c.ok) << outcome.getErrorMessage();
        EXPECT_TRUE(outcome.getErrorMessage().contains(c.reasonHas)) << outcome.getErrorMessage();
        if (!c.ok) {
            EXPECT_TRUE(result.isVoid());
        }
    }
}

TEST(XmlReader, TextsOutOfBoundsFailLikeMalformedOnesWithTheReason) {
    struct Case {
        const char* name;
        juce::String text;
        bool ok;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"a document", juce::String::fromUTF8("<?xml version=\"1.0\"?><p v=\"木 &amp; &#26408;\"><q/>text</p>"), true, ""},
        {"nested within the bounds", juce::String::repeatedString("<a>", 64) + juce::String::repeatedString("</a>", 64), true,
         ""},
        // The parser would need a stack frame or two per element and overflow its stack.
        {"200,000 nested elements", juce::String::repeatedString("<a>", 200000), false, "nested deeper than 64"},
        {"entities of a document type", "<!DOCTYPE p [<!ENTITY e \"<a><a>\">]><p>&e;</p>", false, "declarations"},
        {"cut off", "<p><q v=\"1\"/>", false, "not valid XML"},
        {"no element", "text", false, "not valid XML"},
        {"too large", "<p>" + juce::String::repeatedString("x", 1 << 20) + "</p>", false, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<juce::XmlElement> root;
        const auto outcome = xml_reader::parse(c.text, root);
        EXPECT_EQ(outcome.wasOk(), c.ok) << outcome.getErrorMessage();
        EXPECT_TRUE(outcome.getErrorMessage().contains(c.reasonHas)) << outcome.getErrorMessage();
        EXPECT_EQ(root != nullptr, c.ok);
    }
    std::unique_ptr<juce::XmlElement> root;
    ASSERT_TRUE(xml_reader::parse(cases[0].text, root).wasOk());
    EXPECT_NE(root->getChildByName("q"), nullptr);
    EXPECT_EQ(root->getStringAttribute("v"), juce::String::fromUTF8("木 & 木"));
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

// Empty files, files far over the bounds (sparse: a 100 MB file takes no room) and files whose
// bytes are not UTF-8 (which JUCE would read as Latin-1) fail before a parser sees them.
TEST_F(StoredFiles, EmptyAndHugeFilesFailBeforeTheyAreParsed) {
    const juce::File fixtures(QV_SOURCE_DIR "/tests/fixtures/damaged");
    const auto huge = dir.getChildFile("huge");
    ASSERT_TRUE(huge.create().wasOk());
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), 100u << 20);
    const auto latin1 = dir.getChildFile("latin1");
    ASSERT_TRUE(latin1.replaceWithData("<a v=\"\xe9\"/>", 10));
    const struct {
        juce::File file;
        const char* reasonHas;
    } cases[] = {
        {fixtures.getChildFile("empty.json"), "the file is empty"},
        {fixtures.getChildFile("blank.json"), "the file is empty"},
        {fixtures.getChildFile("set_empty.xml"), "the file is empty"},
        {huge, "the file holds 104857600 bytes, more than the"},
        {dir.getChildFile("missing"), "the file is missing"},
        {latin1, "not UTF-8 text at byte 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.getFileName());
        juce::var json = 7;
        const auto asJson = json_reader::parseFile(c.file, json);
        EXPECT_TRUE(asJson.getErrorMessage().contains(c.reasonHas)) << asJson.getErrorMessage();
        EXPECT_TRUE(json.isVoid());
        std::unique_ptr<juce::XmlElement> xml;
        const auto asXml = xml_reader::parseFile(c.file, xml);
        EXPECT_TRUE(asXml.getErrorMessage().contains(c.reasonHas)) << asXml.getErrorMessage();
        EXPECT_EQ(xml, nullptr);
    }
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
