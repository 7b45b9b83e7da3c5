#include "net/wsclient.h"

#include "module_log.h"
#include "paced_relay.h"
#include "platform/log.h"
#include "silent_server.h"
#include "text_sink.h"

#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qvdata::websocket_endpoint;
using qvdata::ws_status;

using qvtest::eventually;

// A WebSocket server on 127.0.0.1 and an ephemeral port, running on its own thread, that
// records what its clients do.
class TestServer {
public:
    using server_type = websocketpp::server<websocketpp::config::asio>;

    TestServer() {
        m_server.clear_access_channels(websocketpp::log::alevel::all);
        m_server.clear_error_channels(websocketpp::log::elevel::all);
        m_server.init_asio();
        m_server.set_validate_handler([this](websocketpp::connection_hdl) {
            ++handshakesStarted;
            std::this_thread::sleep_for(std::chrono::milliseconds(handshakeDelayMs.load()));
            return true;
        });
        m_server.set_open_handler([this](websocketpp::connection_hdl hdl) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open.push_back(hdl);
            ++opens;
        });
        m_server.set_close_handler([this](websocketpp::connection_hdl hdl) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closeCodes.push_back(m_server.get_con_from_hdl(hdl)->get_remote_close_code());
        });
        m_server.set_message_handler(
            [this](websocketpp::connection_hdl, server_type::message_ptr msg) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.push_back(msg->get_payload());
            });
        m_server.set_ping_handler([this](websocketpp::connection_hdl, std::string) {
            ++pings;
            return answerPings.load();
        });
        m_server.listen(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        asio::error_code ec;
        m_port = m_server.get_local_endpoint(ec).port();
        m_server.start_accept();
        m_thread = std::thread([this] { m_server.run(); });
    }

    ~TestServer() {
        m_server.stop();
        m_thread.join();
    }

    std::uint16_t port() const { return m_port; }
    std::string uri() const { return "ws://127.0.0.1:" + std::to_string(m_port) + "/ws"; }

    // Sends to the most recently opened client.
    void sendToLatest(const std::string& payload, websocketpp::frame::opcode::value opcode) {
        m_server.send(latest(), payload, opcode);
    }

    void closeLatest() { m_server.close(latest(), websocketpp::close::status::normal, ""); }

    void closeAll() {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& hdl : m_open) {
            websocketpp::lib::error_code ignored;
            m_server.close(hdl, websocketpp::close::status::normal, "", ignored);
        }
    }

    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    std::vector<websocketpp::close::status::value> closeCodes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closeCodes;
    }

    std::atomic<int> opens{0};
    std::atomic<int> pings{0};
    // False: pings get no pong, as from a server that hangs.
    std::atomic<bool> answerPings{true};
    // The server's only thread sleeps this long in each opening handshake, answering nothing.
    std::atomic<int> handshakeDelayMs{0};
    std::atomic<int> handshakesStarted{0};

private:
    websocketpp::connection_hdl latest() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open.back();
    }

    server_type m_server;
    std::thread m_thread;
    std::uint16_t m_port = 0;
    std::mutex m_mutex;
    std::vector<websocketpp::connection_hdl> m_open;
    std::vector<std::string> m_received;
    std::vector<websocketpp::close::status::value> m_closeCodes;
};

// What the caller's four callbacks saw.
struct Events {
    std::atomic<int> opens{0};
    std::atomic<int> fails{0};
    std::atomic<int> closes{0};
    std::mutex mutex;
    std::vector<std::string> messages;

    int connect(websocket_endpoint& endpoint, const std::string& uri) {
        return endpoint.connect(
            uri,
            [this](const std::string& payload) {
                std::lock_guard<std::mutex> lock(mutex);
                messages.push_back(payload);
            },
            [this] { ++fails; }, [this] { ++closes; }, [this] { ++opens; });
    }

    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
};

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

TEST(WebSocketLogText, TokenValuesAreRemoved) {
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"/quote?obj=SH600000&qid=1&token=1a2b:1500003600:ff00", "/quote?obj=SH600000&qid=1&token="},
        {"ws://gateway/ws?token=1a2b:1500003600:ff00", "ws://gateway/ws?token="},
        {"/a?token=secret&sub=1&s_token=other", "/a?token=&sub=1&s_token="},
        {"/quote?obj=SH600000&qid=1", "/quote?obj=SH600000&qid=1"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(qvdata::without_token_values(c.text), c.logged);
}

class WebSocketClientTest : public ::testing::Test {
protected:
    TestServer server;
    Events events;
    std::list<Events> moreEvents;  // for tests with a set of callbacks per connection
    std::unique_ptr<websocket_endpoint> endpoint = std::make_unique<websocket_endpoint>();
};

TEST_F(WebSocketClientTest, OpensSendsAndReceivesTextAndBinary) {
    EXPECT_EQ(events.connect(*endpoint, server.uri()), 1);
    EXPECT_EQ(endpoint->get_status(1), ws_status::open);
    EXPECT_TRUE(eventually([&] { return events.opens == 1; }));
    EXPECT_EQ(events.connect(*endpoint, server.uri()), 2);
    EXPECT_TRUE(eventually([&] { return server.opens == 2; }));

    EXPECT_EQ(endpoint->send(1, "/quote?obj=SH600000&qid=1&token=abc"), 0);
    EXPECT_TRUE(eventually([&] { return server.received().size() == 1; }));
    EXPECT_EQ(server.received().at(0), "/quote?obj=SH600000&qid=1&token=abc");

    const std::string binary("\x00\x01\xff\x7f", 4);
    server.sendToLatest("text reply", websocketpp::frame::opcode::text);
    server.sendToLatest(binary, websocketpp::frame::opcode::binary);
    ASSERT_TRUE(eventually([&] { return events.received().size() == 2; }));
    EXPECT_EQ(events.received()[0], "text reply");
    EXPECT_EQ(events.received()[1], binary);
    EXPECT_EQ(events.fails, 0);
    EXPECT_EQ(events.closes, 0);
}

// The log cut every address to 15 characters ("ws://127.0.0.1:"), so the gateway's and the push
// channel's connections read alike; host, port and path are kept, a token's value never.
TEST_F(WebSocketClientTest, TheLogNamesEachConnectionsHostAndPortWithoutItsToken) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qv_wslog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    qvdata::setUpModuleLogger(folder.string() + "/");
    const std::string address = server.uri() + "?token=1a2b:1500003600:ff00";
    ASSERT_EQ(events.connect(*endpoint, address), 1);
    ASSERT_TRUE(eventually([&] { return events.opens == 1; }));
    const auto logged = [&folder] {
        platform::log::flush();
        std::string all;
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder))
            if (file.is_regular_file()) {
                std::ifstream in(file.path());
                all.append(std::istreambuf_iterator<char>(in), {});
            }
        return all;
    };
    const std::string expected = "Opened: " + server.uri() + "?token=";
    EXPECT_TRUE(eventually([&] { return logged().find(expected) != std::string::npos; })) << logged();
    EXPECT_EQ(logged().find("1a2b"), std::string::npos);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(WebSocketClientTest, ServerCloseIsReportedAndRecordStaysUntilClosed) {
    const int id = events.connect(*endpoint, server.uri());
    ASSERT_TRUE(eventually([&] { return server.opens == 1; }));
    server.closeLatest();
    EXPECT_TRUE(eventually([&] { return endpoint->get_status(id) == ws_status::closed; }));
    EXPECT_TRUE(eventually([&] { return events.closes == 1; }));

    EXPECT_EQ(endpoint->send(id, "/quote?obj=SH600000&qid=3&token=abc"), -2);
    endpoint->close(id);  // refused by the library, the record still goes
    EXPECT_EQ(endpoint->get_status(id), ws_status::unknown);
    EXPECT_EQ(endpoint->send(id, "x"), -1);
}

TEST_F(WebSocketClientTest, ConnectionThatCannotBeMadeFails) {
    const int id = events.connect(*endpoint, "ws://127.0.0.1:" + std::to_string(closedPort()) + "/ws");
    EXPECT_EQ(id, 1);
    // The first connection of an endpoint is awaited until its outcome is known.
    EXPECT_EQ(endpoint->get_status(id), ws_status::failed);
    EXPECT_TRUE(eventually([&] { return events.fails == 1; }));
    EXPECT_EQ(events.opens, 0);
    EXPECT_EQ(events.closes, 0);
}

TEST_F(WebSocketClientTest, UnknownIdsAreRejected) {
    for (const int id : {0, -1, 1, 99}) {
        EXPECT_EQ(endpoint->send(id, "x"), -1) << id;
        EXPECT_EQ(endpoint->get_status(id), ws_status::unknown) << id;
        endpoint->close(id);
    }
}

TEST_F(WebSocketClientTest, IdsAreNeverReused) {
    EXPECT_EQ(events.connect(*endpoint, server.uri()), 1);
    endpoint->close(1);
    EXPECT_EQ(endpoint->get_status(1), ws_status::unknown);
    EXPECT_EQ(endpoint->send(1, "x"), -1);
    EXPECT_TRUE(eventually([&] { return server.closeCodes().size() == 1; }));
    EXPECT_EQ(server.closeCodes().at(0), websocketpp::close::status::normal);

    // An address the library cannot use takes no id.
    EXPECT_EQ(events.connect(*endpoint, "not an address"), -1);
    EXPECT_EQ(events.connect(*endpoint, server.uri()), 2);
    EXPECT_EQ(events.connect(*endpoint, server.uri()), 3);
}

TEST_F(WebSocketClientTest, MessageSizeIsCappedAtTheLimit) {
    // The cap alone: the largest message takes seconds to come in under the sanitizers on a busy
    // machine, longer than a connection may go without a whole frame heard, so that check is
    // put out of reach here.
    qvdata::ws_endpoint_options patient;
    patient.silence_limit = std::chrono::hours(1);
    endpoint = std::make_unique<websocket_endpoint>(patient);
    const struct {
        std::size_t size;
        bool accepted;
    } cases[] = {{websocket_endpoint::kMaxMessageBytes, true},
                 {websocket_endpoint::kMaxMessageBytes + 1, false}};
    int connection = 0;
    for (const auto& c : cases) {
        Events& seen = moreEvents.emplace_back();
        const int id = seen.connect(*endpoint, server.uri());
        ++connection;
        ASSERT_TRUE(eventually([&] { return server.opens == connection; }));
        server.sendToLatest(std::string(c.size, 'x'), websocketpp::frame::opcode::binary);
        if (c.accepted) {
            ASSERT_TRUE(eventually([&] { return seen.received().size() == 1; })) << c.size;
            EXPECT_EQ(seen.received()[0].size(), c.size);
            EXPECT_EQ(endpoint->get_status(id), ws_status::open);
        } else {
            // The client refuses with "message too big" and the connection ends. The server
            // reads that code unless the client, reading away the rest of the message while it
            // waits for the server's answer, gives up first (its closing handshake's time-out,
            // reached on a heavily loaded machine under the sanitizers): the server then sees the
            // connection dropped.
            EXPECT_TRUE(eventually([&] {
                const auto codes = server.closeCodes();
                return !codes.empty() && (codes.back() == websocketpp::close::status::message_too_big ||
                                          codes.back() == websocketpp::close::status::abnormal_close);
            }));
            EXPECT_TRUE(eventually([&] { return endpoint->get_status(id) == ws_status::closed; }));
            EXPECT_TRUE(eventually([&] { return seen.closes == 1; }));
            EXPECT_TRUE(seen.received().empty());
        }
        endpoint->close(id);
    }
}

TEST_F(WebSocketClientTest, ThrowingCallbacksLeaveTheConnectionOpen) {
    std::atomic<int> messages{0};
    const int id = endpoint->connect(
        server.uri(),
        [&](const std::string&) {
            ++messages;
            throw std::runtime_error("callback failed");
        },
        {}, {}, [] { throw 1; });
    ASSERT_TRUE(eventually([&] { return server.opens == 1; }));
    server.sendToLatest("one", websocketpp::frame::opcode::text);
    server.sendToLatest("two", websocketpp::frame::opcode::text);
    EXPECT_TRUE(eventually([&] { return messages == 2; }));
    EXPECT_EQ(endpoint->get_status(id), ws_status::open);
    EXPECT_EQ(endpoint->send(id, "still here"), 0);
}

TEST_F(WebSocketClientTest, OpenConnectionsArePinged) {
    qvdata::ws_endpoint_options options;
    options.ping_interval = 20ms;
    endpoint = std::make_unique<websocket_endpoint>(options);
    const int id = events.connect(*endpoint, server.uri());
    EXPECT_TRUE(eventually([&] { return server.pings >= 2; }));
    EXPECT_EQ(endpoint->get_status(id), ws_status::open);
}

// A connection counts as lost when nothing comes from its peer for longer than the silence limit,
// and it is found at the next ping's turn: a peer that hangs is ended within a few pings, one that
// answers pings or keeps sending frames is kept however long it stays. So is one whose long frame,
// its pongs behind it, comes over a slow link (16 KB a second) for longer than the silence limit;
// not one that trickles a frame's bytes (a byte every 100 ms, no use to anyone).
TEST_F(WebSocketClientTest, OnlyAPeerThatSendsNothingOrATrickleIsEnded) {
    qvdata::ws_endpoint_options options;
    options.ping_interval = 100ms;
    options.silence_limit = 1000ms;
    // Pings the silence limit lets pass, the one that finds it over, and one for a timer late.
    const int mostPingsUnanswered = static_cast<int>(options.silence_limit / options.ping_interval) + 2;
    // Long enough that a wrongly ended connection would have been.
    const int pingsWatched = 3 * mostPingsUnanswered;
    // A frame that takes six times the silence limit at 16 KB a second.
    const std::string longFrame(96 * 1024, 'x');
    struct Pace {
        std::size_t bytes;
        std::chrono::microseconds period;
    };
    const struct {
        const char* name;
        bool answersPings;
        bool sendsFrames;
        std::optional<Pace> longFrameAt;  // the one long frame the peer sends, through a link of that pace
        bool ended;
    } cases[] = {
        {"answers pings, sends nothing", true, false, std::nullopt, false},
        {"answers no ping, sends a frame after each", false, true, std::nullopt, false},
        {"answers no ping, sends nothing", false, false, std::nullopt, true},
        {"answers no ping, a long frame at 16 KB a second", false, false, Pace{1024, 62500us}, false},
        {"answers no ping, a long frame a byte every 100 ms", false, false, Pace{1, 100ms}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        endpoint = std::make_unique<websocket_endpoint>(options);
        std::optional<qvtest::PacedRelay> link;
        if (c.longFrameAt) link.emplace(server.port());
        Events& seen = moreEvents.emplace_back();
        const int serverOpens = server.opens;
        const std::string uri = link ? "ws://127.0.0.1:" + std::to_string(link->port()) + "/ws" : server.uri();
        const int id = seen.connect(*endpoint, uri);
        // Both ends: the server's own record of the connection may come after the client's.
        ASSERT_TRUE(eventually([&] { return seen.opens == 1 && server.opens == serverOpens + 1; }));
        server.answerPings = c.answersPings;
        if (c.longFrameAt) {
            link->pace(c.longFrameAt->bytes, c.longFrameAt->period);
            server.sendToLatest(longFrame, websocketpp::frame::opcode::binary);
        }
        const int pingsBefore = server.pings;
        int pingsAnswered = pingsBefore;
        ASSERT_TRUE(eventually([&] {
            if (c.sendsFrames && server.pings > pingsAnswered) {
                pingsAnswered = server.pings;
                server.sendToLatest("still busy", websocketpp::frame::opcode::text);
            }
            return seen.closes > 0 || server.pings - pingsBefore >= pingsWatched;
        }));
        EXPECT_EQ(seen.closes > 0, c.ended);
        EXPECT_EQ(endpoint->get_status(id), c.ended ? ws_status::closed : ws_status::open);
        if (c.ended) {
            EXPECT_LE(server.pings - pingsBefore, mostPingsUnanswered);
        } else if (c.longFrameAt) {
            EXPECT_TRUE(seen.received().empty()) << "the frame came before the silence limit was passed";
            EXPECT_TRUE(eventually([&] { return seen.received().size() == 1; }));
            EXPECT_EQ(seen.closes, 0);
        }
        endpoint->close(id);
        endpoint.reset();
        server.answerPings = true;
    }
}

// The longest a hung gateway may go unnoticed is ten seconds: silence limit and one ping
// interval. Between them a peer that answers has more than one ping to do so.
TEST(WebSocketHeartbeat, ByDefaultAHungPeerIsNoticedWithinTenSeconds) {
    const qvdata::ws_endpoint_options defaults;
    EXPECT_LE(defaults.silence_limit + defaults.ping_interval, 10s);
    EXPECT_GE(defaults.silence_limit, 2 * defaults.ping_interval);
}

TEST_F(WebSocketClientTest, DestructionClosesOpenConnectionsGoingAway) {
    events.connect(*endpoint, server.uri());
    endpoint.reset();
    ASSERT_TRUE(eventually([&] { return server.closeCodes().size() == 1; }));
    EXPECT_EQ(server.closeCodes()[0], websocketpp::close::status::going_away);
}

// Once a connection has opened, connect returns while a later handshake is still going on.
// Such a connection, closed (or left at destruction) before it opens, must not stay open.
TEST_F(WebSocketClientTest, ConnectionClosedDuringHandshakeClosesWhenItOpens) {
    EXPECT_EQ(events.connect(*endpoint, server.uri()), 1);
    server.handshakeDelayMs = 500;
    const int id = events.connect(*endpoint, server.uri());
    EXPECT_EQ(endpoint->get_status(id), ws_status::connecting);
    endpoint->close(id);

    const bool closed =
        eventually([&] { return server.opens == 2 && server.closeCodes().size() == 1; });
    if (!closed) server.closeAll();  // else the endpoint's destruction would wait for it
    ASSERT_TRUE(closed);
    EXPECT_EQ(server.closeCodes().at(0), websocketpp::close::status::normal);
    EXPECT_EQ(events.opens, 1);
}

TEST_F(WebSocketClientTest, DestructionDuringHandshakeReturns) {
    events.connect(*endpoint, server.uri());
    server.handshakeDelayMs = 500;
    events.connect(*endpoint, server.uri());

    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        endpoint.reset();
        destroyed = true;
    });
    const bool returned = eventually([&] { return destroyed.load(); });
    if (!returned) server.closeAll();  // frees the destroyer so the test can end
    destroyer.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(eventually([&] { return server.closeCodes().size() == 2; }));
}

// Destroys the endpoint on a thread of its own and waits for that to return. The library gives
// up on an unanswered opening or closing handshake by itself after 5 s: a destruction that
// returns only then waited for it, so the wait is capped below that. The time taken is reported.
bool destroyedPromptly(std::unique_ptr<websocket_endpoint>& endpoint) {
    std::atomic<bool> destroyed{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread destroyer([&] {
        endpoint.reset();
        destroyed = true;
    });
    const bool returned = eventually([&] { return destroyed.load(); }, 4s);
    destroyer.join();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ::testing::Test::RecordProperty("destruction_ms", static_cast<int>(took.count()));
    std::cout << "destruction took " << took.count() << " ms\n";
    return returned;
}

// Quitting right after the login leaves connections in their opening handshake; the close
// must not wait for servers that are slow to answer.
TEST_F(WebSocketClientTest, DestructionDropsAHandshakeThePeerNeverAnswers) {
    qvtest::SilentServer silent;
    events.connect(*endpoint, server.uri());
    Events pending;
    const int id = pending.connect(*endpoint, silent.uri());
    ASSERT_TRUE(eventually([&] { return silent.accepted == 1; }));
    EXPECT_EQ(endpoint->get_status(id), ws_status::connecting);

    EXPECT_TRUE(destroyedPromptly(endpoint));
    EXPECT_EQ(pending.fails, 1);
    EXPECT_EQ(pending.opens, 0);
    EXPECT_TRUE(eventually([&] { return server.closeCodes().size() == 1; }));
}

// A server busy elsewhere (here: held in another client's handshake) answers no closing
// handshake; the close does not wait for it beyond a short grace.
TEST_F(WebSocketClientTest, DestructionDoesNotWaitForAPeerThatNeverAnswersClose) {
    events.connect(*endpoint, server.uri());
    server.handshakeDelayMs = 5000;
    websocket_endpoint other;
    Events held;
    std::thread holder([&] { held.connect(other, server.uri()); });
    const bool serverHeld = eventually([&] { return server.handshakesStarted == 2; });
    if (serverHeld) {
        EXPECT_TRUE(destroyedPromptly(endpoint));
    }
    holder.join();
    EXPECT_TRUE(serverHeld);
}

}  // namespace
