// How the module uses the settings file: what the gateway settings hold, why they cannot be
// used, and what the module's log says about the file.
#include <gtest/gtest.h>

#include "cache_fixture.h"
#include "module_log.h"
#include "module_settings.h"
#include "net/gateway_link.h"
#include "net/wsclient.h"
#include "platform/settings.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using qvdata::GatewaySettings;

// Returns the whole file as raw bytes, or an empty string when it cannot be opened. The log checks
// below take the size before a call and cut the text at that offset afterwards, so only what the
// call wrote is looked at. That holds only while the log grows: substr throws if the file has
// become shorter.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Object members without surrounding braces or a trailing comma, so the text can follow other
// members in an object or be its only content.
constexpr const char* kCredentials =
    R"("clientId": "5f3e2a71", "appId": "9c0d4b7e1f2a3c5d6e7f8091a2b3c4d5", "signingKey": "QvLocalKey01")";

TEST(GatewaySettings, SayWhyNoConnectionCanBeMade) {
    qvtest::TempDir dir;
    struct Case {
        const char* name;
        std::string text;  // empty: no file
        std::string problemHas;
    };
    const std::string gateway = std::string(R"("host": "127.0.0.1", "port": 18080, )") + kCredentials;
    // The plain case gives no scheme and must still pass, so the scheme is optional while host and
    // port are each required. The nested case is balanced and so well-formed JSON, but its 10,000
    // levels must end in a reported problem.
    const Case cases[] = {
        {"plain", "{\"gateway\": {" + gateway + "}}", ""},
        {"tls", "{\"gateway\": {\"scheme\": \"wss\", \"caFile\": \"ca.pem\", " + gateway + "}}", ""},
        {"missing", "", "the settings file cannot be used: "},
        {"nested", std::string(10000, '[') + std::string(10000, ']'), "the settings file cannot be used: "},
        {"no host", std::string(R"({"gateway": {"port": 18080, )") + kCredentials + "}}", "gateway.host is missing"},
        {"no port", std::string(R"({"gateway": {"host": "127.0.0.1", )") + kCredentials + "}}", "gateway.port is missing"},
        {"scheme", "{\"gateway\": {\"scheme\": \"http\", " + gateway + "}}", "gateway.scheme must be \"ws\" or \"wss\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / (std::string(c.name) + ".json");
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before load() opens it.
        if (!c.text.empty()) std::ofstream(file) << c.text;
        platform::Settings settings;
        settings.load(file);
        const GatewaySettings gatewaySettings = GatewaySettings::fromSettings(settings);
        const std::string problem = gatewaySettings.problem();
        if (c.problemHas.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            // Position 0 rather than merely found: the message has to begin with the reason, and
            // details may only follow it.
            EXPECT_EQ(problem.find(c.problemHas), 0u) << problem;
        }
        // rfind with position 0 is a starts-with test. It picks the missing and nested cases,
        // whose message must also name the file.
        if (c.problemHas.rfind("the settings file", 0) == 0) {
            EXPECT_NE(problem.find(file.string()), std::string::npos);
        }
    }
}

// Unusable settings connect nowhere (no "ws://:80"), and the module's log says why and
// warns about a file that others may read.
TEST(ModuleSettings, TheLogNamesAnUnusableOrOpenSettingsFile) {
    qvtest::TempDir dir;
    qvdata::setUpModuleLogger(dir.path().string());
    const auto log = dir.path() / "Qvdata.log";

    const auto open = dir.path() / "open.json";
    std::ofstream(open) << "{\"gateway\": {" << kCredentials << "}}";
    // Set explicitly because a new file's mode depends on the umask: under 077 it would come out
    // as 0600 and no warning would be due.
    std::filesystem::permissions(open, std::filesystem::perms(0644));
    const auto closed = dir.path() / "closed.json";
    std::ofstream(closed) << "{\"gateway\": {" << kCredentials << "}}";
    std::filesystem::permissions(closed, std::filesystem::perms(0600));
    const auto broken = dir.path() / "broken.json";
    std::ofstream(broken) << "{\"gateway\": ";

    struct Case {
        std::filesystem::path file;
        std::string logHas;  // empty: nothing about the file
    };
    // The closed file has neither host nor port, yet nothing may be logged for it: this report
    // covers the file itself, not the gateway members in it.
    const Case cases[] = {
        {open, "settings file " + open.string() + " can be read by other users"},
        {closed, ""},
        {broken, "settings file unusable, no service is connected: " + broken.string() + ": line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        platform::Settings settings;
        settings.load(c.file);
        // Measured after load(), so only text from reportSettingsProblems() counts.
        const std::size_t before = readText(log).size();
        qvdata::reportSettingsProblems(settings);
        const std::string written = readText(log).substr(before);
        if (c.logHas.empty()) {
            EXPECT_EQ(written, "");
        } else {
            EXPECT_NE(written.find(c.logHas), std::string::npos) << written;
        }
    }

    platform::Settings unusable;
    unusable.load(broken);
    // Declared before the link, so it is still alive when the link is destroyed.
    qvdata::websocket_endpoint endpoint;
    qvdata::GatewayLink link(endpoint, GatewaySettings::fromSettings(unusable), {}, {});
    const std::size_t before = readText(log).size();
    EXPECT_FALSE(link.open());
    EXPECT_FALSE(link.everOpened()) << "no connection was asked for";
    EXPECT_NE(readText(log).substr(before).find("gateway: no connection is made: the settings file cannot be used: " +
                                                 broken.string()),
              std::string::npos);
}

}  // namespace
