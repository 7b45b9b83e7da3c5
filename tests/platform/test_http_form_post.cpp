#include "platform/http_form_post.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using asio::ip::tcp;
using namespace std::chrono_literals;

const std::string kUntouched = "untouched";
const std::string kStatusNot200 = "Response returned with status code != 200 ";

// A one-connection HTTP server on 127.0.0.1 with an ephemeral port, on its own thread. It takes
// one whole request (head and Content-Length bytes of body), records it, then ends as scripted.
// Whatever happens, it drops the connection after kGuard, so no test can wait on it for ever.
class ScriptedServer {
public:
    enum class Ending {
        Close,   // send the answer, then close the connection
        Reset,   // send the answer, then abort the connection (TCP reset)
        Silent,  // send nothing and keep the connection open
        Hold,    // send the answer and keep the connection open, as a service that streams
    };

    explicit ScriptedServer(std::string answer, Ending ending = Ending::Close)
        : answer_(std::move(answer)), ending_(ending), port_(std::to_string(acceptor_.local_endpoint().port())) {
        acceptor_.async_accept(connection_, [this](const asio::error_code& ec) {
            if (!ec) {
                readRequest();
            }
        });
        guard_.expires_after(kGuard);
        guard_.async_wait([this](const asio::error_code& ec) {
            if (!ec) {
                closeAll();
            }
        });
        thread_ = std::thread([this] { io_.run(); });
    }

    ~ScriptedServer() {
        asio::post(io_, [this] {
            guard_.cancel();
            closeAll();
        });
        thread_.join();
    }

    const std::string& port() const { return port_; }

    std::string request() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return request_;
    }

private:
    static constexpr std::chrono::seconds kGuard{5};

    void readRequest() {
        connection_.async_read_some(asio::buffer(chunk_), [this](const asio::error_code& ec, std::size_t n) {
            if (ec) {
                return;
            }
            std::string received;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                request_.append(chunk_.data(), n);
                received = request_;
            }
            if (isComplete(received)) {
                answer();
            } else {
                readRequest();
            }
        });
    }

    static bool isComplete(const std::string& request) {
        const std::size_t headEnd = request.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            return false;
        }
        const std::string field = "Content-Length: ";
        const std::size_t at = request.find(field);
        const std::size_t length = at < headEnd ? std::stoul(request.substr(at + field.size())) : 0;
        return request.size() >= headEnd + 4 + length;
    }

    void answer() {
        if (ending_ == Ending::Silent) {
            return;
        }
        asio::async_write(connection_, asio::buffer(answer_), [this](const asio::error_code&, std::size_t) {
            asio::error_code ignored;
            if (ending_ == Ending::Hold) {
                return;
            }
            if (ending_ == Ending::Reset) {
                connection_.set_option(asio::socket_base::linger(true, 0), ignored);
            }
            connection_.close(ignored);
        });
    }

    void closeAll() {
        asio::error_code ignored;
        acceptor_.close(ignored);
        connection_.close(ignored);
    }

    const std::string answer_;
    const Ending ending_;
    asio::io_context io_;
    tcp::acceptor acceptor_{io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    tcp::socket connection_{io_};
    asio::steady_timer guard_{io_};
    const std::string port_;
    std::array<char, 4096> chunk_{};
    mutable std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

struct Post {
    int result;
    std::string reply;
};

Post post(const std::string& port, const std::string& body = "a=1",
          std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    Post p{0, kUntouched};
    p.result = platform::httpFormPost("127.0.0.1", port, "/api/test", body, p.reply, timeout);
    return p;
}

TEST(HttpFormPost, ResultAndReplyFollowTheAnswer) {
    const std::string bigBody(200000, 'x');
    const struct {
        const char* name;
        std::string answer;
        int result;
        std::string reply;
    } cases[] = {
        {"200 with a body", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n{\"ok\":1}", 0, "{\"ok\":1}"},
        {"200 with a body over many reads", "HTTP/1.1 200 OK\r\nServer: t\r\n\r\n" + bigBody, 0, bigBody},
        {"200 with an empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0, kUntouched},
        {"404 with a body", "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", 404, kStatusNot200},
        {"500 without reason", "HTTP/1.0 500\r\n\r\n", 500, kStatusNot200},
        {"not HTTP at all", "garbage\r\n\r\n", -2, "Invalid response"},
        {"other protocol", "ICY 200 OK\r\n\r\n", -2, "Invalid response"},
        {"no status code", "HTTP/1.0 OK\r\n\r\n", -2, "Invalid response"},
        {"status 000 would pass for success", "HTTP/1.0 000 Zero\r\n\r\n", -2, "Invalid response"},
        {"status that wraps to -2", "HTTP/1.0 4294967294 X\r\n\r\n", -2, "Invalid response"},
        {"closed before the head ends", "HTTP/1.0 200 OK\r\n", -4, "End of file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.answer);
        const Post p = post(server.port());
        EXPECT_EQ(c.result, p.result);
        EXPECT_EQ(c.reply, p.reply);
    }
}

TEST(HttpFormPost, SendsExactlyTheRequestHeadAndBody) {
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\nok");
    const std::string body = "text=\xE4\xB8\xAD\xE6\x96\x87&n=1";  // 中文: six bytes
    std::string reply;
    ASSERT_EQ(0, platform::httpFormPost("127.0.0.1", server.port(), "/api/marketing/get_img", body, reply));
    EXPECT_EQ("ok", reply);
    EXPECT_EQ("POST /api/marketing/get_img HTTP/1.0\r\n"
              "Host: 127.0.0.1:" + server.port() + "\r\n"
              "Accept: */*\r\n"
              "Content-Length: 15\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Connection: close\r\n"
              "\r\n" + body,
              server.request());
}

TEST(HttpFormPost, RefusedConnectionFailsWithTheSystemMessage) {
    // Bound but not listening: the port refuses connections and no other server can take it.
    asio::io_context io;
    tcp::acceptor bound(io);
    bound.open(tcp::v4());
    bound.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const Post p = post(std::to_string(bound.local_endpoint().port()));
    EXPECT_EQ(-4, p.result);
    EXPECT_EQ("Connection refused", p.reply);
}

TEST(HttpFormPost, SilentServerEndsWithTheTimeOut) {
    ScriptedServer server("", ScriptedServer::Ending::Silent);
    const Post p = post(server.port(), "a=1", 300ms);
    EXPECT_EQ(-4, p.result);
    EXPECT_EQ("Request timed out", p.reply);
}

// A cancel ends a post at once wherever it waits: before it connects (nothing is sent), on a
// service that never answers, and in a body that goes on; each far inside the post's time-out,
// which the server's guard (5 s) would otherwise end with an end of file instead.
TEST(HttpFormPost, CancelEndsThePostWhereverItWaits) {
    struct Case {
        const char* name;
        bool cancelFirst;
        std::string answer;
        ScriptedServer::Ending ending;
    };
    const std::vector<Case> cases = {
        {"cancelled before the post", true, "HTTP/1.0 200 OK\r\n\r\nok", ScriptedServer::Ending::Close},
        {"a service that never answers", false, "", ScriptedServer::Ending::Silent},
        {"a body that goes on", false, "HTTP/1.0 200 OK\r\n\r\nthe start of a body", ScriptedServer::Ending::Hold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.answer, c.ending);
        platform::HttpCancel cancel;
        if (c.cancelFirst) {
            cancel.cancel();
        }
        Post p{0, kUntouched};
        std::thread poster([&] {
            p.result = platform::httpFormPost("127.0.0.1", server.port(), "/api/test", "a=1", p.reply, 1h, &cancel);
        });
        if (!c.cancelFirst) {
            // Cancelled once the whole request is with the server (it then answers or holds).
            while (server.request().find("a=1") == std::string::npos) {
                std::this_thread::sleep_for(1ms);
            }
            cancel.cancel();
        }
        poster.join();
        EXPECT_EQ(-4, p.result);
        EXPECT_EQ("Request cancelled", p.reply);
        EXPECT_EQ(c.cancelFirst, server.request().empty());
        EXPECT_TRUE(cancel.cancelled());
    }
}

// An answer of the scripted server and how the post ends on it.
struct ScriptedAnswer {
    const char* name;
    std::string answer;
    ScriptedServer::Ending ending;
    int result;
    std::string reply;
};

// Posts to a server that answers each case, with a time-out that the server's own guard (5 s)
// ends first: a post that waits for a held connection to close fails.
void expectPostsEndAsScripted(const std::vector<ScriptedAnswer>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.answer, c.ending);
        const Post p = post(server.port(), "a=1", 60s);
        EXPECT_EQ(c.result, p.result);
        EXPECT_EQ(c.reply.size(), p.reply.size());
        EXPECT_TRUE(c.reply == p.reply) << p.reply.substr(0, 100);
    }
}

// A service that streams (516 MB of body, 299 MB of head once) is cut off at the bound, long
// before the time-out, with a failure that says why; a reply just within the bound still passes.
TEST(HttpFormPost, HeadAndBodyAreBoundedAndAnythingLongerFails) {
    const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
    const std::string fullBody(platform::kMaxReplyBodyBytes, 'b');
    const std::string longHead = "HTTP/1.0 200 OK\r\nX-Long: " + std::string(platform::kMaxReplyHeadBytes, 'h');
    expectPostsEndAsScripted({
        {"a body at the bound", head + fullBody, ScriptedServer::Ending::Close, 0, fullBody},
        {"a body past the bound", head + fullBody + "b", ScriptedServer::Ending::Hold, -3,
         "Response body longer than 8388608 bytes"},
        {"a head past the bound", longHead, ScriptedServer::Ending::Hold, -4, "Response head longer than 65536 bytes"},
    });
}

// A body is whole at its Content-Length: one the service cut short by closing the connection is a
// failure, never a shorter body; a whole one needs no close, and what follows it is no part of it.
TEST(HttpFormPost, ABodyIsWholeOnlyAtItsContentLength) {
    const std::string body = R"({"code":10000,"msg":"ok"})";
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
    const std::string cut = "Response body cut short: ";
    const std::string ofLength = " of the " + std::to_string(body.size()) + " bytes of its Content-Length";
    expectPostsEndAsScripted({
        {"the head only", head, ScriptedServer::Ending::Close, -3, cut + "0" + ofLength},
        {"half a body", head + body.substr(0, body.size() / 2), ScriptedServer::Ending::Close, -3,
         cut + std::to_string(body.size() / 2) + ofLength},
        {"a body one byte short", head + body.substr(0, body.size() - 1), ScriptedServer::Ending::Close, -3,
         cut + std::to_string(body.size() - 1) + ofLength},
        {"the length's field in other letters", "HTTP/1.0 200 OK\r\ncontent-LENGTH:  30 \r\n\r\n" + body,
         ScriptedServer::Ending::Close, -3, cut + std::to_string(body.size()) + " of the 30 bytes of its Content-Length"},
        {"a whole body, the connection held", head + body, ScriptedServer::Ending::Hold, 0, body},
        {"bytes past the length", head + body + "trailing", ScriptedServer::Ending::Close, 0, body},
        {"a length that is no number", "HTTP/1.0 200 OK\r\nContent-Length: 1e3\r\n\r\n" + body,
         ScriptedServer::Ending::Close, -2, "Invalid response"},
        {"two lengths that differ", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
         ScriptedServer::Ending::Close, -2, "Invalid response"},
        {"a length past the bound", "HTTP/1.0 200 OK\r\nContent-Length: 8388609\r\n\r\n" + body,
         ScriptedServer::Ending::Hold, -3, "Response body longer than 8388608 bytes"},
    });
}

TEST(HttpFormPost, ConnectionResetInTheBodyIsAReadError) {
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\npart of a bod", ScriptedServer::Ending::Reset);
    const Post p = post(server.port());
    EXPECT_EQ(-3, p.result);
    EXPECT_EQ("Connection reset by peer", p.reply);
}

TEST(HttpFormPost, LineBreakInHostPortOrPathIsRejectedBeforeConnecting) {
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\nok");
    const std::string port = server.port();
    const struct {
        std::string host, port, path;
    } cases[] = {
        {"127.0.0.1", port, "/a HTTP/1.0\r\nX-Injected: 1\r\n\r\nPOST /b"},
        {"127.0.0.1", port, "/a\n"},
        {"127.0.0.1\r\nX-Injected: 1", port, "/a"},
        {"127.0.0.1", port + "\r\n", "/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host + " " + c.port + " " + c.path);
        std::string reply = kUntouched;
        EXPECT_EQ(-4, platform::httpFormPost(c.host, c.port, c.path, "a=1", reply));
        EXPECT_EQ("invalid request", reply);
    }
    EXPECT_EQ("", server.request());
}

TEST(EncodeForm, KeepsUnreservedAndEscapesEverythingElse) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    const struct {
        Fields fields;
        std::string form;
    } cases[] = {
        {{}, ""},
        {{{"device_id", "AZaz09-._~"}, {"catid", "7"}}, "device_id=AZaz09-._~&catid=7"},
        {{{"q", "a&b=c"}}, "q=a%26b%3Dc"},
        {{{"s", "x y+z%"}}, "s=x+y%2Bz%25"},
        {{{"name", "\xE4\xB8\xAD\xE6\x96\x87"}}, "name=%E4%B8%AD%E6%96%87"},
        {{{"a b", "1"}, {"c&d=", "2"}}, "a+b=1&c%26d%3D=2"},
        {{{"ids", ""}, {"x", ""}}, "ids=&x="},
        {{{"c", "\r\n\x7F\xFF/?#"}}, "c=%0D%0A%7F%FF%2F%3F%23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(c.form, platform::encodeForm(c.fields));
    }
}

}  // namespace
