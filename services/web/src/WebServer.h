// The sockets of the web application stand-in: HTTP/1.0 and 1.1 requests, one per connection
// (every answer closes it), each connection on a thread of its own so that a browser's idle
// connection holds up nobody. Loopback addresses only.
#pragma once

#include "WebSite.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qvweb {

struct Endpoint {
    std::string host;
    std::uint16_t port = 0;  // 0 takes a free port
};

class WebServer {
public:
    static constexpr std::size_t kMaxHeadBytes = 8 * 1024;
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;

    // Listens on every endpoint. Throws std::runtime_error for a host that is not a loopback
    // address or an endpoint that cannot be bound.
    WebServer(const std::vector<Endpoint>& endpoints, std::shared_ptr<WebSite> site);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // The endpoints listened on, with the ports taken.
    const std::vector<Endpoint>& endpoints() const noexcept { return bound; }

    // Stops accepting; connections being answered finish on their own.
    void stop();

private:
    void acceptLoop(int listener);

    std::shared_ptr<WebSite> site;
    std::vector<Endpoint> bound;
    std::vector<int> listeners;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
};

}  // namespace qvweb
