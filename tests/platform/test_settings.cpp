/*
 * Loads JSON files through platform::Settings and checks which values it serves and how it refuses
 * a file. Most tests write a file into a temporary folder, load it and read values by dotted paths
 * such as "gateway.host"; a value that is absent or of another type gives the fallback. A file is
 * taken or refused as a whole: after a failed load the getters give their fallbacks, and the error
 * starts with the file's path. One test loads data/settings.json from the source tree instead, so
 * an edit of that file can make it fail.
 */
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
    // getStrings is given no fallback here; an absent list comes back empty.
    EXPECT_TRUE(settings.getStrings("push.none").empty());
}

TEST(Settings, MissingOrBrokenFileLeavesEmptySettings) {
    qvtest::TempDir dir;
    platform::Settings settings;
    std::string error;
    EXPECT_FALSE(settings.load(dir.path() / "absent.json", &error));
    EXPECT_FALSE(error.empty());
    // The text breaks off after the key "a", so a parser has already met that key when it fails.
    // The fallback must come back all the same.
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
    // These 50000 nested arrays are well formed, so only the limit on depth can refuse them.
    // Without such a limit a recursive parser could run out of stack.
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
        // The good file goes in first so that a failed second load has a value to drop; on a fresh
        // object the check for "none" below would prove nothing.
        ASSERT_TRUE(settings.load(good));
        const auto file = dir.path() / c.name;
        std::string error;
        EXPECT_EQ(settings.load(file, &error), c.loads);
        EXPECT_EQ(settings.loaded(), c.loads);
        EXPECT_EQ(settings.file(), file);
        // The error handed out through the pointer and the one kept in the object must be the same
        // text.
        EXPECT_EQ(settings.error(), error);
        if (c.loads) {
            EXPECT_TRUE(error.empty()) << error;
            EXPECT_EQ(settings.getString("gateway.host"), "127.0.0.1");
        } else {
            // A search backwards from position 0 can match only at the very start, so a result of
            // 0 means that the error begins with the path and the reason.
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
    // Mode 0640 lets only the group read besides the owner, and that already counts as others.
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
        // The fallback of 0 makes a port that is absent or not a number fail here too.
        EXPECT_GT(settings.getInt(std::string(service) + ".port", 0), 1024) << service;
    }
    EXPECT_EQ(settings.getStrings("push.hosts").size(), 2u);
    // Only the lengths are fixed, 8, 32 and 12 characters: another value of the same length
    // passes, one of another length does not.
    EXPECT_EQ(settings.getString("gateway.clientId").size(), 8u);
    EXPECT_EQ(settings.getString("gateway.appId").size(), 32u);
    EXPECT_EQ(settings.getString("gateway.signingKey").size(), 12u);
}

}  // namespace

// An address of an outside service that cannot be used refuses the settings as a whole, with
// the key and the value; a good one, or none, is read.
TEST(Settings, AServiceAddressThatCannotBeUsedIsRefusedByItsKey) {
    qvtest::TempDir dir;
    // The rows also fix the accepted forms. A port may be a number or a string of digits: 1 and
    // 65535 pass, 0 and 65536 do not, and "80 " fails for its space. An IPv6 address stands in
    // brackets, and the hosts under "web" may carry a port.
    const struct {
        const char* json;
        const char* reason;  // empty: the settings load
    } cases[] = {
        {R"({"account": {"host": "127.0.0.1", "port": 18082}})", ""},
        {R"({"account": {"host": "quotes-1.example.com", "port": "65535"}})", ""},
        {R"({"gateway": {"host": "[::1]", "port": 1}, "push": {"hosts": ["a", "10.0.0.2"]}})", ""},
        {R"({"web": {"siteHost": "127.0.0.1:18083", "appHost": "example.com", "chatHost": "[::1]:80"}})", ""},
        {R"({"account": {"port": 99999999999}})", "account.port: \"99999999999\" is not a port from 1 to 65535"},
        {R"({"gateway": {"port": 0}})", "gateway.port: \"0\" is not a port from 1 to 65535"},
        {R"({"push": {"port": 65536}})", "push.port: \"65536\" is not a port from 1 to 65535"},
        {R"({"marketing": {"port": -1}})", "marketing.port: \"-1\" is not a port from 1 to 65535"},
        {R"({"account": {"port": "80 "}})", "account.port: \"80 \" is not a port from 1 to 65535"},
        {R"({"gateway": {"port": {"a": 1}}})", "gateway.port: \"{...}\" is not a port from 1 to 65535"},
        {R"({"account": {"host": ""}})", "account.host: \"\" is not a host name or address"},
        {R"({"gateway": {"host": "a b"}})", "gateway.host: \"a b\" is not a host name or address"},
        {R"({"marketing": {"host": "evil.com/x?"}})", "marketing.host: \"evil.com/x?\" is not a host name or address"},
        {R"({"account": {"host": "-oProxyCommand"}})", "account.host: \"-oProxyCommand\" is not a host name or address"},
        {R"({"push": {"hosts": ["a", "b@c"]}})", "push.hosts: \"b@c\" is not a host name or address"},
        {R"({"web": {"apiHost": "127.0.0.1:99999"}})",
         "web.apiHost: \"127.0.0.1:99999\" is not a host name or address with an optional port"},
        {R"({"web": {"indicatorHost": "user@host"}})",
         "web.indicatorHost: \"user@host\" is not a host name or address with an optional port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto file = dir.path() / "settings.json";
        // The cases write the same file one after another. Opening it cuts off the old text, and
        // the unnamed stream closes at the end of this statement, so the whole text is on file
        // before the load.
        std::ofstream(file) << c.json;
        platform::Settings settings;
        std::string error;
        EXPECT_EQ(settings.load(file, &error), *c.reason == '\0');
        // The whole error is compared: for a gateway port of 0 it is the file's path, ": " and
        // then gateway.port: "0" is not a port from 1 to 65535.
        EXPECT_EQ(error, *c.reason == '\0' ? std::string() : file.string() + ": " + c.reason);
        if (*c.reason != '\0') {
            // This matters most for the rows with a bad account.host: neither the empty one nor
            // "-oProxyCommand" may be served once it was refused.
            EXPECT_EQ(settings.getString("account.host", "none"), "none");
        }
    }
}
