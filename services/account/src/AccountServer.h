// The account service on the shared form-post server: the paths of AccountApi.
#pragma once

#include "AccountApi.h"
#include "FormPostServer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvaccount {

struct AccountServerOptions {
    std::string host = "127.0.0.1";  // must be a loopback address
    std::uint16_t port = 0;          // 0 takes a free port
    AccountOptions api;
    // Keeps the last posts in memory for received() (tests only: they hold passwords).
    bool keepPosts = false;
};

class AccountServer {
public:
    // Listens and serves on a thread of its own. Throws std::runtime_error when the host is
    // not a loopback address or the port cannot be bound.
    explicit AccountServer(const AccountServerOptions& options);

    std::uint16_t port() const { return server_->port(); }
    // The last answered posts to served paths, oldest first; none without keepPosts.
    std::vector<qvservice::ReceivedPost> received() const { return server_->received(); }
    void stop() { server_->stop(); }

private:
    AccountApi api_;
    std::unique_ptr<qvservice::FormPostServer> server_;
};

}  // namespace qvaccount
