// Reading the account service's login replies.
#include "qv_build_paths.h"
#include "account_test_support.h"
#include "fifo_in_place.h"

#include "account/login/login_reply.h"
#include "account/service/account_json.h"
#include "account/users/user_mgr.h"
#include "look/text/utf8.h"

namespace {

using namespace account_test;

// Google Test builds a new fixture for each TEST_F, so record and guest start fresh per test but
// not per loop turn. A loop whose checks depend on untouched fields has to reset them itself, as
// several tests below do.
class LoginReplyTest : public AccountTest {
protected:
    // The request id decides where tokens go: under the default 10003 they stay with the record,
    // while 10002 and 10004 also fill the guest. The menu file is named for each read, but it
    // matters just for an accepted reply that brings no menu of its own.
    login_reply::Reading read(const char* reply, int requestId = 10003) {
        return login_reply::read(requestId, utf8(reply), record, guest, dir.getChildFile("test.json"));
    }
    UserRecord record;
    UserRecord guest;
};

// The name and picture are preset to other values, so a field that was not overwritten shows up.
// The userid comes as the number 123456 and is kept as text. The tokens sit inside "data" here,
// whereas the guest replies further down carry them at the top level.
TEST_F(LoginReplyTest, AnAcceptedReplyFillsTheRecord) {
    record.nickName = "before";
    record.headPortrait = "before.png";
    const auto reading = read(R"({"code": 10000, "msg": "登录成功", "menu": [{"menu_id": 1}],
        "data": {"userid": 123456, "nickname": "演示", "avatar": "a1", "is_login": 1, "is_charge": 1,
                 "login_time": "2024-05-20 09:00:00", "token": "T", "s_token": "S"}})");
    EXPECT_TRUE(reading.accepted);
    EXPECT_EQ(reading.message, utf8("登录成功"));
    EXPECT_TRUE(reading.menu.isArray());
    EXPECT_EQ(record.id, "123456");
    EXPECT_EQ(record.nickName, utf8("演示"));
    EXPECT_EQ(record.headPortrait, "a1");
    EXPECT_TRUE(record.inUse);
    EXPECT_TRUE(record.is_charge);
    EXPECT_EQ(record.login_time, "2024-05-20 09:00:00");
    EXPECT_EQ(record.token, "T");
    EXPECT_EQ(record.s_token, "S");
    EXPECT_EQ(guest.token, "") << "an account's login leaves the guest alone";
}

// An empty nickname and an absent avatar are treated alike: both leave what the record held. The
// empty array still counts as a menu, so the reply is accepted without help from the menu file. An
// absent is_login reads as false.
TEST_F(LoginReplyTest, ADataWithoutNicknameOrAvatarKeepsTheRecords) {
    record.nickName = "kept";
    record.headPortrait = "kept.png";
    const auto reading = read(R"({"code": 10000, "menu": [], "data": {"userid": "77", "nickname": ""}})");
    EXPECT_TRUE(reading.accepted);
    EXPECT_EQ(record.nickName, "kept");
    EXPECT_EQ(record.headPortrait, "kept.png");
    EXPECT_EQ(record.id, "77");
    EXPECT_FALSE(record.inUse);
}

// A reply the service accepted without a menu goes on with the menu file's; where that file
// cannot give one, the login is refused with the reason, never with the service's word of
// success, and the reason is logged with the file.
TEST_F(LoginReplyTest, AcceptedReplyWithoutMenuIsRefusedWhenTheMenuFileFails) {
    // The reply carries the service's word of success and has no "menu" key. A refusal that let
    // this msg through would tell the user that the login worked, which is what the message check
    // in the loop rules out.
    const char* reply = R"({"code": 10000, "msg": "登录成功", "data": {}})";
    const auto menuFile = dir.getChildFile("test.json");
    const auto menuPath = menuFile.getFullPathName().toStdString();
    const auto missing = "登录失败：缺少菜单文件 test.json";
    const auto unreadable = "登录失败：菜单文件 test.json 无法读取";
    const auto noMenu = "登录失败：菜单文件 test.json 中没有菜单";
    // The bytes ff and fe cannot occur in UTF-8, while the JSON around them is well formed, so the
    // encoding alone makes this file unreadable. The array ends with a NUL, which is why it is
    // written with sizeof minus 1.
    static const char notUtf8[] = "{\"menu\": \"\xff\xfe\"}";
    // (A line that repeats the one before is counted, not written again: no two cases in a row
    // log the same.)
    struct Case {
        const char* what;
        // Puts the case's file in place once the one before is gone. An ASSERT inside such a
        // lambda leaves the lambda and not the test, so a layout that failed is reported and the
        // loop still goes on to its read.
        std::function<void()> layOut;
        const char* message;
        const char* logged;
    };
    // Keep the order in mind when adding a case. The last three all log "is not read: ", so their
    // lines have to differ in the reason after the colon; two equal lines in a row would be
    // counted as one and the size check below would fail.
    const Case cases[] = {
        {"missing", [] {}, missing, "is missing"},
        {"no menu in it", [&] { writeFile("test.json", "{}"); }, noMenu, "holds none (a list or an object)"},
        {"not JSON", [&] { writeFile("test.json", "not json"); }, unreadable, "is not read: "},
        {"a link to nothing", [&] { ASSERT_TRUE(juce::File(dir.getChildFile("gone")).createSymbolicLink(menuFile, true)); },
         missing, "is missing"},
        {"empty", [&] { writeFile("test.json", ""); }, unreadable, "is not read: "},
        {"a menu that is a number", [&] { writeFile("test.json", R"({"menu": 5})"); }, noMenu,
         "holds none (a list or an object)"},
        {"not UTF-8", [&] { ASSERT_TRUE(menuFile.replaceWithData(notUtf8, sizeof notUtf8 - 1)); }, unreadable,
         "is not read: "},
        {"a folder", [&] { ASSERT_TRUE(menuFile.createDirectory()); }, unreadable, "is not read: "},
        {"a FIFO", [&] { ASSERT_TRUE(fifo_in_place::make(menuPath)); }, unreadable, "is not read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a file, a link or a folder at this path. Each layout
        // expects nothing there, and the first one, which lays out nothing, relies on this
        // deletion to be a missing file.
        menuFile.deleteRecursively();
        c.layOut();
        // The lines of earlier cases stay in the log, so the count before the read is also the
        // index of the line this case adds: with 2 lines before, the size must become 3 and the
        // new line is logged[2].
        const auto before = loggedLines("login refused").size();
        // Opening a FIFO for reading normally blocks until a writer opens the other end, which
        // would hang the test in the last case. Every case goes through the same helper, so the
        // loop needs no special branch.
        const auto reading = fifo_in_place::readWithoutWaiting(menuPath, [&] { return read(reply, 10004); });
        EXPECT_FALSE(reading.accepted);
        EXPECT_EQ(reading.message, utf8(c.message));
        EXPECT_TRUE(reading.menu.isVoid());
        const auto logged = loggedLines("login refused");
        ASSERT_EQ(logged.size(), before + 1);
        // The log gives the full path and the precise reason, while the message for the user names
        // just test.json and one of three general reasons.
        EXPECT_TRUE(logged[before].contains("the reply carries no menu and the menu file " + menuFile.getFullPathName() +
                                            " " + c.logged))
            << logged[before];
    }
    // The last case leaves a FIFO behind. It has to go before the plain reads below, which do not
    // use the helper, and before writeFile puts an ordinary file at the same path.
    menuFile.deleteRecursively();

    // A reply the service refused keeps its own word, whatever the menu file.
    const auto refused = read(R"({"code": 40003, "msg": "账号或密码错误", "data": {}})");
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.message, utf8("账号或密码错误"));

    // The same reply that was refused nine times is accepted once the file gives a menu, and the
    // service's own msg comes back with it. The id 9 is found in the file alone, so it shows where
    // the menu came from.
    writeFile("test.json", R"({"menu": [{"menu_id": 9, "menu_name": "文件"}]})");
    const auto reading = read(reply);
    EXPECT_TRUE(reading.accepted);
    EXPECT_EQ(reading.message, utf8("登录成功"));
    EXPECT_EQ(static_cast<int>(reading.menu[0].getProperty("menu_id", 0)), 9);
}

TEST_F(LoginReplyTest, RepliesThatCannotBeReadOrAreRefused) {
    struct Case {
        const char* reply;
        const char* message;
    };
    // An empty reply is refused with an empty message, unlike text that fails to parse. An array
    // and a bare number are valid JSON but no object, so they count as unreadable. The last reply
    // has a menu and is still refused, because the code decides.
    const Case cases[] = {
        {"", ""},
        {"not json", "数据解析失败！"},
        {"[1, 2]", "数据解析失败！"},
        {"42", "数据解析失败！"},
        {R"({"code": 40003, "msg": "账号或密码错误", "menu": []})", "账号或密码错误"},
    };
    for (const auto& c : cases) {
        const auto reading = read(c.reply);
        EXPECT_FALSE(reading.accepted) << c.reply;
        EXPECT_EQ(reading.message, utf8(c.message)) << c.reply;
    }
}

// The service sends numbers now as JSON numbers, now as their digits: a reply is read whichever
// form its fields came in, and texts given as numbers are those numbers' texts.
TEST_F(LoginReplyTest, NumbersGivenAsTheirDigitsAndTextsGivenAsNumbersAreRead) {
    struct Case {
        const char* reply;
        const char* id;
        bool inUse;
        bool charged;
        const char* loginTime;
    };
    // The code 10000.0 equals 10000 and passes. Flags are true for true and for numbers other than
    // zero, "2" included, and false for "0", an empty text or an absent field. The id 2147483647
    // is the largest 32-bit signed value, and a menu may be an object as well as an array.
    const Case cases[] = {
        {R"({"code":"10000","msg":"ok","menu":[],"data":{"userid":"123456","is_login":"1","is_charge":"0"}})",
         "123456", true, false, ""},
        {R"({"code":10000.0,"menu":[],"data":{"userid":77,"is_login":0,"is_charge":true,"login_time":20240520}})",
         "77", false, true, "20240520"},
        {R"({"code":10000,"menu":[],"data":{"userid":"-1","is_login":"","is_charge":"2"}})", "-1", false, true, ""},
        {R"({"code":"10000","menu":{"menu_id":1,"menu_name":"文件"},"data":{"userid":"2147483647","is_login":2}})",
         "2147483647", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Absent fields may leave the record as it was, as the nickname does, so each reply starts
        // from a fresh one. Otherwise the login_time "20240520" of the second reply could pass
        // into the third, which has none.
        record = UserRecord();
        const auto reading = read(c.reply);
        EXPECT_TRUE(reading.accepted);
        EXPECT_EQ(record.id, c.id);
        EXPECT_EQ(record.inUse, c.inUse);
        EXPECT_EQ(record.is_charge, c.charged);
        EXPECT_EQ(record.login_time, c.loginTime);
        EXPECT_FALSE(reading.menu.isVoid());
    }
    EXPECT_TRUE(loggedLines("refused").isEmpty());
}

// What cannot be read as the field is read is no login, whatever its code: refused as a reply
// that cannot be read, the records as they were, and the field that could not be read logged.
TEST_F(LoginReplyTest, AFieldThatCannotBeReadRefusesTheReplyAndIsLogged) {
    struct Case {
        const char* reply;
        const char* field;  // as the log names it
    };
    // The first reply has two bad fields, and the log names data, not s_token. "1e4" is refused
    // although it equals 10000 as a number, since a text must be plain digits with an optional
    // minus; " 1" fails for its space. The userids 2147483648 and -2147483649 lie one step outside
    // the 32-bit signed range.
    const Case cases[] = {
        {R"({"code":"10000","token":12345,"s_token":{"a":1},"data":"oops","menu":[]})", "data"},
        {R"({"code":10000,"data":[],"menu":[]})", "data"},
        {R"({"code":"10000abc","menu":[]})", "code"},
        {R"({"code":"1e4","menu":[]})", "code"},
        {R"({"code":10000.5,"menu":[]})", "code"},
        {R"({"code":{},"menu":[]})", "code"},
        {R"({"code":10000,"msg":{"text":"ok"},"menu":[]})", "msg"},
        {R"({"code":10000,"token":{"a":1},"menu":[]})", "token"},
        {R"({"code":10000,"s_token":["GS"],"menu":[]})", "s_token"},
        {R"({"code":10000,"menu":"oops"})", "menu"},
        {R"({"code":10000,"menu":7})", "menu"},
        {R"({"code":10000,"menu":[],"data":{"userid":"12a"}})", "data.userid"},
        {R"({"code":10000,"menu":[],"data":{"userid":"99999999999"}})", "data.userid"},
        {R"({"code":10000,"menu":[],"data":{"userid":2147483648}})", "data.userid"},
        {R"({"code":10000,"menu":[],"data":{"userid":"2147483648"}})", "data.userid"},
        {R"({"code":10000,"menu":[],"data":{"userid":"-2147483649"}})", "data.userid"},
        {R"({"code":10000,"menu":[],"data":{"is_login":[1]}})", "data.is_login"},
        {R"({"code":10000,"menu":[],"data":{"is_charge":" 1"}})", "data.is_charge"},
        {R"({"code":10000,"menu":[],"data":{"nickname":{}}})", "data.nickname"},
        {R"({"code":10000,"menu":[],"data":{"token":{}}})", "data.token"},
        {R"([{"code":10000}])", "the reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        record = UserRecord();
        record.nickName = "kept";
        guest = UserRecord();
        const auto before = loggedLines("refused").size();
        // The guest's request id is used because its tokens would go to both record and guest. The
        // first case has a readable token, 12345, beside its bad data: that neither of them
        // receives it shows that nothing is stored from a reply that is refused.
        const auto reading = read(c.reply, CHttpInterface::guestLogin);
        EXPECT_FALSE(reading.accepted);
        EXPECT_EQ(reading.message, utf8("数据解析失败！"));
        EXPECT_EQ(record.token, "");
        EXPECT_EQ(record.nickName, "kept");
        EXPECT_EQ(guest.token, "");
        const auto logged = loggedLines("refused");
        ASSERT_EQ(logged.size(), before + 1) << "one line for the reply";
        EXPECT_TRUE(logged[before].contains("account reply 10004 refused: " + juce::String(c.field) + " is "))
            << logged[before];
    }
    // Null stands for a field left out.
    EXPECT_TRUE(read(R"({"code":10000,"token":"GT","s_token":null,"data":null,"menu":[]})", 10004).accepted);
}

// A text that is no JSON, or too large to be read, is refused with the reason in the log.
TEST_F(LoginReplyTest, AReplyThatIsNoJsonOrTooLargeIsLoggedWithTheReason) {
    // 4 << 20 is 4194304 characters, four times the limit of 1048576 bytes. With the 23 characters
    // around them the text has 4194327 bytes. It is otherwise a valid reply with the accepting
    // code, so size is the one ground for refusal.
    const juce::String large = "{\"code\":10000,\"msg\":\"" + juce::String::repeatedString("x", 4 << 20) + "\"}";
    struct Case {
        juce::String reply;
        juce::String reason;
    };
    // The hundred brackets are also never closed, yet the expected reason is the depth: the limit
    // of 64 is met before the end of the text is.
    const Case cases[] = {
        {"not json", "refused: not valid JSON"},
        {large, "refused: JSON text of " + juce::String(large.getNumBytesAsUTF8()) +
                    " bytes is larger than the 1048576 bytes allowed"},
        {juce::String::repeatedString("[", 100), "refused: JSON nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto reading = login_reply::read(10003, c.reply, record, guest, dir.getChildFile("test.json"));
        EXPECT_FALSE(reading.accepted);
        EXPECT_EQ(reading.message, utf8("数据解析失败！"));
        EXPECT_EQ(loggedLines("account reply 10003 " + c.reason).size(), 1);
    }
}

TEST_F(LoginReplyTest, AGuestsTokensGoToTheGuestAndStayWithTheRecord) {
    for (const int id : {10004, 10002}) {
        record = UserRecord();
        guest = UserRecord();
        const auto reading = read(R"({"code": 10000, "token": "GT", "s_token": "GS", "menu": [],
                                      "data": {"userid": 0, "nickname": "游客"}})", id);
        EXPECT_TRUE(reading.accepted);
        EXPECT_EQ(guest.token, "GT") << id;
        EXPECT_EQ(guest.s_token, "GS") << id;
        // The record becomes the guest record when the login completes: it keeps them.
        EXPECT_EQ(record.token, "GT") << id;
        EXPECT_EQ(record.s_token, "GS") << id;
    }
}

TEST(LoginMenuFile, EveryEntryOfTheShippedMenuNamesAPageThatShips) {
    const juce::File data(QV_SOURCE_DIR "/data");
    // A file that did not load or has no "menu" gives something other than an array, and the
    // ASSERT ends the test there. check needs that, because getArray returns null for a var that
    // is no array.
    const auto menu = account_json::parse(data.getChildFile("test.json").loadFileAsString()).getProperty("menu", {});
    ASSERT_TRUE(menu.isArray());
    int pages = 0;
    // A std::function is used so that the lambda can call itself through the captured reference.
    // Entries without a page_name are not counted but their children are still walked, and the
    // descent ends where "child" is no array.
    std::function<void(const juce::var&)> check = [&](const juce::var& items) {
        for (const auto& item : *items.getArray()) {
            const auto page = item.getProperty("page_name", {}).toString();
            if (page.isNotEmpty()) {
                ++pages;
                EXPECT_TRUE(data.getChildFile("Page").getChildFile(page).existsAsFile()) << page;
            }
            if (item.getProperty("child", {}).isArray())
                check(item.getProperty("child", {}));
        }
    };
    check(menu);
    // Without a lower bound the test would pass on an empty menu, or when the key "page_name" no
    // longer matched and no page was checked.
    EXPECT_GT(pages, 10);
}

}  // namespace
