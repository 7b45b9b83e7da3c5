// The tie of one exchange's I/O context to its cancel, for the platform's HTTP clients.
#pragma once

#include "platform/http_cancel.h"

#include <asio.hpp>

namespace platform {

// An exchange's I/O context listed with its cancel for as long as the exchange runs.
class HttpCancelScope {
public:
    // cancel may be null: nothing to tie.
    HttpCancelScope(HttpCancel* cancel, asio::io_context& io);
    ~HttpCancelScope();
    HttpCancelScope(const HttpCancelScope&) = delete;
    HttpCancelScope& operator=(const HttpCancelScope&) = delete;

    bool cancelledBefore() const { return cancelledBefore_; }

private:
    HttpCancel* const cancel_;
    asio::io_context& io_;
    bool cancelledBefore_ = false;
};

}  // namespace platform
