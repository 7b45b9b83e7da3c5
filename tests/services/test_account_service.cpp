// The account stand-in, exercised with raw HTTP requests on loopback.
#include <gtest/gtest.h>

#include "AccountApi.h"
#include "AccountServer.h"
#include "AccountSettings.h"
#include "JsonText.h"
#include "fifo_in_place.h"
#include "raw_http.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using boost::property_tree::ptree;

// read_json takes a stream, so the text is wrapped in one; malformed JSON throws and thereby fails
// the running test. A property tree keeps its values as text, so a number and the same number in
// quotes read alike through get<int>. A dotted key such as "data.userid" walks into nested
// objects.
ptree parse(const std::string& json) {
    ptree tree;
    std::istringstream in(json);
    boost::property_tree::read_json(in, tree);
    return tree;
}

// gtest builds a new fixture for each test, so each starts with a server object of its own and
// must register or log in whatever it relies on.
class AccountServiceTest : public ::testing::Test {
protected:
    // TEST_F builds a fixture without arguments, so the controls stay off unless a derived fixture
    // passes true. The menu is handed over as raw JSON text, which lets the login test look for
    // its menu_name without a file on disk.
    explicit AccountServiceTest(bool controls = false) {
        qvaccount::AccountServerOptions options;
        options.api.menuJson = R"([{"menu_id":1,"menu_name":"系统"}])";
        options.api.testControls = controls;
        options.api.seed = 7;
        server = std::make_unique<qvaccount::AccountServer>(options);
    }

    // The port is asked of the running server, not fixed in the test. The limit bounds the wait
    // for an answer; one that does not come in time shows as status 0, which the stall test relies
    // on with its 300 ms.
    qvtest::RawAnswer post(const std::string& path, const std::string& body, std::chrono::milliseconds limit = 10s) {
        return qvtest::rawHttp(server->port(), qvtest::formPost(path, body), limit);
    }
    // Refusals also come here: the service answers them with status 200 and tells the outcome in
    // the body. The status check is an EXPECT because a fatal assertion cannot stand in a function
    // that returns a value, so the body is parsed even after a wrong status.
    ptree json(const std::string& path, const std::string& body) {
        const auto answer = post(path, body);
        EXPECT_EQ(answer.status, 200) << path;
        return parse(answer.body);
    }

    // Held through a pointer because the server can be made only after the options are filled in
    // the constructor's body. It goes with the fixture at the end of the test.
    std::unique_ptr<qvaccount::AccountServer> server;
};

TEST_F(AccountServiceTest, TheCodeRequestHandsOutTheCodeAndTheAccountsPassword) {
    const auto demo = json("/api/softqvsv/send_code", "phone=13800138000");
    EXPECT_EQ(demo.get<int>("code"), 10000);
    EXPECT_EQ(demo.get<std::string>("phone_code"), qvaccount::kDemoCode);
    EXPECT_EQ(demo.get<std::string>("password"), qvaccount::kDemoPassword);

    // A new number gets an account of its own; asking again keeps its password.
    const auto first = json("/api/softqvsv/send_code", "phone=13912345678");
    const auto second = json("/api/softqvsv/send_code", "phone=13912345678");
    EXPECT_EQ(first.get<std::string>("password"), second.get<std::string>("password"));
    // A code for a new number is not known in advance, so its length is checked instead of its
    // value.
    EXPECT_EQ(first.get<std::string>("phone_code").size(), 6u);

    // In turn: ten digits instead of eleven, eleven digits starting with 2, an empty number, and
    // no phone field at all. The absent field gives kBadPhone too, where a login answers
    // kMissingField.
    for (const char* body : {"phone=1391234567", "phone=23912345678", "phone=", "other=1"}) {
        const auto refused = json("/api/softqvsv/send_code", body);
        EXPECT_EQ(refused.get<int>("code"), qvaccount::kBadPhone) << body;
        EXPECT_FALSE(refused.get<std::string>("msg").empty()) << body;
    }
}

TEST_F(AccountServiceTest, AnAccountLoginCarriesItsDataTokensAndTheMenu) {
    // Kept in a variable because the same device logs in again with it at the end of the device
    // checks.
    const std::string body = "phone=13800138000&password=qvdemo2018&catid=68&device_id=0A-11-22-33-44-55";
    const auto reply = json("/api/softqvsv/login", body);
    // Fatal, because a refusal has no data object and the reads below would throw on the missing
    // members.
    ASSERT_EQ(reply.get<int>("code"), 10000);
    EXPECT_EQ(reply.get<int>("data.userid"), 100000);
    EXPECT_EQ(reply.get<std::string>("data.nickname"), "演示用户");
    EXPECT_EQ(reply.get<std::string>("data.avatar"), "default");
    EXPECT_EQ(reply.get<int>("data.is_login"), 0);
    EXPECT_EQ(reply.get<int>("data.is_charge"), 1);
    EXPECT_EQ(reply.get<std::string>("data.token").size(), 32u);
    EXPECT_EQ(reply.get<std::string>("data.s_token").size(), 32u);
    EXPECT_FALSE(reply.get<std::string>("data.login_time").empty());
    // A property tree holds the elements of an array as children with empty keys, so the first
    // menu entry is the second half of the front pair.
    EXPECT_EQ(reply.get_child("menu").front().second.get<std::string>("menu_name"), "系统");

    // The same account from another device is told it is in use; after that device logged
    // out, the first one is alone again.
    const auto other = json("/api/softqvsv/login", "phone=13800138000&password=qvdemo2018&catid=68&device_id=B");
    EXPECT_EQ(other.get<int>("data.is_login"), 1);
    EXPECT_EQ(json("/api/softqvsv/logout", "device_id=B").get<int>("code"), 10000);
    // The first device never logged out, so the 0 shows two things: device B is gone, and a
    // device's own earlier login does not count as use by another.
    EXPECT_EQ(json("/api/softqvsv/login", body).get<int>("data.is_login"), 0);

    // The second product line logs in by user name.
    EXPECT_EQ(json("/api/softclient/login", "username=13800138000&password=qvdemo2018&catid=68&device_id=A")
                  .get<int>("code"),
              10000);
}

TEST_F(AccountServiceTest, LoginsWithWrongOrMissingCredentialsAreRefused) {
    struct Case {
        const char* body;
        int code;
    };
    // A number without an account gets the same code as a wrong password. An empty password counts
    // as a missing field, just as the absent catid does.
    const Case cases[] = {
        {"phone=13800138000&password=wrong1&catid=68&device_id=A", qvaccount::kWrongCredentials},
        {"phone=13999999999&password=qvdemo2018&catid=68&device_id=A", qvaccount::kWrongCredentials},
        {"phone=13800138000&password=&catid=68&device_id=A", qvaccount::kMissingField},
        {"phone=13800138000&password=qvdemo2018&device_id=A", qvaccount::kMissingField},
        // A value holding "&" cannot add a field: the password arrives whole and is wrong.
        {"phone=13800138000&password=x%26password%3Dqvdemo2018&catid=68&device_id=A", qvaccount::kWrongCredentials},
    };
    for (const auto& c : cases) {
        const auto reply = json("/api/softqvsv/login", c.body);
        EXPECT_EQ(reply.get<int>("code"), c.code) << c.body;
        EXPECT_FALSE(reply.get<std::string>("msg").empty()) << c.body;
        // count looks at direct children, so this asks that a refusal leaves the data member out
        // rather than sending it empty.
        EXPECT_EQ(reply.count("data"), 0u) << c.body;
    }
}

TEST_F(AccountServiceTest, AGuestGetsTokensAtTheTopLevel) {
    for (const char* path : {"/api/softqvsv/no_login", "/api/softclient/no_login"}) {
        const auto reply = json(path, "catid=68");
        ASSERT_EQ(reply.get<int>("code"), 10000) << path;
        EXPECT_EQ(reply.get<std::string>("token").size(), 32u) << path;
        EXPECT_EQ(reply.get<std::string>("s_token").size(), 32u) << path;
        EXPECT_EQ(reply.get<std::string>("data.nickname"), "游客") << path;
        // For a guest the tokens stand beside data, while an account login has them inside it; a
        // token in both places would fail here.
        EXPECT_EQ(reply.get_child("data").count("token"), 0u) << path;
        EXPECT_EQ(reply.count("menu"), 1u) << path;
    }
    EXPECT_EQ(json("/api/softqvsv/no_login", "x=1").get<int>("code"), qvaccount::kMissingField);
}

TEST_F(AccountServiceTest, RegistrationAndPasswordChange) {
    struct Case {
        const char* path;
        const char* body;
        int code;
    };
    // The rows run in order against one server and build on each other. The first creates the
    // account that the second finds taken, the password change then replaces abc123 by xyz789, and
    // the last two rows show that the new password logs in and the old one no longer does. Letters
    // alone (abcdef) and digits alone (123456) are refused as passwords.
    const Case cases[] = {
        {"/user/index/add", "username=13700000001&password=abc123&catid=68", 10000},
        {"/user/index/add", "username=13700000001&password=abc123&catid=68", qvaccount::kNameTaken},
        {"/user/index/add", "username=13700000002&password=abcdef&catid=68", qvaccount::kBadPassword},
        {"/user/index/add", "username=13700000002&password=abc123", qvaccount::kMissingField},
        {"/user/index/edit_pw", "username=13700000001&password=xyz789", 10000},
        {"/user/index/edit_pw", "username=13700000009&password=xyz789", qvaccount::kUnknownAccount},
        {"/user/index/edit_pw", "username=13700000001&password=123456", qvaccount::kBadPassword},
        {"/api/softclient/login", "username=13700000001&password=xyz789&catid=68&device_id=A", 10000},
        {"/api/softclient/login", "username=13700000001&password=abc123&catid=68&device_id=A",
         qvaccount::kWrongCredentials},
    };
    for (const auto& c : cases) EXPECT_EQ(json(c.path, c.body).get<int>("code"), c.code) << c.path << " " << c.body;
}

TEST_F(AccountServiceTest, TheRegistrationCodeStandsInTheCodeField) {
    // On this path "code" holds the phone code itself and not a result number, so it is read as
    // text and compared with the demo code instead of 10000.
    EXPECT_EQ(json("/user/index/send_code", "mobile=13800138000&end_time=5").get<std::string>("code"),
              qvaccount::kDemoCode);
    EXPECT_EQ(json("/user/index/send_code", "mobile=13712345678&end_time=5").get<std::string>("code").size(), 6u);
    const auto refused = json("/user/index/send_code", "mobile=123&end_time=5");
    // With no result number in the reply, an empty code is the sign of a refusal, and msg gives
    // the reason.
    EXPECT_EQ(refused.get<std::string>("code"), "");
    EXPECT_FALSE(refused.get<std::string>("msg").empty());
}

TEST_F(AccountServiceTest, ControlsAreServedOnlyWhenEnabled) {
    // With controls off the control path answers as the unknown path on the next line does.
    EXPECT_EQ(post(qvaccount::kControlPath, "stall=1").status, 404);
    EXPECT_EQ(post("/api/softqvsv/other", "a=1").status, 404);
    // "%zz" is not a valid percent escape, so the whole request is refused and not read as an odd
    // catid.
    EXPECT_EQ(post("/api/softqvsv/no_login", "catid=%zz").status, 400);
}

class AccountControlsTest : public AccountServiceTest {
protected:
    AccountControlsTest() : AccountServiceTest(true) {}
};

TEST_F(AccountControlsTest, TheControlsChangeTheFollowingAnswersUntilReset) {
    // Setting a control is asserted fatally throughout: if it did not take effect, the checks
    // after it would say nothing.
    ASSERT_EQ(post(qvaccount::kControlPath, "status=503").status, 200);
    EXPECT_EQ(post("/api/softqvsv/no_login", "catid=68").status, 503);

    // reset and a new control travel in one request. The reset clears the 503 set before but
    // leaves the refuse beside it in force, so the next answer has status 200 again and a refusal
    // in its body.
    ASSERT_EQ(post(qvaccount::kControlPath, "reset=1&refuse=系统维护中").status, 200);
    const auto refused = json("/api/softqvsv/no_login", "catid=68");
    EXPECT_EQ(refused.get<int>("code"), qvaccount::kRefused);
    EXPECT_EQ(refused.get<std::string>("msg"), "系统维护中");
    // Even the demo number, which otherwise gets its code, receives the empty code that stands for
    // a refusal on this path.
    EXPECT_EQ(json("/user/index/send_code", "mobile=13800138000").get<std::string>("code"), "");

    ASSERT_EQ(post(qvaccount::kControlPath, "reset=1&stall=1").status, 200);
    EXPECT_EQ(post("/api/softqvsv/no_login", "catid=68", 300ms).status, 0) << "no answer while stalled";

    // This request is answered although a stall is in force, so a stall does not hold up the
    // control path; otherwise it could not be lifted.
    ASSERT_EQ(post(qvaccount::kControlPath, "reset=1&delay=300").status, 200);
    // Taken after the control request, so the measured time covers the delayed answer alone. A
    // steady clock is not moved by changes to the system time.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(post("/api/softqvsv/no_login", "catid=68").status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);

    ASSERT_EQ(post(qvaccount::kControlPath, "reset=1").status, 200);
    EXPECT_EQ(json("/api/softqvsv/no_login", "catid=68").get<int>("code"), 10000);
    for (const char* bad : {"status=42", "delay=-1", "stall=yes", "cut=tail"})
        EXPECT_EQ(post(qvaccount::kControlPath, bad).status, 400) << bad;
}

// A cut answer's head declares the whole body, of which only the part named comes before the close.
TEST_F(AccountControlsTest, ACutAnswerEndsBeforeTheBodyItsHeadDeclares) {
    const std::string logout = "device_id=0A-11-22-33-44-55";
    // The uncut answer is the measure for the cases below, which need the same logout to give the
    // same body each time.
    const std::string whole = post("/api/softqvsv/logout", logout).body;
    ASSERT_FALSE(whole.empty());
    const struct {
        const char* control;
        // How many bytes of the body must arrive. For a body of 20 bytes the three cases give 0,
        // 10 and 19.
        std::size_t sent;
    } cases[] = {{"cut=head", 0}, {"cut=half", whole.size() / 2}, {"cut=byte", whole.size() - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_EQ(post(qvaccount::kControlPath, std::string("reset=1&") + c.control).status, 200);
        const auto answer = post("/api/softqvsv/logout", logout);
        EXPECT_EQ(answer.status, 200);
        EXPECT_NE(answer.head.find("Content-Length: " + std::to_string(whole.size())), std::string::npos) << answer.head;
        EXPECT_EQ(answer.body, whole.substr(0, c.sent));
    }
    // An empty cut lifts the cut without a reset.
    ASSERT_EQ(post(qvaccount::kControlPath, "cut=").status, 200);
    EXPECT_EQ(post("/api/softqvsv/logout", logout).body, whole);
}

TEST(AccountJsonText, MemberTextFindsTheRawValueOfATopLevelMember) {
    struct Case {
        const char* json;
        const char* key;
        std::optional<std::string> text;
    };
    // The cases hold what a plain search would trip over: brackets and an escaped quote inside
    // strings, a member of the same name one level down that must be passed over, an array at the
    // top, a value that is not closed, and empty text.
    const Case cases[] = {
        {R"({"menu": [{"a": "]}"}, 2], "x": 1})", "menu", std::string(R"([{"a": "]}"}, 2])")},
        {R"({"x": {"menu": 1}, "menu": {"b": "\"}"}})", "menu", std::string(R"({"b": "\"}"})")},
        {R"({"n": 12, "menu": true})", "menu", std::string("true")},
        {R"({"x": 1})", "menu", std::nullopt},
        {R"([{"menu": 1}])", "menu", std::nullopt},
        {R"({"menu": [1, 2)", "menu", std::nullopt},
        {"", "menu", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(qvaccount::memberText(c.json, c.key), c.text) << c.json;
    EXPECT_EQ(qvaccount::jsonString("a\"b\\c\n"), R"("a\"b\\c\u000a")");
}

TEST(AccountSettingsFile, TheMenuComesFromTestJsonBesideTheSettings) {
    const auto folder = std::filesystem::temp_directory_path() / ("qv_account_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // load reads it.
    std::ofstream(folder / "settings.json") << R"({"account": {"host": "127.0.0.1", "port": 18082}})";
    auto settings = qvaccount::AccountSettings::load((folder / "settings.json").string());
    EXPECT_EQ(settings.port, 18082);
    // Without a test.json the load succeeds and leaves the menu empty.
    EXPECT_EQ(settings.menuJson, "");
    std::ofstream(folder / "test.json") << R"({"menu": [{"menu_id": 1}]})";
    settings = qvaccount::AccountSettings::load((folder / "settings.json").string());
    EXPECT_EQ(settings.menuJson, R"([{"menu_id": 1}])");
    // Writing again replaces the whole file. The port is now absent, which makes load throw
    // instead of falling back on a default.
    std::ofstream(folder / "settings.json") << R"({"account": {"host": "127.0.0.1"}})";
    EXPECT_THROW(qvaccount::AccountSettings::load((folder / "settings.json").string()), std::runtime_error);
    std::filesystem::remove_all(folder);
}

// test.json is read as the program reads its stored files: a FIFO in its place is refused at
// once, said why, and the replies carry no menu; the stand-in never waits for a writer.
TEST(AccountSettingsFile, AFifoInPlaceOfTestJsonIsRefusedWithoutWaiting) {
    const auto folder = std::filesystem::temp_directory_path() / ("qv_account_fifo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "settings.json") << R"({"account": {"host": "127.0.0.1", "port": 18082}})";
    // Fatal, because without the FIFO in place the rest would test a missing file instead.
    ASSERT_TRUE(fifo_in_place::make(folder / "test.json"));
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and
    // nobody does so here. The load therefore runs inside the helper.
    const auto settings = fifo_in_place::readWithoutWaiting(
        folder / "test.json", [&] { return qvaccount::AccountSettings::load((folder / "settings.json").string()); });
    // The refused menu file does not spoil the load: the settings beside it are still read.
    EXPECT_EQ(settings.port, 18082);
    EXPECT_EQ(settings.menuJson, "");
    EXPECT_EQ(settings.menuRefused, "not a regular file but a FIFO");
    std::filesystem::remove_all(folder);
}

}  // namespace
