// One copy of the program per run folder: the lock lives in the folder itself, so a second holder
// of the same folder is turned away whatever else it sees, and the folder is free again once the
// holder goes; a link or a FIFO in the lock file's place is refused without following or waiting
// on it, and whatever the link names is left as it was.
#include "platform/run_folder_lock.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::RunFolderLock;

TEST(RunFolderLock, OneHolderPerFolderUntilItGoes) {
    qvtest::TempDir first, second;
    {
        const RunFolderLock holder(first.path());
        ASSERT_EQ(holder.state(), RunFolderLock::State::held) << holder.error();
        const RunFolderLock again(first.path());
        EXPECT_EQ(again.state(), RunFolderLock::State::heldElsewhere);
        const RunFolderLock elsewhere(second.path());
        EXPECT_EQ(elsewhere.state(), RunFolderLock::State::held) << "another folder is free";
        EXPECT_TRUE(std::filesystem::is_regular_file(first.path() / RunFolderLock::kFileName));
    }
    const RunFolderLock afterwards(first.path());
    EXPECT_EQ(afterwards.state(), RunFolderLock::State::held) << "the folder is free once its holder went";
}

TEST(RunFolderLock, ALinkOrAFifoInItsPlaceIsRefusedUntouched) {
    struct Case {
        const char* name;
        bool link;
    };
    for (const Case& c : {Case{"a link to a file elsewhere", true}, Case{"a FIFO", false}}) {
        SCOPED_TRACE(c.name);
        qvtest::TempDir folder, elsewhere;
        const auto lockFile = folder.path() / RunFolderLock::kFileName;
        const auto target = elsewhere.path() / "target";
        if (c.link) {
            qvtest::writeFile(target, "kept");
            ::chmod(target.c_str(), 0644);
            std::filesystem::create_symlink(target, lockFile);
        } else {
            ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
        }
        const RunFolderLock lock(folder.path());
        EXPECT_EQ(lock.state(), RunFolderLock::State::failed);
        EXPECT_NE(lock.error().find(lockFile.string()), std::string::npos) << lock.error();
        if (c.link) {
            EXPECT_EQ(qvtest::readFile(target), "kept");
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0644u);
        }
    }
}

}  // namespace
