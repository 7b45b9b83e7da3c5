// The cancel of blocking HTTP exchanges (form posts, downloads) for an owner that stops.
#pragma once

#include <mutex>
#include <vector>

namespace asio {
class io_context;
}

namespace platform {

// Ends the exchanges given it at once, those under way and every later one: for an owner that
// stops (the program's end), so that a stalled or endless answer does not hold it until the
// time-out. Thread-safe; outlives the exchanges given it.
class HttpCancel {
public:
    void cancel();
    bool cancelled() const;

private:
    friend class HttpCancelScope;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::vector<asio::io_context*> running_;
};

}  // namespace platform
