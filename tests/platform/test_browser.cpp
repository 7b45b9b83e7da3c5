#include "platform/browser.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-open that writes the arguments it was given, each ended by a zero byte.
fs::path writeRecordingOpener(const fs::path& folder) {
    const auto opener = folder / "opener";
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
        fs::remove(args);
        std::string error;
        ASSERT_TRUE(platform::openInDefaultBrowser(address, &error, opener.string())) << error;
        ASSERT_TRUE(qvtest::eventually([&] { return fs::exists(args); }));
        EXPECT_EQ(qvtest::readFile(args), address + '\0');
    }
    EXPECT_FALSE(fs::exists(marker));
}

TEST(DefaultBrowser, ReportsAMissingOpener) {
    std::string error;
    EXPECT_FALSE(platform::openInDefaultBrowser("https://127.0.0.1/", &error, "/nonexistent/xdg-open"));
    EXPECT_NE(error.find("/nonexistent/xdg-open"), std::string::npos) << error;
}

}  // namespace
