#include "http_cancel_scope.h"

#include <algorithm>

namespace platform {

HttpCancelScope::HttpCancelScope(HttpCancel* cancel, asio::io_context& io) : cancel_(cancel), io_(io) {
    if (cancel_ == nullptr) return;
    std::lock_guard<std::mutex> lock(cancel_->mutex_);
    cancelledBefore_ = cancel_->cancelled_;
    if (!cancelledBefore_) cancel_->running_.push_back(&io_);
}

HttpCancelScope::~HttpCancelScope() {
    if (cancel_ == nullptr || cancelledBefore_) return;
    std::lock_guard<std::mutex> lock(cancel_->mutex_);
    auto& running = cancel_->running_;
    running.erase(std::find(running.begin(), running.end(), &io_));
}

void HttpCancel::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    // A stopped context returns from run() at once, and so does one that starts running later.
    for (asio::io_context* io : running_) io->stop();
}

bool HttpCancel::cancelled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
}

}  // namespace platform
