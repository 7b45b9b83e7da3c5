// HTTP/1.0 server of the marketing interface: one request per connection, form posts to
// the paths of MarketingApi. Other paths get 404, other methods 405, a post without
// Content-Length 411, a body over the bound 413, a malformed request 400.
#pragma once

#include "MarketingApi.h"

#include <asio.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvmarketing {

struct MarketingServerOptions {
    std::string host = "127.0.0.1";  // must be a loopback address
    std::uint16_t port = 0;          // 0 takes a free port
    std::size_t maxBodyBytes = 64 * 1024;
    std::chrono::milliseconds requestTimeout{10000};  // for one whole request and answer
};

// A post the server answered, as it arrived.
struct ReceivedPost {
    std::string path;
    std::string body;
    int status = 0;
};

class MarketingServer {
public:
    static constexpr std::size_t kKeptPosts = 100;

    // Listens and serves on a thread of its own. Throws std::runtime_error when the host is
    // not a loopback address or the port cannot be bound.
    explicit MarketingServer(MarketingServerOptions options);
    ~MarketingServer();
    MarketingServer(const MarketingServer&) = delete;
    MarketingServer& operator=(const MarketingServer&) = delete;

    std::uint16_t port() const { return port_; }

    // The last kKeptPosts answered posts to served paths, oldest first.
    std::vector<ReceivedPost> received() const;

    // Stops accepting, drops open connections and ends the server thread.
    void stop();

private:
    class Session;

    void accept();
    void record(ReceivedPost post);

    const MarketingServerOptions options_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_{io_};
    std::uint16_t port_ = 0;
    std::unique_ptr<MarketingApi> api_;
    std::thread thread_;
    mutable std::mutex mutex_;  // guards received_
    std::deque<ReceivedPost> received_;
};

}  // namespace qvmarketing
