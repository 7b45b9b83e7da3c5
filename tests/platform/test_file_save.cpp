// The one whole-file save of every store: the file is the old one or the new one, never a part;
// a full disk or a read-only folder gives the system's reason and leaves the old file and no
// temporary behind; the leftovers of a save killed midway are known and cleaned.
#include "platform/file_save.h"

#include "platform_test_support.h"
#include "small_filesystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <set>

namespace {

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

unsigned modeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 0777) : 0u;
}

TEST(FileSave, ReplacesTheWholeFileWithTheModeAskedFor) {
    const struct {
        const char* before;  // nullptr: no file yet
        std::string bytes;
        unsigned mode;
    } cases[] = {
        {nullptr, "first", 0600},
        {"old and longer than the new", "new", 0600},
        {"old", std::string(300000, 'x'), 0644},
        {"old", "", 0600},
        {"old", std::string("a\0b", 3), 0640},
    };
    // A name at the system's limit of 255 bytes as well.
    for (const std::string& name : {std::string("store.json"), std::string(250, 'n') + ".json"}) {
        for (const auto& c : cases) {
            qvtest::TempDir dir;
            const auto target = dir.path() / name;
            if (c.before != nullptr) qvtest::writeFile(target, c.before);
            const auto result = platform::saveFile(target, c.bytes, c.mode);
            ASSERT_TRUE(result.ok()) << result.message;
            EXPECT_EQ(qvtest::readFile(target), c.bytes);
            EXPECT_EQ(modeOf(target), c.mode) << "whatever the umask";
            EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{name}) << "no temporary file stays";
        }
    }
}

TEST(FileSave, AFolderThatIsNotThereIsReported) {
    qvtest::TempDir dir;
    const auto result = platform::saveFile(dir.path() / "missing" / "store.json", "x");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_NE(result.message.find("store.json"), std::string::npos) << result.message;
}

// On a full disk or a read-only folder: the system's reason, the old file as it was, and no
// temporary file left (a full disk fails on the write, after the temporary file was made).
TEST(FileSave, AFullOrReadOnlyDiskKeepsTheOldFile) {
    const struct {
        DiskFault fault;
        int error;
    } cases[] = {{DiskFault::full, ENOSPC}, {DiskFault::readOnly, EROFS}};
    for (const auto& c : cases) {
        SmallFilesystem disk;
        SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
        const auto target = disk.folder() / "store.json";
        ASSERT_TRUE(platform::saveFile(target, "stored before").ok());
        const auto before = namesIn(disk.folder());
        ASSERT_TRUE(disk.give(c.fault)) << faultName(c.fault);
        const auto result = platform::saveFile(target, std::string(8192, 'n'));
        EXPECT_FALSE(result.ok()) << faultName(c.fault);
        EXPECT_EQ(result.error, c.error) << faultName(c.fault) << ": " << result.message;
        EXPECT_NE(result.message.find(std::strerror(c.error)), std::string::npos) << result.message;
        EXPECT_EQ(qvtest::readFile(target), "stored before") << faultName(c.fault);
        auto after = namesIn(disk.folder());
        after.erase(".filler");
        EXPECT_EQ(after, before) << faultName(c.fault) << ": no temporary file stays";
        ASSERT_TRUE(disk.heal());
        EXPECT_TRUE(platform::saveFile(target, "later").ok()) << "the next save, with room again, goes through";
        EXPECT_EQ(qvtest::readFile(target), "later");
    }
}

TEST(FileSave, LeftoversOfAKilledSaveAreKnownByName) {
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {".settings.json.4242-0.tmp", true},
        {".a.1-0.tmp", true},
        {".set.xml.tmp", false},  // a user's hidden ".tmp" files are not the saves' own
        {".draft.tmp", false},
        {".my-notes.tmp", false},
        {"..4242-0.tmp", false},  // no name of a saved file
        {".set.xml.-0.tmp", false},
        {".set.xml.4242-.tmp", false},
        {".set.xml.4242.tmp", false},
        {".set.xml4242-0.tmp", false},
        {".set.xml.42a42-0.tmp", false},
        {".custom.dat.17-3.tmp", true},
        {"settings.json", false},
        {"notes.tmp", false},  // not hidden: not a temporary file of a save
        {".tmp", false},
        {".hidden", false},
        {".settings.json.tmp.bak", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::isSaveLeftover(c.name), c.leftover) << c.name;
}

TEST(FileSave, LeftoversAreRemovedInTheFolderAndBelowWhenAsked) {
    for (const bool below : {false, true}) {
        qvtest::TempDir dir;
        const auto sub = dir.path() / "UserCustom" / "alice" / "DrawLine";
        std::filesystem::create_directories(sub);
        const std::filesystem::path files[] = {dir.path() / ".set.xml.99-0.tmp", sub / ".SH600000.json.99-1.tmp",
                                               dir.path() / "set.xml", sub / "SH600000.json", dir.path() / "notes.tmp"};
        for (const auto& file : files) qvtest::writeFile(file, "x");
        EXPECT_EQ(platform::removeSaveLeftovers(dir.path(), below), below ? 2 : 1);
        EXPECT_FALSE(std::filesystem::exists(files[0]));
        EXPECT_EQ(std::filesystem::exists(files[1]), !below);
        for (int i = 2; i < 5; ++i) EXPECT_TRUE(std::filesystem::exists(files[i])) << files[i];
    }
}

}  // namespace
