/*
 * Starts real child processes and checks how their arguments, environment, end and exit status
 * come back through platform::ChildProcess. Most cases run the helper that qvtest::childProgram()
 * names: its first argument picks what it does, and files in a temporary folder tell the test what
 * the child received or that it is ready. The last test goes round ChildProcess: it starts a
 * program with posix_spawnp, watches its state in /proc, which ties it to Linux, and checks that
 * reapLeftChildren collects it by its name.
 */
#include "platform/process.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using platform::ChildProcess;
using namespace std::chrono_literals;

// A part ends at its zero byte, so "a\0\0" gives "a" and an empty part: an empty argument is not
// lost. Text after the last zero byte is dropped.
std::vector<std::string> splitAtZeros(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (auto end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

TEST(ChildProcess, HandsEveryArgumentOverAsItIs) {
    qvtest::TempDir dir;
    const auto out = dir.path() / "args";
    const auto marker = (dir.path() / "shell-ran").string();
    // Texts a shell would split, expand or run.
    const std::vector<std::string> tricky = {
        "two words",  "it's",         "\"double\"", "a;touch " + marker, "$(touch " + marker + ")",
        "`touch " + marker + "`", "*", "",            "back\\slash",       "\xe4\xb8\xad\xe6\x96\x87 text",
    };
    // The mode and the output file come first and are not written out by the child, so the file
    // has to hold just the tricky texts, each closed by a zero byte.
    std::vector<std::string> args = {qvtest::childProgram(), "args", out.string()};
    args.insert(args.end(), tricky.begin(), tricky.end());
    std::string error;
    auto child = ChildProcess::start(args, {}, &error);
    ASSERT_TRUE(child) << error;
    const auto status = child->wait(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(splitAtZeros(qvtest::readFile(out)), tricky);
    // Three of the texts would create this file if a shell ran them.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ChildProcess, ReportsHowItEnded) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool endIt;
        // In the order exited, code, signal: {true, 3, 0} is a normal exit with code 3, {false, 0,
        // SIGTERM} an end by that signal.
        platform::ExitStatus expected;
    };
    qvtest::TempDir dir;
    const std::string ready = (dir.path() / "ready").string();
    const Case cases[] = {
        {"exit 0", {"exit", "0"}, false, {true, 0, 0}},
        {"exit 3", {"exit", "3"}, false, {true, 3, 0}},
        {"ended while running", {"sleep", ready}, true, {false, 0, SIGTERM}},
        {"ignores the request to end", {"sleep", "ignore-term", ready}, true, {false, 0, SIGKILL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share this file. Left over from the case before, it would end the wait below
        // before the new child has set itself up.
        std::filesystem::remove(ready);
        std::vector<std::string> args = {qvtest::childProgram()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto child = ChildProcess::start(args);
        ASSERT_TRUE(child);
        if (c.endIt) {
            // Ended only once it is set up: a slow start (a loaded machine, a sanitizer build)
            // must not turn "ignores SIGTERM" into "ended by SIGTERM".
            ASSERT_TRUE(qvtest::eventually([&] { return std::filesystem::exists(ready); }));
            EXPECT_FALSE(child->wait(50ms)) << "ended by itself";
            // The last two rows show the steps of end(): a child that accepts SIGTERM ends by it,
            // one that ignores it ends by SIGKILL.
            EXPECT_TRUE(child->end(200ms));
            EXPECT_FALSE(child->isRunning());
            EXPECT_FALSE(child->end()) << "a second end must not signal anything";
        }
        // The status can still be read after end(), so this wait serves the children that were
        // ended as well as those that exit by themselves.
        const auto status = child->wait(10s);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->exited, c.expected.exited);
        EXPECT_EQ(status->code, c.expected.code);
        EXPECT_EQ(status->signal, c.expected.signal);
    }
}

// Both children run the same program file, so ending by name instead of by process would stop
// both. The wait of 100 ms gives a stray signal time to show on the second one.
TEST(ChildProcess, EndingOneLeavesAnotherOfTheSameProgramRunning) {
    qvtest::TempDir dir;
    auto first = ChildProcess::start({qvtest::childProgram(), "sleep", (dir.path() / "first").string()});
    auto second = ChildProcess::start({qvtest::childProgram(), "sleep", (dir.path() / "second").string()});
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->end());
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(second->wait(100ms));
    EXPECT_TRUE(second->end());
}

TEST(ChildProcess, PassesExtraEnvironment) {
    qvtest::TempDir dir;
    const auto out = dir.path() / "env";
    // The shell takes "sh" as $0 and the path as $1. The value is quoted and printed without a
    // newline, so the file has to equal it byte for byte.
    auto child = ChildProcess::start({"/bin/sh", "-c", "printf '%s' \"$QV_TEST_VALUE\" > \"$1\"", "sh", out.string()},
                                     {{"QV_TEST_VALUE", "a b;c"}});
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->wait(10s));
    EXPECT_EQ(qvtest::readFile(out), "a b;c");
}

TEST(ChildProcess, StartFailsWithoutAProgram) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"empty vector", {}},
        {"missing file", {"/nonexistent/qv-no-such-program"}},
        {"not in PATH", {"qv-no-such-program-anywhere"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ChildProcess::start(c.args, {}, &error));
        EXPECT_FALSE(error.empty());
    }
}

// The state letter of the process ('Z' for one ended and not reaped); 0 when it is gone.
char stateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 0;
    // The line looks like "123 (true) Z 1 ...". The name in parentheses may itself hold spaces or
    // a ")", so the last ")" is the one to count from, and the letter stands two characters after
    // it.
    return line[line.rfind(')') + 2];
}

// A child that a library started and left unreaped: only a sweep for its own name reaps it.
TEST(LeftChildren, OnlyEndedChildrenOfTheNameAreReaped) {
    pid_t pid = 0;
    char program[] = "true";
    char* const argv[] = {program, nullptr};
    ASSERT_EQ(posix_spawnp(&pid, "true", nullptr, nullptr, argv, environ), 0);
    // The state is polled because a waitpid here would reap the child and leave nothing for the
    // sweep to find.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (stateOf(pid) != 'Z' && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(stateOf(pid), 'Z');

    EXPECT_EQ(platform::reapLeftChildren("gsettings"), 0);
    // The beginning of a name is not a match either.
    EXPECT_EQ(platform::reapLeftChildren("tru"), 0);
    EXPECT_EQ(stateOf(pid), 'Z') << "a child of another name was reaped";
    EXPECT_EQ(platform::reapLeftChildren("true"), 1);
    EXPECT_EQ(stateOf(pid), 0);
    // With the child gone from the process's children, waitpid gives -1; 0 would mean that it
    // still runs.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1) << "it was reaped already";
}

}  // namespace
