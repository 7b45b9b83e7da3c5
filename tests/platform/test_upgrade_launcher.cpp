// The upgrade launcher against the stand-in upgrade program.
#include "qv_build_paths.h"
#include "platform/upgrade_launcher.h"
#include "platform/private_folder.h"
#include "platform/process.h"
#include "platform/sha256.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

using namespace std::chrono_literals;
using platform::UpgradeLauncher;
namespace fs = std::filesystem;

// A listening or bound-only local socket at a path, as another program would hold it.
int bindSocket(const fs::path& path, bool listening) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Without listen the socket's file exists but connections to it are refused, which is how the
    // file of an ended program looks.
    if (listening) {
        EXPECT_EQ(::listen(fd, 1), 0);
    }
    // The caller closes the socket. Closing does not remove the file at the path.
    return fd;
}

// Signal 0 is not delivered; it only asks whether the process is there. An ended child still
// counts until it is reaped, so false for a child of ours means that somebody has waited for it.
bool processExists(pid_t pid) { return ::kill(pid, 0) == 0; }

class UpgradeLauncherTest : public ::testing::Test {
protected:
    // The pipe folder is narrowed to 0700 because the launcher refuses one that is open to others,
    // and a usual umask would leave it readable. The answer "2", nothing to do, holds until a test
    // sets another.
    void SetUp() override {
        fs::create_directories(programs);
        fs::copy_file(QV_UPGRADER, upgrader());
        fs::create_directory(pipes);
        ::chmod(pipes.c_str(), 0700);
        ::setenv("QV_UPGRADER_RECORD", record.c_str(), 1);
        answer("2");
    }

    void TearDown() override {
        ::unsetenv("QV_UPGRADER_RECORD");
        ::unsetenv("QV_UPGRADER_SEND");
    }

    // What the stand-in sends over the pipe.
    static void answer(const char* bytes) { ::setenv("QV_UPGRADER_SEND", bytes, 1); }

    platform::UpgradeConfig config(const std::string& digest = {}) const {
        return {programs, "/opt/quillfen/QvStock", pipes, digest};
    }

    // The launcher's callback uses the fixture through this, so a launcher must not outlive the
    // test. The counter is atomic and may be raised on another thread while the test reads it.
    std::unique_ptr<UpgradeLauncher> launch(const std::string& digest = {}) {
        return std::make_unique<UpgradeLauncher>(config(digest), [this] { ++updates; });
    }

    fs::path upgrader() const { return programs / "Upgrade"; }
    // The waiting new version: it takes the place of "Upgrade" when its digest is the expected
    // one.
    fs::path newUpgrader() const { return programs / "Upgrade_New"; }
    bool recordHas(const std::string& line) const {
        return qvtest::eventually([&] { return qvtest::readFile(record).find(line + "\n") != std::string::npos; });
    }

    // The members below are built from this folder in the order of declaration and destroyed in
    // reverse, so it has to stay first.
    qvtest::TempDir dir;
    const fs::path programs = dir.path() / "programs";
    const fs::path pipes = dir.path() / "pipes";
    const fs::path record = dir.path() / "record";
    qvtest::PlatformLog log{dir.path()};
    std::atomic<int> updates{0};
};

TEST_F(UpgradeLauncherTest, FollowsTheUpgradeProgramsAnswer) {
    struct Case {
        const char* bytes;
        int state;
        int updates;
    };
    const Case cases[] = {
        {"2", UpgradeLauncher::kStateNothingToDo, 0},
        {"0", UpgradeLauncher::kStateNothingToDo, 0},
        {"1", UpgradeLauncher::kStateMayRun, 1},
        {"7,255,16,1", UpgradeLauncher::kStateMayRun, 1},  // other bytes first are skipped
        {"2,1", UpgradeLauncher::kStateNothingToDo, 0},     // nothing is read after the first answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Lines left from the case before would satisfy recordHas at once and hide a program that
        // was not started.
        fs::remove(record);
        updates = 0;
        answer(c.bytes);
        auto launcher = launch();
        ASSERT_TRUE(launcher->isStarted());
        EXPECT_TRUE(recordHas("argument /opt/quillfen/QvStock?186?68"));
        // kStateMayRun is also the state before any answer, so waiting for it would prove nothing.
        // The callback's count shows that the 1 has arrived.
        if (c.updates > 0) {
            EXPECT_TRUE(qvtest::eventually([&] { return updates.load() > 0; }));
        } else {
            EXPECT_TRUE(qvtest::eventually([&] { return launcher->getUpgradeState() == c.state; }));
        }
        // Destroying the launcher sends the byte 16 to the upgrade program. The count is compared
        // only afterwards, so in the case "2,1" a 1 that was wrongly read late would still show.
        launcher.reset();
        EXPECT_EQ(updates.load(), c.updates);
        EXPECT_TRUE(recordHas("received 16")) << "the upgrade program learns that the program ends";
    }
}

// A second copy of the program (another run folder, the same user) once found the one pipe name
// held by the first and had no upgrade program: each copy's pipe is named after its process.
TEST_F(UpgradeLauncherTest, AnotherCopysPipeLeavesThisCopyItsOwn) {
    EXPECT_EQ(UpgradeLauncher::pipeName(), "upgrade-" + std::to_string(::getpid()));
    // Any process number but our own will do: 1, or 2 when the test itself runs as process 1, as
    // it may in a container.
    const pid_t otherCopy = ::getpid() == 1 ? 2 : 1;
    const int held = bindSocket(pipes / ("upgrade-" + std::to_string(otherCopy)), true);
    // The bare name without a process number is taken as well, and must not stand in the way
    // either.
    const int legacy = bindSocket(pipes / "upgrade", true);
    {
        auto launcher = launch();
        EXPECT_TRUE(launcher->isStarted());
        EXPECT_TRUE(qvtest::eventually([&] { return launcher->getUpgradeState() == UpgradeLauncher::kStateNothingToDo; }));
    }
    EXPECT_TRUE(recordHas("received 16"));
    ::close(held);
    ::close(legacy);
}

TEST_F(UpgradeLauncherTest, PipeNameHeldByAnotherIsRefused) {
    const auto pipe = pipes / UpgradeLauncher::pipeName();
    struct Case {
        const char* name;
        std::function<int()> occupy;  // returns a socket to close afterwards, or -1
        bool started;
    };
    // What stands at the path decides. A socket that answers and a plain file belong to somebody
    // else and are left alone, a socket on which nobody listens may be replaced, and a folder open
    // to others is refused even though the name in it is free.
    const Case cases[] = {
        {"another program listens on it", [&] { return bindSocket(pipe, true); }, false},
        {"a file that is not a socket", [&] { qvtest::writeFile(pipe, "keep me"); return -1; }, false},
        {"a socket left by an ended run", [&] { ::close(bindSocket(pipe, false)); return -1; }, true},
        {"the pipe folder is open to others", [&] { ::chmod(pipes.c_str(), 0755); return -1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change the record, the name and the folder's mode, so each starts by setting
        // them back. The record of the third case, which does start the program, would otherwise
        // fail the fourth, which expects none.
        fs::remove(record);
        fs::remove(pipe);
        ::chmod(pipes.c_str(), 0700);
        const int held = c.occupy();
        {
            auto launcher = launch();
            EXPECT_EQ(launcher->isStarted(), c.started);
            EXPECT_EQ(launcher->upgraderPid() != 0, c.started);
            // When the pipe is refused nobody can answer, and the state stays the one that lets
            // the program run.
            EXPECT_EQ(launcher->getUpgradeState(), UpgradeLauncher::kStateMayRun);
            if (c.started) {
                EXPECT_TRUE(qvtest::eventually([&] { return launcher->getUpgradeState() == 2; }));
            } else {
                EXPECT_TRUE(log.hasRecordWith({"no pipe, the upgrade program is not started"}));
            }
        }
        if (c.started) {
            EXPECT_TRUE(recordHas("received 16"));  // done before the next case looks
        } else {
            // The launcher has been destroyed by now, so a record written during its life would be
            // found here.
            EXPECT_FALSE(fs::exists(record)) << "the upgrade program must not run";
        }
        if (held >= 0) {
            EXPECT_TRUE(fs::exists(pipe)) << "the other program's socket stays";
            ::close(held);
        }
        if (std::string(c.name) == "a file that is not a socket") {
            EXPECT_EQ(qvtest::readFile(pipe), "keep me");
        }
    }
}

TEST_F(UpgradeLauncherTest, ReplacesTheUpgradeProgramOnlyWhenItsDigestMatches) {
    // Used in two ways: it shows that the program was not replaced, and it serves as a well-formed
    // digest that does not fit the new file.
    const auto oldDigest = platform::sha256OfFile(upgrader());
    ASSERT_TRUE(oldDigest);
    struct Case {
        const char* name;
        bool matching;
        bool upperCase;
        bool replaced;
    };
    const Case cases[] = {
        {"matching digest", true, false, true},
        {"matching digest in capitals", true, true, true},
        {"other digest", false, false, false},
        {"no digest in the settings", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(upgrader());
        fs::copy_file(QV_UPGRADER, upgrader());
        // A different, working copy: the stand-in with bytes after its end.
        fs::remove(newUpgrader());
        fs::copy_file(QV_UPGRADER, newUpgrader());
        {
            // The added bytes change the digest but not what the program does. The inner block
            // closes the stream, so they are on file before the digest is taken below.
            std::ofstream out(newUpgrader(), std::ios::binary | std::ios::app);
            out << "new build " << c.name;
        }
        const auto newDigest = platform::sha256OfFile(newUpgrader());
        ASSERT_TRUE(newDigest);
        // Stays empty for the row without a digest. That has to count as "no match" and not as "no
        // check wanted".
        std::string expected;
        if (c.matching) expected = *newDigest;
        if (std::string(c.name) == "other digest") expected = *oldDigest;
        if (c.upperCase)
            for (auto& ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

        fs::remove(record);
        auto launcher = launch(expected);
        EXPECT_TRUE(launcher->isStarted()) << "an upgrade program runs either way";
        EXPECT_TRUE(recordHas("argument /opt/quillfen/QvStock?186?68"));
        // A replacement moves the new file: "Upgrade" then has its digest and "Upgrade_New" is
        // gone. Otherwise both files stay as they were, and the log names the digest of the one
        // that was kept.
        EXPECT_EQ(*platform::sha256OfFile(upgrader()), c.replaced ? *newDigest : *oldDigest);
        EXPECT_EQ(fs::exists(newUpgrader()), !c.replaced);
        if (!c.replaced) {
            EXPECT_TRUE(log.hasRecordWith({"Upgrade_New", *newDigest, "kept"}));
        }
        // Ended here and not at the end of the loop body so that the goodbye can be checked before
        // the next case removes the record and both programs.
        launcher.reset();
        EXPECT_TRUE(recordHas("received 16"));
    }
}

TEST_F(UpgradeLauncherTest, EndingTheUpgradeProgramEndsOnlyOurChild) {
    answer("");  // connects, then only listens
    // Another process of the same name that the launcher did not start.
    const auto elsewhere = dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::copy_file(qvtest::childProgram(), elsewhere / "Upgrade");
    // The copy bears the file name "Upgrade" too, so an end that went by name would hit it as
    // well.
    auto other = platform::ChildProcess::start({(elsewhere / "Upgrade").string(), "sleep", (elsewhere / "ready").string()});
    ASSERT_TRUE(other);

    auto launcher = launch();
    ASSERT_TRUE(launcher->isStarted());
    // Taken while the program runs, to ask for this very process after its end.
    const auto pid = launcher->upgraderPid();
    EXPECT_TRUE(recordHas("argument /opt/quillfen/QvStock?186?68"));
    launcher->endUpgradeProgram();
    // False needs more than a signal sent: endUpgradeProgram() must also have reaped the child
    // before it returned.
    EXPECT_FALSE(processExists(pid));
    EXPECT_TRUE(other->isRunning());
    // The destructor must leave the other process alone just as endUpgradeProgram() did.
    launcher.reset();
    EXPECT_TRUE(other->isRunning());
    EXPECT_TRUE(other->end());
}

TEST_F(UpgradeLauncherTest, RefusesAnyoneElseOnThePipe) {
    answer("");  // the upgrade program connects and stays quiet
    auto launcher = launch();
    ASSERT_TRUE(launcher->isStarted());
    EXPECT_TRUE(recordHas("argument /opt/quillfen/QvStock?186?68"));

    // The test itself plays the stranger. Its process is not the child that the launcher started,
    // which is what the launcher has to notice.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (pipes / UpgradeLauncher::pipeName()).c_str());
    // The connection itself succeeds; the refusal shows only when the launcher closes it.
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // The same byte from the started program would raise the count of updates, as the answer "1"
    // does in the first test of this fixture.
    const unsigned char updateReady = 1;
    ::send(fd, &updateReady, 1, MSG_NOSIGNAL);
    EXPECT_TRUE(qvtest::closedByPeer(fd)) << "the launcher must close the connection";
    ::close(fd);
    // The log names the refused peer by its process number, here the test's own. The byte must
    // have had no effect: no update is counted and the state is still the one before any answer.
    EXPECT_TRUE(log.hasRecordWith({"refused process " + std::to_string(::getpid())}));
    EXPECT_EQ(updates.load(), 0);
    EXPECT_EQ(launcher->getUpgradeState(), UpgradeLauncher::kStateMayRun);
    launcher->endUpgradeProgram();
}

TEST_F(UpgradeLauncherTest, EndsEvenWhenTheUpgradeProgramNeverConnects) {
    fs::remove(upgrader());
    // exec puts sleep in the shell's place under the same process number, so ending the child ends
    // the sleep itself and leaves no process behind. Nothing in the script opens the pipe.
    qvtest::writeFile(upgrader(), "#!/bin/sh\nexec sleep 5\n");
    fs::permissions(upgrader(), fs::perms::owner_all);
    auto launcher = launch();
    ASSERT_TRUE(launcher->isStarted());
    launcher->endUpgradeProgram();
    launcher.reset();  // must come back: the goodbye byte has a time limit
    // The pipe's file has to be gone although nobody ever connected to it.
    EXPECT_FALSE(fs::exists(pipes / UpgradeLauncher::pipeName()));
}

TEST(UpgradeConfig, ResolvesTheUpgradeFolderFromTheExecutablesFolder) {
    qvtest::TempDir dir;
    // The running executable is the test program, so the expected folders are worked out from its
    // place and not written down.
    const auto executableFolder = fs::path(platform::currentExecutablePath()).parent_path();
    const struct {
        const char* settings;
        fs::path folder;
        // The rows show how a folder is resolved. From /x/bin, "../services" becomes /x/services;
        // paths are compared part by part, so a result that still held ".." would fail. An
        // absolute folder stands as it is, and without a setting the executable's own folder is
        // used.
        const char* digest;
    } cases[] = {
        {R"({"upgrade": {"folder": "../services", "sha256": "ab12"}})", executableFolder.parent_path() / "services", "ab12"},
        {R"({"upgrade": {"folder": "/opt/upgrade"}})", "/opt/upgrade", ""},
        {R"({})", executableFolder, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        qvtest::writeFile(dir.path() / "settings.json", c.settings);
        platform::Settings settings;
        ASSERT_TRUE(settings.load(dir.path() / "settings.json"));
        const auto config = platform::upgradeConfigFromSettings(settings);
        EXPECT_EQ(config.executable, fs::path(platform::currentExecutablePath()));
        EXPECT_EQ(config.upgradeFolder, c.folder);
        EXPECT_EQ(config.expectedSha256, c.digest);
        // No row sets a pipe folder, so it has to be the default private one each time.
        EXPECT_EQ(config.pipeFolder, platform::defaultPrivateFolder());
    }
}

TEST(Sha256, DigestsOfKnownTexts) {
    qvtest::TempDir dir;
    // The texts cover an empty file, one shorter than a block and a long one: SHA-256 works on
    // blocks of 64 bytes, and 100000 bytes are 1562 blocks with 32 bytes left over, so state has
    // to be carried from block to block.
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(100000, 'a'), "6d1cf22d7cc09b085dfc25ee1a1f3ae0265804c607bc2074ad253bcc82fd81ee"},
    };
    for (const auto& c : cases) {
        qvtest::writeFile(dir.path() / "file", c.text);
        const auto digest = platform::sha256OfFile(dir.path() / "file");
        // The digest is optional and read with * below, so the test has to stop here when there is
        // none.
        ASSERT_TRUE(digest);
        EXPECT_EQ(*digest, c.digest) << c.text.size() << " bytes";
    }
    EXPECT_FALSE(platform::sha256OfFile(dir.path() / "missing"));
}

}  // namespace
