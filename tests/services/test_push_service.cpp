// The push-server stand-in, exercised over real WebSocket and HTTP connections on loopback.
#include <gtest/gtest.h>

#include "PushServer.h"
#include "SubscriberQuery.h"
#include "raw_http.h"

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qvpush::PushServer;
using qvpush::PushServerOptions;
using qvpush::QueryCheck;
using ws_client = websocketpp::client<websocketpp::config::asio_client>;

constexpr auto kWait = 10s;  // upper bound of every wait

// One subscriber: connects to a resource and records the handshake outcome and every text.
class Subscriber {
public:
    // The handlers are set before connect so that no outcome can be missed, and the thread starts
    // last: run() returns as soon as it has no work, and connect is what queues the first.
    Subscriber(std::uint16_t port, const std::string& resource) {
        client_.clear_access_channels(websocketpp::log::alevel::all);
        client_.clear_error_channels(websocketpp::log::elevel::all);
        client_.init_asio();
        websocketpp::lib::error_code ec;
        auto con = client_.get_connection("ws://127.0.0.1:" + std::to_string(port) + resource, ec);
        if (ec) throw std::runtime_error(ec.message());
        con->set_open_handler([this](websocketpp::connection_hdl) { settle(101); });
        // A refused handshake ends here, and the connection still holds the server's response,
        // from which the HTTP status is taken.
        con->set_fail_handler([this](websocketpp::connection_hdl hdl) {
            settle(client_.get_con_from_hdl(hdl)->get_response_code());
        });
        con->set_message_handler([this](websocketpp::connection_hdl, ws_client::message_ptr msg) {
            // Handlers run on the client's thread while the test reads from its own, so both sides
            // take the mutex.
            std::lock_guard<std::mutex> lock(mutex_);
            texts_.push_back(msg->get_payload());
            changed_.notify_all();
        });
        hdl_ = con->get_handle();
        client_.connect(con);
        thread_ = std::thread([this] { client_.run(); });
    }
    // A clean close lets run() return once the connection has ended. If the connection cannot be
    // closed, for example because the handshake was refused, ec is set and stop() makes run()
    // return instead. The join has to finish before the members go, since the handlers use them.
    ~Subscriber() {
        websocketpp::lib::error_code ec;
        client_.close(hdl_, websocketpp::close::status::normal, "", ec);
        if (ec) client_.stop();
        thread_.join();
    }
    // 101 when the subscription was accepted, else the HTTP status of the refusal.
    int outcome() {
        std::unique_lock<std::mutex> lock(mutex_);
        // If neither handler has run when the wait expires, the result is 0, which matches no
        // status the tests expect.
        changed_.wait_for(lock, kWait, [&] { return outcome_ != 0; });
        return outcome_;
    }
    bool waitForTexts(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Gives the predicate's value when time runs out, so false means that fewer than count
        // texts came.
        return changed_.wait_for(lock, kWait, [&] { return texts_.size() >= count; });
    }
    std::vector<std::string> texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

private:
    void settle(int outcome) {
        std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = outcome;
        changed_.notify_all();
    }

    ws_client client_;
    websocketpp::connection_hdl hdl_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // 0 means that the handshake is still undecided.
    int outcome_ = 0;
    std::vector<std::string> texts_;
};

// Polls for server state that signals no change. The predicate is tried before the deadline is
// looked at, so it runs at least once.
bool eventually(const std::function<bool()>& predicate) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(PushService, HandshakeChecksPathAndTheThreeKeys) {
    PushServerOptions options;
    // The ampersand makes escaping matter: t%261 decodes to the required token, while a raw t&1 is
    // split at the ampersand, leaves the token as t and is refused with 401.
    options.requiredToken = "t&1";
    PushServer server(options);
    struct Case {
        std::string resource;
        int outcome;
    };
    // A missing or empty key and a broken escape give 400, a wrong token 401 and another path 404.
    // The order of the keys does not matter.
    const std::vector<Case> cases = {
        {"/tuisong?catid=68&s_token=s&token=t%261", 101},
        {"/tuisong?token=t%261&catid=6+8&s_token=a%20b", 101},
        {"/tuisong?catid=68&s_token=s&token=t&1", 401},
        {"/tuisong?catid=68&s_token=s&token=other", 401},
        {"/tuisong?catid=68&s_token=s", 400},
        {"/tuisong?catid=&s_token=s&token=t%261", 400},
        {"/tuisong?catid=68&s_token=s&token=t%2", 400},
        {"/tuisong", 400},
        {"/ws?catid=68&s_token=s&token=t%261", 404},
        {"/tuisong/x?catid=68&s_token=s&token=t%261", 404},
    };
    for (const auto& c : cases) {
        Subscriber subscriber(server.port(), c.resource);
        EXPECT_EQ(subscriber.outcome(), c.outcome) << c.resource;
    }
    // A 101 does not show how the values were decoded, so the parser is called directly: the plus
    // in 6+8 becomes a space.
    EXPECT_EQ(qvpush::checkSubscriberResource("/tuisong?catid=6+8&s_token=a%20b&token=t", "", "").query.catId, "6 8");
}

TEST(PushService, PostToPushReachesEverySubscriberExactly) {
    PushServer server(PushServerOptions{});
    Subscriber first(server.port(), "/tuisong?catid=68&s_token=s&token=t");
    Subscriber second(server.port(), "/tuisong?catid=69&s_token=s&token=t");
    ASSERT_EQ(first.outcome(), 101);
    ASSERT_EQ(second.outcome(), 101);
    // A client can see its 101 before the server lists it as a subscriber. Pushing before both are
    // listed could reach fewer than two. The categories are sorted because their order is not part
    // of the check.
    ASSERT_TRUE(eventually([&] {
        auto categories = server.subscriberCategories();
        std::sort(categories.begin(), categories.end());
        return categories == std::vector<std::string>{"68", "69"};
    }));

    // The non-ASCII bytes, escaped quotes and raw ampersand would show any decoding or re-encoding
    // on the way, as the texts must equal this string exactly.
    const std::string notice = "{\"type\":2,\"title\":\"\xE9\x80\x9A\xE7\x9F\xA5\",\"page_html\":\"<p>a&b</p>\"}";
    const qvtest::RawAnswer answer = qvtest::rawHttp(server.port(), qvtest::formPost("/push", notice));
    EXPECT_EQ(answer.status, 200);
    // Both count although their catid values differ, 68 and 69: a push is not filtered by
    // category.
    EXPECT_EQ(answer.body, R"({"delivered":2})");
    ASSERT_TRUE(first.waitForTexts(1));
    ASSERT_TRUE(second.waitForTexts(1));
    EXPECT_EQ(first.texts(), std::vector<std::string>{notice});
    EXPECT_EQ(second.texts(), std::vector<std::string>{notice});
}

TEST(PushService, ControlRequestsOtherThanAPostToPushAreRefused) {
    PushServerOptions options;
    // The last row posts 2048 bytes, twice this bound.
    options.maxPushBytes = 1024;
    PushServer server(options);
    struct Case {
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"GET /push HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 405},
        {qvtest::formPost("/other", "x"), 404},
        {qvtest::formPost("/push", std::string(2048, 'x')), 413},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qvtest::rawHttp(server.port(), c.request).status, c.status) << c.request.substr(0, 20);
    }
}

TEST(PushService, DemoModePushesNoticesTheClientUnderstands) {
    PushServerOptions options;
    // Short, so that the two notices awaited below arrive quickly.
    options.demoInterval = 50ms;
    PushServer server(options);
    Subscriber subscriber(server.port(), "/tuisong?catid=68&s_token=s&token=t");
    ASSERT_EQ(subscriber.outcome(), 101);
    ASSERT_TRUE(subscriber.waitForTexts(2));
    const auto texts = subscriber.texts();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    for (const auto& text : texts) EXPECT_EQ(text.rfind("{\"type\":", 0), 0u) << text;
}

TEST(PushService, StopClosesSubscribersAndRefusesNewOnes) {
    auto server = std::make_unique<PushServer>(PushServerOptions{});
    // Read while the server runs, for the request made after the stop.
    const std::uint16_t port = server->port();
    Subscriber subscriber(port, "/tuisong?catid=68&s_token=s&token=t");
    ASSERT_EQ(subscriber.outcome(), 101);
    server->stop();
    // The return value counts the subscribers reached, and none are left after stop().
    EXPECT_EQ(server->broadcast("late"), 0);
    // Status 0 stands for no HTTP answer at all, as opposed to a refusal with a status.
    EXPECT_EQ(qvtest::rawHttp(port, qvtest::formPost("/push", "x"), 2s).status, 0);
}

TEST(PushService, OnlyLoopbackHostsAreServed) {
    PushServerOptions options;
    options.host = "0.0.0.0";
    EXPECT_THROW(PushServer server(options), std::runtime_error);
}

}  // namespace
