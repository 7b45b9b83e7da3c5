// A relay on a free loopback port in front of a server on another, standing for the link between
// them: what the client sends goes to the server at once, what the server sends comes back at the
// pace set (a slow link, 16 KB a second; a trickle, a byte every 100 ms), at once until one is.
// Serves on a thread of its own.
#pragma once

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace qvtest {

class PacedRelay {
public:
    explicit PacedRelay(std::uint16_t serverPort)
        : serverPort_(serverPort), acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        acceptNext();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~PacedRelay() {
        io_.stop();
        thread_.join();
    }
    PacedRelay(const PacedRelay&) = delete;
    PacedRelay& operator=(const PacedRelay&) = delete;

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

    // From now on the server's bytes come at most `bytes` at a time, one such piece every period.
    void pace(std::size_t bytes, std::chrono::microseconds period) {
        pieceBytes_ = std::clamp<std::size_t>(bytes, 1, kBufferBytes);
        period_ = period.count();
    }

private:
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    // One client's connection and the relay's own to the server.
    struct Link {
        explicit Link(asio::io_context& io) : client(io), server(io), pause(io) {}
        asio::ip::tcp::socket client;
        asio::ip::tcp::socket server;
        asio::steady_timer pause;
        std::vector<char> up = std::vector<char>(kBufferBytes);
        std::vector<char> down = std::vector<char>(kBufferBytes);
        std::size_t held = 0;    // bytes of down read from the server
        std::size_t passed = 0;  // of them, passed on to the client
    };
    using LinkPtr = std::shared_ptr<Link>;

    void acceptNext() {
        acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            auto link = std::make_shared<Link>(io_);
            link->client = std::move(socket);
            asio::error_code refused;
            link->server.connect({asio::ip::make_address("127.0.0.1"), serverPort_}, refused);
            if (!refused) {
                toServer(link);
                toClient(link);
            }
            acceptNext();
        });
    }

    static void end(const LinkPtr& link) {
        asio::error_code ignored;
        link->client.close(ignored);
        link->server.close(ignored);
    }

    void toServer(const LinkPtr& link) {
        link->client.async_read_some(asio::buffer(link->up), [this, link](const asio::error_code& ec, std::size_t n) {
            if (ec) return end(link);
            asio::async_write(link->server, asio::buffer(link->up.data(), n),
                              [this, link](const asio::error_code& written, std::size_t) {
                                  if (written) return end(link);
                                  toServer(link);
                              });
        });
    }

    void toClient(const LinkPtr& link) {
        link->server.async_read_some(asio::buffer(link->down), [this, link](const asio::error_code& ec, std::size_t n) {
            if (ec) return end(link);
            link->held = n;
            link->passed = 0;
            passOn(link);
        });
    }

    // The next piece of what was read from the server, then the pause after it.
    void passOn(const LinkPtr& link) {
        if (link->passed == link->held) return toClient(link);
        const std::size_t piece = std::min(pieceBytes_.load(), link->held - link->passed);
        asio::async_write(link->client, asio::buffer(link->down.data() + link->passed, piece),
                          [this, link, piece](const asio::error_code& written, std::size_t) {
                              if (written) return end(link);
                              link->passed += piece;
                              link->pause.expires_after(std::chrono::microseconds(period_.load()));
                              link->pause.async_wait([this, link](const asio::error_code& stopped) {
                                  if (!stopped) passOn(link);
                              });
                          });
    }

    const std::uint16_t serverPort_;
    std::atomic<std::size_t> pieceBytes_{kBufferBytes};
    std::atomic<std::chrono::microseconds::rep> period_{0};
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
};

}  // namespace qvtest
