#include "qv_build_paths.h"
#include "platform/settings.h"

#include "cache_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(Settings, ReadsValuesByPathWithFallbacks) {
    qvtest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    std::ofstream(file) << R"({"gateway": {"host": "127.0.0.1", "port": 18080},
                              "push": {"hosts": ["a", "b"]}})";
    platform::Settings settings;
    std::string error;
    ASSERT_TRUE(settings.load(file, &error)) << error;
    EXPECT_EQ(settings.getString("gateway.host"), "127.0.0.1");
    EXPECT_EQ(settings.getInt("gateway.port", 0), 18080);
    EXPECT_EQ(settings.getInt("gateway.host", 7), 7) << "a value of the wrong type gives the fallback";
    EXPECT_EQ(settings.getString("gateway.missing", "fb"), "fb");
    EXPECT_EQ(settings.getStrings("push.hosts"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(settings.getStrings("push.none").empty());
}

TEST(Settings, MissingOrBrokenFileLeavesEmptySettings) {
    qvtest::TempDir dir;
    platform::Settings settings;
    std::string error;
    EXPECT_FALSE(settings.load(dir.path() / "absent.json", &error));
    EXPECT_FALSE(error.empty());
    std::ofstream(dir.path() / "broken.json") << "{ \"a\": ";
    EXPECT_FALSE(settings.load(dir.path() / "broken.json", &error));
    EXPECT_EQ(settings.getString("a", "fb"), "fb");
}

// Every load says which file it read and, when it failed, why; a failed load serves no
// value of an earlier one.
TEST(Settings, SaysWhichFileFailedAndWhy) {
    qvtest::TempDir dir;
    const auto good = dir.path() / "good.json";
    std::ofstream(good) << R"({"gateway": {"host": "127.0.0.1"}})";
    std::ofstream(dir.path() / "broken.json") << "{ \"gateway\": ";
    std::ofstream(dir.path() / "deep.json") << std::string(50000, '[') << std::string(50000, ']');
    struct Case {
        const char* name;
        bool loads;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"good.json", true, ""},
        {"broken.json", false, ": line 1"},
        {"deep.json", false, ": JSON nested deeper than"},
        {"absent.json", false, ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Settings settings;
        ASSERT_TRUE(settings.load(good));
        const auto file = dir.path() / c.name;
        std::string error;
        EXPECT_EQ(settings.load(file, &error), c.loads);
        EXPECT_EQ(settings.loaded(), c.loads);
        EXPECT_EQ(settings.file(), file);
        EXPECT_EQ(settings.error(), error);
        if (c.loads) {
            EXPECT_TRUE(error.empty()) << error;
            EXPECT_EQ(settings.getString("gateway.host"), "127.0.0.1");
        } else {
            EXPECT_EQ(error.rfind(file.string() + c.reasonHas, 0), 0u) << error;
            EXPECT_EQ(settings.getString("gateway.host", "none"), "none");
        }
    }
    const platform::Settings never;
    EXPECT_FALSE(never.loaded());
    EXPECT_TRUE(never.error().empty());
}

TEST(Settings, TellsWhetherOthersMayReadTheFile) {
    qvtest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    std::ofstream(file) << R"({"gateway": {"signingKey": "k"}})";
    for (const auto& [mode, others] : {std::pair{std::filesystem::perms(0600), false},
                                       std::pair{std::filesystem::perms(0640), true},
                                       std::pair{std::filesystem::perms(0644), true}}) {
        std::filesystem::permissions(file, mode);
        platform::Settings settings;
        ASSERT_TRUE(settings.load(file));
        EXPECT_EQ(settings.readableByOthers(), others) << static_cast<int>(mode);
    }
}

// The shipped settings carry every service and the three gateway credentials in their forms.
TEST(Settings, ShippedFileHoldsEveryServiceAndCredential) {
    platform::Settings settings;
    ASSERT_TRUE(settings.load(std::filesystem::path(QV_SOURCE_DIR) / "data" / "settings.json"));
    for (const char* service : {"gateway", "marketing", "account"}) {
        EXPECT_EQ(settings.getString(std::string(service) + ".host"), "127.0.0.1") << service;
        EXPECT_GT(settings.getInt(std::string(service) + ".port", 0), 1024) << service;
    }
    EXPECT_EQ(settings.getStrings("push.hosts").size(), 2u);
    EXPECT_EQ(settings.getString("gateway.clientId").size(), 8u);
    EXPECT_EQ(settings.getString("gateway.appId").size(), 32u);
    EXPECT_EQ(settings.getString("gateway.signingKey").size(), 12u);
}

}  // namespace
