// The account service client against the local service: what goes over the wire, what comes
// back to the listener, failures and their log lines, and replies that must not arrive.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "account_test_support.h"

#include "account/service/http_interface.h"
#include "account/service/request_log.h"
#include "account/users/user_mgr.h"
#include "planted_files.h"

namespace {

using namespace account_test;
using namespace std::chrono_literals;

// Sends requests through CHttpInterface and compares three things: the posts the service recorded,
// the replies a listener got, and the lines of the failure log. ReplyRecorder is that listener.
// waitFor blocks the test's thread without running messages and replies still arrive, so they come
// on another thread and the list needs its lock. Several tests keep the client in an inner block,
// because its destruction waits for the exchanges under way and what is read afterwards is final.
// The last tests use RequestLog alone, with a clock they set themselves.
class ReplyRecorder : public CHttpInterface::Listener {
public:
    void onHttpReply(int requestId, const std::string& reply) override {
        std::lock_guard<std::mutex> lock(mutex);
        replies.emplace_back(requestId, reply);
        arrived.notify_all();
    }
    // Waits until count replies came, for at most the limit; the replies so far.
    std::vector<std::pair<int, std::string>> waitFor(size_t count, std::chrono::milliseconds limit = 5s) {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition looks at the list itself, so replies that came before the call count too
        // and a spurious wake-up changes nothing. After the limit it simply goes on, which is why
        // callers check the size before they read an entry.
        arrived.wait_for(lock, limit, [&] { return replies.size() >= count; });
        // The copy is made while the lock is held, so the caller can read it while further replies
        // arrive.
        return replies;
    }

private:
    // Guards replies, for the delivering thread as well as for the waiting one.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<int, std::string>> replies;
};

// The login type must fit the request id given to login: the client refuses an account record with
// a guest login's id.
UserRecord account(const char* name, const char* password) {
    UserRecord record;
    record.name = juce::String::fromUTF8(name);
    record.psw = password;
    record.loginType = CUserMgr::account;
    return record;
}

UserRecord guest() {
    UserRecord record;
    record.loginType = CUserMgr::guest;
    return record;
}

// The lines of today's failure log in the current directory.
juce::StringArray failureLogLines() {
    // The text is trimmed at its end because addLines would turn the final line break into an
    // extra empty line, and the tests count lines. A folder that does not exist yet gives an empty
    // list.
    juce::StringArray lines;
    for (const auto& file : juce::File::getCurrentWorkingDirectory().getChildFile("log").findChildFiles(
             juce::File::findFiles, false, "*.txt"))
        lines.addLines(file.loadFileAsString().trimEnd());
    return lines;
}

using HttpInterfaceTest = AccountTest;

TEST_F(HttpInterfaceTest, EachRequestSendsItsPathAndBodyWithEveryValueEncoded) {
    // Goes into the expected bodies unencoded: it consists of hex digits and hyphens, which form
    // encoding leaves alone.
    const std::string device = CUserMgr::getInstance()->getDeviceId();
    struct Case {
        const char* name;
        std::function<bool(CHttpInterface&)> send;
        const char* path;
        std::string body;
        int replyId;
    };
    // The values contain the characters that structure a form: & becomes %26, = becomes %3D, +
    // becomes %2B, a space becomes + and 中 becomes its three UTF-8 bytes %E4%B8%AD. Sent raw, the
    // password a&catid=1 would end at the a and bring in a field of its own. Logins with 10003 and
    // 10001 differ in their path and in calling the name phone or username.
    const Case cases[] = {
        {"phone code", [](auto& c) { return c.sendPhoneCode("138&00=1+2"); }, "/api/softqvsv/send_code",
         "phone=138%2600%3D1%2B2", 10010},
        {"mobile code", [](auto& c) { return c.sendMobileCode("中文 x"); }, "/user/index/send_code",
         "mobile=%E4%B8%AD%E6%96%87+x&end_time=5", 10009},
        {"register", [](auto& c) { return c.registerUser({"qv用户&", "p=1+2"}); }, "/user/index/add",
         "username=qv%E7%94%A8%E6%88%B7%26&password=p%3D1%2B2&catid=68", 10007},
        {"edit password", [](auto& c) { return c.editPassword({"13800138000", "a&catid=1"}); }, "/user/index/edit_pw",
         "username=13800138000&password=a%26catid%3D1", 10008},
        {"account login", [](auto& c) { return c.login(10003, account("13800138000", "x&password=y")); },
         "/api/softqvsv/login", "phone=13800138000&password=x%26password%3Dy&catid=68&device_id=" + device, 10003},
        {"second line login", [](auto& c) { return c.login(10001, account("qv名", "a+b")); }, "/api/softclient/login",
         "username=qv%E5%90%8D&password=a%2Bb&catid=68&device_id=" + device, 10001},
        {"guest login", [](auto& c) { return c.login(10004, guest()); }, "/api/softqvsv/no_login", "catid=68", 10004},
        {"second line guest", [](auto& c) { return c.login(10002, guest()); }, "/api/softclient/no_login", "catid=68",
         10002},
    };
    for (const auto& c : cases) {
        clearPosts();
        ReplyRecorder replies;
        {
            // The client ends with the block, so its exchange is over before the posts are
            // counted.
            CHttpInterface client;
            client.setListener(&replies);
            ASSERT_TRUE(c.send(client)) << c.name;
            const auto got = replies.waitFor(1);
            ASSERT_EQ(got.size(), 1u) << c.name;
            EXPECT_EQ(got[0].first, c.replyId) << c.name;
            EXPECT_EQ(got[0].second.front(), '{') << c.name;
        }
        const auto sent = posts();
        // Fatal, since sent[0] is read next; a request sent twice fails here as well.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].path, c.path) << c.name;
        EXPECT_EQ(sent[0].body, c.body) << c.name;
    }
}

TEST_F(HttpInterfaceTest, ADeviceIdOfSixUpperCaseHexBytes) {
    const auto id = juce::String(CUserMgr::getInstance()->getDeviceId());
    // Six bytes of two digits and five hyphens between them: 6 * 2 + 5 = 17.
    ASSERT_EQ(id.length(), 17);
    // The hyphens stand at 2, 5, 8, 11 and 14, the positions that leave 2 when divided by 3.
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(i % 3 == 2 ? id[i] == '-' : juce::String("0123456789ABCDEF").containsChar(id[i])) << id;
}

TEST_F(HttpInterfaceTest, RequestsMissingWhatTheyNeedAreNotSent) {
    CHttpInterface client;
    // Left as constructed, to try a record that is neither an account's nor a guest's.
    UserRecord nobody;
    EXPECT_FALSE(client.sendPhoneCode(""));
    EXPECT_FALSE(client.sendMobileCode(""));
    EXPECT_FALSE(client.registerUser({"13800138000", ""}));
    EXPECT_FALSE(client.editPassword({"", "abc123"}));
    EXPECT_FALSE(client.login(10003, guest())) << "a guest record with an account login's id";
    EXPECT_FALSE(client.login(10004, account("13800138000", "p"))) << "an account record with a guest login's id";
    // 10005 is the id under which a logout's answer arrives; login does not take it even with a
    // complete account record.
    EXPECT_FALSE(client.login(10005, account("13800138000", "p")));
    EXPECT_FALSE(client.login(10003, nobody)) << "loginType 0";
    // A request sent in spite of the false would need a moment to reach the service, so the empty
    // list is checked only after a pause.
    runMessages(100);
    EXPECT_TRUE(posts().empty());
}

TEST_F(HttpInterfaceTest, AFailureReachesTheListenerAndTheLogOnceEach) {
    struct Case {
        const char* controls;
        const char* logged;
    };
    // A redirect is a failure like a server error: any status named here other than 200 is logged
    // with its number. The stalled request has no status and ends by the time-out.
    const Case cases[] = {
        {"status=503", "Response returned with status code != 200 statuc_code:503"},
        {"status=302", "Response returned with status code != 200 statuc_code:302"},
        {"stall=1", "-4:Request timed out"},
    };
    for (const auto& c : cases) {
        control(std::string("reset=1&") + c.controls);
        // The cases share one log, so a case looks only at what it adds. The old count is also the
        // index of the first new line.
        const int linesBefore = failureLogLines().size();
        ReplyRecorder replies;
        {
            CHttpInterface client;
            client.setListener(&replies);
            ASSERT_TRUE(client.login(10003, account("13800138000", "secret-password")));
            replies.waitFor(1);
        }
        // Asks for a second reply that must not come, and so waits the full 200 ms before it
        // returns the single one.
        const auto got = replies.waitFor(2, 200ms);
        ASSERT_EQ(got.size(), 1u) << c.controls;
        EXPECT_EQ(got[0].first, 10011) << c.controls;
        EXPECT_EQ(got[0].second, "网络请求失败！") << c.controls;
        const auto lines = failureLogLines();
        ASSERT_EQ(lines.size(), linesBefore + 1) << c.controls;
        // Only the end is compared, because the line begins with the time of writing.
        EXPECT_TRUE(lines[linesBefore].endsWith(c.logged)) << lines[linesBefore];
        EXPECT_FALSE(lines[linesBefore].contains("secret")) << lines[linesBefore];
    }
}

TEST_F(HttpInterfaceTest, NoServiceAtAllIsANetworkFailure) {
    ReplyRecorder replies;
    {
        // Port 1 of the local machine, where no service is expected to listen, so the connection
        // itself fails.
        CHttpInterface client({"127.0.0.1", "1", 2000ms});
        client.setListener(&replies);
        ASSERT_TRUE(client.sendPhoneCode("13800138000"));
        replies.waitFor(1);
    }
    // The client is gone and can deliver nothing more; a limit of zero just reads what has
    // arrived.
    const auto got = replies.waitFor(1, 0ms);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 10011);
    // The same -4 as for a time-out. If nothing was logged, the index gives an empty string and
    // the check fails without a crash.
    EXPECT_TRUE(failureLogLines()[0].contains("-4:")) << failureLogLines()[0];
}

// The logout's end is delivered either way, so that its owner knows when it may go on.
TEST_F(HttpInterfaceTest, ALogoutDeliversItsAnswerOrItsFailure) {
    ReplyRecorder replies;
    {
        CHttpInterface client;
        client.setListener(&replies);
        ASSERT_TRUE(client.logout(account("13800138000", "p")));
        const auto got = replies.waitFor(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, 10005);
    }
    EXPECT_EQ(posts().size(), 1u);

    control("stall=1");
    auto endpoint = CHttpInterface::Endpoint::fromSettings();
    // The stalled service does not answer, so this limit decides how long the second half of the
    // test takes.
    endpoint.timeout = 300ms;
    ReplyRecorder failures;
    CHttpInterface client(endpoint);
    client.setListener(&failures);
    ASSERT_TRUE(client.logout(account("13800138000", "p")));
    const auto got = failures.waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    // A failed logout arrives under the common failure id 10011, not under its own 10005, so an
    // owner waiting for the end has to accept both.
    EXPECT_EQ(got[0].first, 10011);
}

TEST_F(HttpInterfaceTest, RepliesOfAnAbandonedClientReachNobody) {
    control("delay=300");
    ReplyRecorder replies;
    // Taken before the client exists, so that the time spent in its destructor is included.
    const auto started = std::chrono::steady_clock::now();
    {
        CHttpInterface client;
        client.setListener(&replies);
        ASSERT_TRUE(client.sendPhoneCode("13800138000"));
        ASSERT_TRUE(client.login(10004, guest()));
    }
    // The destructor waited for both exchanges, and neither reply was delivered.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_EQ(posts().size(), 2u);
    // Gives a late delivery 200 ms to show up after the client's end.
    EXPECT_TRUE(replies.waitFor(1, 200ms).empty());

    // Cleared by its owner: the same.
    CHttpInterface client;
    client.setListener(&replies);
    ASSERT_TRUE(client.sendPhoneCode("13800138000"));
    // Cleared while the service still holds the answer back for 300 ms, so the reply finds no
    // listener when it comes.
    client.setListener(nullptr);
    // Twice the delay, so a reply that was still delivered would be seen.
    EXPECT_TRUE(replies.waitFor(1, 600ms).empty());
}

// The program's end cancels the requests under way: a stalled service (which holds the connection
// for a minute) neither holds the clients' destruction until the time-out (an hour here) nor
// keeps its answer from counting as a network failure; requests after it go out as usual.
TEST_F(HttpInterfaceTest, CancelAllEndsTheRequestsUnderWayOnly) {
    control("stall=1");
    auto endpoint = CHttpInterface::Endpoint::fromSettings();
    // So long that only the cancellation can end the requests within the test.
    endpoint.timeout = 1h;
    ReplyRecorder replies;
    {
        CHttpInterface login(endpoint);
        CHttpInterface logout(endpoint);
        // Only the login gets a listener. The logout's failure therefore shows in the log alone:
        // one reply, but two lines.
        login.setListener(&replies);
        ASSERT_TRUE(login.login(10003, account("13800138000", "p")));
        logout.logout(account("13800138000", "p"));
        // Both are with the service, which holds them.
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        // The cancellation ends only what is already under way. A request still to be sent would
        // escape it and then hold its client for the hour, so both have to be at the service
        // first.
        while (posts().size() < 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(posts().size(), 2u);
        CHttpInterface::cancelAll();
        const auto got = replies.waitFor(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, 10011);
    }
    const auto lines = failureLogLines();
    ASSERT_EQ(lines.size(), 2);
    for (const auto& line : lines)
        EXPECT_TRUE(line.endsWith("-4:Request cancelled")) << line;

    // Lifts the stall. The new client keeps the endpoint with the hour, so only a real answer can
    // end its request in time.
    control("reset=1");
    CHttpInterface client(endpoint);
    ReplyRecorder later;
    client.setListener(&later);
    ASSERT_TRUE(client.login(10004, guest()));
    const auto got = later.waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 10004);
}

TEST_F(HttpInterfaceTest, TwoRequestsInARowBothDeliver) {
    ReplyRecorder replies;
    CHttpInterface client;
    client.setListener(&replies);
    ASSERT_TRUE(client.sendPhoneCode("13800138000"));
    ASSERT_TRUE(client.login(10004, guest()));
    const auto got = replies.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    // The two exchanges may end in either order, so the ids are compared as a set.
    std::set<int> ids{got[0].first, got[1].first};
    EXPECT_EQ(ids, (std::set<int>{10010, 10004}));
}

// ---- the failure log ---------------------------------------------------------------------------

// 5 January 2024 at the local time given.
std::time_t onTheFifthOfJanuary(int hour, int minute, int second) {
    // Starts with all fields zero. tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean
    // January 2024; -1 leaves it to mktime to find out whether summer time applies.
    std::tm day{};
    day.tm_year = 2024 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 5;
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_sec = second;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

TEST_F(HttpInterfaceTest, TheFailureLogStartsANewFileEachDayAndStopsAFullOne) {
    std::time_t now = onTheFifthOfJanuary(23, 59, 58);
    const auto folder = dir.getChildFile("records");
    // The clock reads the variable by reference, so adding to now moves the log's time without any
    // waiting.
    RequestLog log(folder, [&] { return now; });
    log.write("-4:first");
    now += 1;
    log.write("-3:second");
    // 23:59:59 plus 2 seconds is 00:00:01 on the 6th, so the next line belongs in another file.
    // File names carry no leading zeros, 2024-1-6, while the lines do, 01-06.
    now += 2;  // after midnight
    log.write("-2:third");
    EXPECT_EQ(folder.getChildFile("2024-1-5.txt").loadFileAsString(),
              "01-05 23:59:58 -4:first\n01-05 23:59:59 -3:second\n");
    EXPECT_EQ(folder.getChildFile("2024-1-6.txt").loadFileAsString(), "01-06 00:00:01 -2:third\n");

    // A day's file above 10239 KB takes no more lines.
    const auto full = folder.getChildFile("2024-1-7.txt");
    {
        juce::FileOutputStream out(full);
        ASSERT_TRUE(out.openedOk());
        const juce::MemoryBlock block(1024 * 1024, true);
        // Ten blocks make 10240 KB and the rest adds 1 KB: 10241 KB, just above the limit. The
        // stream closes with the block, before the size is read.
        for (int i = 0; i < 10; ++i)
            out.write(block.getData(), block.getSize());
        out.write(block.getData(), 1024);
    }
    // One day on from 00:00:01 on the 6th is the 7th, the day whose file was just filled.
    now += 24 * 3600;
    const auto sizeBefore = full.getSize();
    log.write("-4:lost");
    EXPECT_EQ(full.getSize(), sizeBefore);
}

// A link or FIFO planted at a day's name is replaced by the log's own file: what a link names is
// left as it was, and a FIFO never holds the writer.
TEST_F(HttpInterfaceTest, TheFailureLogReplacesALinkOrFifoPlantedAtItsName) {
    // Fixed, so that the file's name and the line's time are known in advance.
    const std::time_t now = onTheFifthOfJanuary(12, 0, 0);
    int n = 0;
    for (const auto& c : planted_files::kEveryPlanting) {
        SCOPED_TRACE(c.what);
        // A folder of its own for each planting, so that nothing of an earlier case lies at the
        // name.
        const auto folder = dir.getChildFile("planted" + juce::String(n++));
        ASSERT_TRUE(folder.createDirectory().wasOk());
        const std::filesystem::path path = folder.getFullPathName().toStdString();
        RequestLog log(folder, [&] { return now; });
        // The result must be exactly the one new line; leftover content before or after it would
        // fail the comparison.
        EXPECT_EQ(planted_files::writeOverPlanted(c.plant, path / "2024-1-5.txt", path / "elsewhere",
                                                  [&] { log.write("-4:ours"); }),
                  "01-05 12:00:00 -4:ours\n");
    }
}

TEST_F(HttpInterfaceTest, TheFailureLogReplacesALinkOrFifoPlantedAtItsFolder) {
    const std::time_t now = onTheFifthOfJanuary(12, 0, 0);
    int n = 0;
    for (const auto& c : planted_files::kEveryFolderPlanting) {
        SCOPED_TRACE(c.what);
        // The folder is not created here, since its own name is what gets planted. The other place
        // therefore lies beside it and not inside.
        const std::filesystem::path path = dir.getChildFile("planted" + juce::String(n++)).getFullPathName().toStdString();
        RequestLog log(juce::File(path.string()), [&] { return now; });
        planted_files::writeInPlantedFolder(c.plant, path, path.string() + "-elsewhere", [&] { log.write("-4:ours"); });
        // Read through the folder's path after the write, so the line has to be found where the
        // log was told to put it.
        EXPECT_EQ(planted_files::bytesOf(path / "2024-1-5.txt"), "01-05 12:00:00 -4:ours\n");
    }
}

}  // namespace
