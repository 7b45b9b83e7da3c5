// The marketing interface on the shared form-post server: the paths of MarketingApi.
#pragma once

#include "FormPostServer.h"
#include "MarketingApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvmarketing {

struct MarketingServerOptions {
    std::string host = "127.0.0.1";  // must be a loopback address
    std::uint16_t port = 0;          // 0 takes a free port
    std::size_t maxBodyBytes = 64 * 1024;
    // Where the landing pictures lie.
    std::string picturesFolder;
};

using qvservice::ReceivedPost;

class MarketingServer {
public:
    // Listens and serves on a thread of its own. Throws std::runtime_error when the host is
    // not a loopback address or the port cannot be bound.
    explicit MarketingServer(const MarketingServerOptions& options);

    std::uint16_t port() const { return server_->port(); }
    // The last answered posts to served paths, oldest first.
    std::vector<ReceivedPost> received() const { return server_->received(); }
    void stop() { server_->stop(); }

private:
    std::unique_ptr<MarketingApi> api_;
    std::unique_ptr<qvservice::FormPostServer> server_;
};

}  // namespace qvmarketing
