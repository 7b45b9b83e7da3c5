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
