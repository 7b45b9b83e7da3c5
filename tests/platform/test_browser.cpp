/*
 * Checks how an address reaches an opener program and how its outcome is told, with small shell
 * scripts in a temporary folder standing in for the opener. Each script is written, made
 * executable and passed by path to openInDefaultBrowser. The tests then watch from outside,
 * through a file the script leaves or through callbacks whose results are shared under a mutex.
 */
#include "platform/browser.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-open that writes the arguments it was given, each ended by a zero byte.
fs::path writeRecordingOpener(const fs::path& folder) {
    const auto opener = folder / "opener";
    // printf repeats its format for each argument, so "a" "b" would give a\0b\0. The rename makes
    // the .args file appear only when complete, since the test reads it as soon as it exists.
    qvtest::writeFile(opener, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    return opener;
}

TEST(DefaultBrowser, GetsTheAddressAsOneArgument) {
    qvtest::TempDir dir;
    const auto opener = writeRecordingOpener(dir.path());
    const auto args = fs::path(opener.string() + ".args");
    const auto marker = (dir.path() / "shell-ran").string();
    const std::string addresses[] = {
        "https://127.0.0.1:18083/",
        "https://127.0.0.1:18083/a page/with spaces?q=one two",
        "https://127.0.0.1/?name='quoted'&other=\"double\"",
        "https://127.0.0.1/;touch " + marker,
        "https://127.0.0.1/$(touch " + marker + ")`touch " + marker + "`",
        "https://127.0.0.1/&& touch " + marker + " | cat",
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        // Without this, the file of the previous address would end the wait at once.
        fs::remove(args);
        std::string error;
        ASSERT_TRUE(platform::openInDefaultBrowser(address, &error, opener.string())) << error;
        ASSERT_TRUE(qvtest::eventually([&] { return fs::exists(args); }));
        // One zero byte at the very end proves a single argument: the address with blanks, if
        // split at them, would give four pieces.
        EXPECT_EQ(qvtest::readFile(args), address + '\0');
    }
    EXPECT_FALSE(fs::exists(marker));
}

// An opener that starts but finds no browser (xdg-open ends with 3 then) used to fail unseen.
TEST(DefaultBrowser, TellsWhenTheOpenerEndsWithAFailure) {
    qvtest::TempDir dir;
    const struct {
        const char* script;
        bool failure;
    } cases[] = {
        {"#!/bin/sh\nexit 3\n", true},
        {"#!/bin/sh\nkill -9 $$\n", true},
        {"#!/bin/sh\nexit 0\n", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto opener = dir.path() / ("opener" + std::to_string(n++));
        qvtest::writeFile(opener, c.script);
        fs::permissions(opener, fs::perms::owner_all);
        std::mutex mutex;
        std::string why;
        bool told = false;
        bool ended = false;
        // Held by the reaper's callbacks: expired once the reaper has seen the opener end.
        auto alive = std::make_shared<int>(0);
        // Watches the callbacks' copies without keeping them alive.
        const std::weak_ptr<int> reaperRuns = alive;
        ASSERT_TRUE(platform::openInDefaultBrowser(
            "https://127.0.0.1/", nullptr, opener.string(),
            [&, alive](const std::string& reason) {
                std::lock_guard<std::mutex> lock(mutex);
                why = reason;
                told = true;
            },
            [&, alive] {
                std::lock_guard<std::mutex> lock(mutex);
                ended = true;
            }));
        // The test's own reference must go first, or the wait below could never succeed. Expiry
        // also means that no callback is left to touch this round's locals.
        alive.reset();
        ASSERT_TRUE(qvtest::eventually([&] { return reaperRuns.expired(); }));
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(ended) << "the end of the opener is told, whatever its outcome";
        EXPECT_EQ(told, c.failure);
        if (c.failure) {
            EXPECT_NE(why.find(opener.string()), std::string::npos) << why;
        }
    }
}

TEST(DefaultBrowser, ReportsAMissingOpener) {
    std::string error;
    EXPECT_FALSE(platform::openInDefaultBrowser("https://127.0.0.1/", &error, "/nonexistent/xdg-open"));
    EXPECT_NE(error.find("/nonexistent/xdg-open"), std::string::npos) << error;
}

}  // namespace
