// The module's WebSocket client and access token against the local gateway stand-in:
// admission, replies that decode, and what a dropped connection looks like.
#include "net/gateway_token.h"
#include "net/wsclient.h"
#include "response/table_reader.h"

#include "GatewayServer.h"
#include "test_request_support.h"
#include "msg.pb.h"
#include "uaresponse.pb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <list>
#include <mutex>
#include <thread>

namespace qvdata {
namespace {

using namespace std::chrono_literals;

// Runs the module's client over real loopback sockets against an in-process gateway built from the
// same credentials, so a token signed here is one that gateway can check. A test starts a
// LocalGateway, connects through an endpoint with the token in the URI's query, and then blocks on
// an Events object until a callback has brought about the state it waits for. Events is the
// meeting point: callbacks change it under its lock and the test's thread waits on it. Its
// callbacks hold its address, so it has to outlive the endpoint.
const GatewayCredentials kCredentials = qvtest::testCredentials();

// The stand-in gateway on a free loopback port, served by its own thread.
class LocalGateway {
public:
    LocalGateway()
        : server_(qvgateway::AccessToken(kCredentials.clientId, kCredentials.appId, kCredentials.signingKey),
                  market_, qvmarket::MarketClock::realTime(), options()) {
        // Listening comes before the thread starts, so once the constructor returns, address() can
        // already name the port the system picked in place of 0.
        server_.listen("127.0.0.1", 0);
        thread_ = std::thread([this] { server_.run(); });
    }
    ~LocalGateway() {
        // The order matters: join() waits for run() to return, and destroying a thread that is
        // still joinable would terminate the program.
        server_.stop();
        thread_.join();
    }
    std::string address(const std::string& token) {
        return "ws://127.0.0.1:" + std::to_string(server_.port()) + "/ws?token=" + token;
    }

private:
    static qvgateway::GatewayServer::Options options() {
        qvgateway::GatewayServer::Options o;
        o.testControls = true;
        o.pollMs = 100;
        return o;
    }

    // Declared before server_ because members are built in declaration order and the server's
    // constructor is handed this market.
    qvmarket::Market market_{20240101};
    qvgateway::GatewayServer server_;
    std::thread thread_;
};

// What one connection's callbacks saw.
struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> messages;
    int opened = 0, failed = 0, closed = 0;

    // Returns the predicate's last result, so false means ten seconds passed without it holding.
    // The predicate is tested before the first sleep, so an event that came earlier is not missed.
    // It runs with the mutex held and must not lock it again.
    template <typename Pred>
    bool waitFor(Pred pred) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return pred(*this); });
    }

    // Returns the endpoint's id for the connection. The handlers go in as message, failure, close,
    // open; the last three have the same shape, so swapping them would compile and count the wrong
    // event.
    int connect(websocket_endpoint& endpoint, const std::string& uri) {
        return endpoint.connect(
            uri,
            [this](const std::string& m) { note([&] { messages.push_back(m); }); },
            [this] { note([&] { ++failed; }); }, [this] { note([&] { ++closed; }); },
            [this] { note([&] { ++opened; }); });
    }

private:
    template <typename F>
    void note(F f) {
        // Changing the state under the lock keeps a notification from falling between a waiter's
        // test of its predicate and its going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        f();
        changed.notify_all();
    }
};

std::string tokenNow(const GatewayCredentials& credentials) {
    char buffer[kTokenBufferSize];
    return hmacSha1Token(buffer, credentials, static_cast<std::uint64_t>(std::time(nullptr)));
}

TEST(GatewaySession, ValidTokenIsAdmittedAndBadOnesAreRefused) {
    LocalGateway gateway;
    // Declared before the endpoint, so they outlive every callback it runs.
    Events good;
    // A list, since its elements stay where they are as more are added: earlier connections'
    // callbacks keep pointing at their own Events, which its mutex makes impossible to move
    // anyway.
    std::list<Events> bad;
    websocket_endpoint endpoint;

    const int id = good.connect(endpoint, gateway.address(tokenNow(kCredentials)));
    ASSERT_EQ(id, 1);
    ASSERT_TRUE(good.waitFor([](Events& e) { return e.opened == 1; }));
    EXPECT_EQ(endpoint.get_status(id), ws_status::open);

    auto wrongKey = kCredentials;
    wrongKey.signingKey = "NotTheKey012";
    char expired[kTokenBufferSize];
    // Signed with the right key, so only its age can get it refused: a token lasts 3600 seconds,
    // and one made 7200 seconds ago ran out an hour ago.
    hmacSha1Token(expired, kCredentials, static_cast<std::uint64_t>(std::time(nullptr)) - 7200);
    for (const std::string& token : {tokenNow(wrongKey), std::string(expired), std::string("garbage")}) {
        auto& events = bad.emplace_back();
        const int badId = events.connect(endpoint, gateway.address(token));
        ASSERT_GT(badId, id);
        // A refusal shows up as a failure and not as a close, because the connection never opened.
        ASSERT_TRUE(events.waitFor([](Events& e) { return e.failed == 1; })) << token;
        EXPECT_EQ(endpoint.get_status(badId), ws_status::failed);
        EXPECT_EQ(events.opened, 0);
    }
}

TEST(GatewaySession, RepliesDecodeAsTheirRequestsAsked) {
    LocalGateway gateway;
    Events events;
    websocket_endpoint endpoint;
    const auto token = tokenNow(kCredentials);
    const int id = events.connect(endpoint, gateway.address(token));
    ASSERT_TRUE(events.waitFor([](Events& e) { return e.opened == 1; }));

    ASSERT_EQ(endpoint.send(id, "/quote/kline?obj=SH600000&period=1day&split=0&start=-30&output=pb&qid=7&token=" +
                                    token),
              0);
    ASSERT_TRUE(events.waitFor([](Events& e) { return !e.messages.empty(); }));

    dzhyun::UAResponse response;
    // The reply has two layers: an outer response carrying the request's qid and an error code,
    // and, when that code is 0, a serialized MSG in its data bytes.
    ASSERT_TRUE(response.ParseFromString(events.messages.front()));
    EXPECT_EQ(response.qid(), "7");
    ASSERT_EQ(response.err(), 0) << response.data();
    dzhyun::MSG msg;
    ASSERT_TRUE(msg.ParseFromString(response.data()));
    ASSERT_EQ(msg.id(), dzhyun::MSG::IDTbl);
    const auto* table = payloadTable(msg);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->name(), "QuoteKlineSingle");

    // The bars are the nested table of the payload's Data column.
    const auto data = TableReader(*table).find("Data");
    ASSERT_TRUE(data);
    const auto* bars = TableReader(*table).nestedTable(*data);
    ASSERT_NE(bars, nullptr);
    TableReader reader(*bars);
    const auto time = reader.find("ShiJian");
    const auto close = reader.find("ShouPanJia");
    ASSERT_TRUE(time && close);
    const auto times = reader.numbers(*time);
    const auto closes = reader.numbers(*close);
    // The request's start=-30 asks for 30 bars. Both columns must have that length before the loop
    // below indexes into them.
    ASSERT_EQ(times.size(), 30u);
    ASSERT_EQ(closes.size(), 30u);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(*times.at(i), *times.at(i - 1));
    for (double c : closes.values()) EXPECT_GT(c, 0.0);
}

TEST(GatewaySession, DroppedConnectionClosesAndANewOneOpens) {
    LocalGateway gateway;
    Events victim, control, again;
    websocket_endpoint endpoint;
    const auto token = tokenNow(kCredentials);

    const int first = victim.connect(endpoint, gateway.address(token));
    ASSERT_TRUE(victim.waitFor([](Events& e) { return e.opened == 1; }));

    // The drop is asked for over a second connection, so the first one sends nothing and its close
    // comes from the gateway's side.
    const int controlId = control.connect(endpoint, gateway.address(token));
    ASSERT_TRUE(control.waitFor([](Events& e) { return e.opened == 1; }));
    ASSERT_EQ(endpoint.send(controlId, "/_control/drop?qid=1&token=" + token), 0);

    ASSERT_TRUE(victim.waitFor([](Events& e) { return e.closed == 1; }));
    EXPECT_EQ(endpoint.get_status(first), ws_status::closed);

    // The dropped id still reads as closed until this call; the last check of the test sees it as
    // unknown afterwards.
    endpoint.close(first);
    const int second = again.connect(endpoint, gateway.address(token));
    EXPECT_GT(second, controlId) << "ids are never reused";
    ASSERT_TRUE(again.waitFor([](Events& e) { return e.opened == 1; }));
    EXPECT_EQ(endpoint.get_status(first), ws_status::unknown);
}

}  // namespace
}  // namespace qvdata
