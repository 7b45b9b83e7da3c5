// The push-message server: subscribers connect over WebSocket to
// "/tuisong?catid=...&s_token=...&token=..." and receive every text the server pushes.
// A plain HTTP "POST /push" on the same port pushes its body to all subscribers.
#pragma once

#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvpush {

using ws_server = websocketpp::server<websocketpp::config::asio>;

struct PushServerOptions {
    std::string host = "127.0.0.1";  // must be a loopback address
    std::uint16_t port = 0;          // 0 takes a free port
    // When set, a subscriber must present exactly these values; when empty, any non-empty
    // value is accepted.
    std::string requiredSToken;
    std::string requiredToken;
    std::chrono::milliseconds demoInterval{0};  // 0: no demo notices
    std::size_t maxPushBytes = 64 * 1024;       // largest body of "POST /push"
};

class PushServer {
public:
    // Listens and starts serving on a thread of its own. Throws std::runtime_error when the
    // host is not a loopback address or the port cannot be bound.
    explicit PushServer(PushServerOptions options);
    ~PushServer();
    PushServer(const PushServer&) = delete;
    PushServer& operator=(const PushServer&) = delete;

    std::uint16_t port() const { return port_; }

    // Sends text as one text frame to every connected subscriber; returns how many.
    int broadcast(const std::string& text);

    // The category id of each connected subscriber, oldest connection first.
    std::vector<std::string> subscriberCategories() const;

    // The subscriptions refused (their query failed the check) and opened since the start.
    struct Handshakes {
        std::uint64_t refused = 0;
        std::uint64_t opened = 0;
    };
    Handshakes handshakes() const;

    // Stops listening, closes every connection and ends the server thread.
    void stop();

private:
    struct Subscriber {
        std::uint64_t order;
        std::string catId;
    };
    using SubscriberMap = std::map<websocketpp::connection_hdl, Subscriber,
                                   std::owner_less<websocketpp::connection_hdl>>;

    std::vector<websocketpp::connection_hdl> connections() const;
    bool onValidate(websocketpp::connection_hdl hdl);
    void onOpen(websocketpp::connection_hdl hdl);
    void onClose(websocketpp::connection_hdl hdl);
    void onHttp(websocketpp::connection_hdl hdl);
    void scheduleDemo();

    const PushServerOptions options_;
    ws_server server_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;  // guards subscribers_, nextOrder_, refused_, demoTimer_, stopped_
    SubscriberMap subscribers_;
    std::uint64_t nextOrder_ = 0;  // the subscriptions opened so far
    std::uint64_t refused_ = 0;
    ws_server::timer_ptr demoTimer_;
    int demoCount_ = 0;
    bool stopped_ = false;
};

}  // namespace qvpush
