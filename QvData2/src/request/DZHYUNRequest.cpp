/*
 * Passes requests, cancellations and connection watchers to one shared dispatcher, which is
 * created on first need and dropped by stop. The mutex guards only the pointer and the gateway
 * override; calls into the dispatcher run on a copied shared_ptr, outside the lock.
 */
#include "request/DZHYUNRequest.h"

#include "module_state.h"
#include "platform/settings.h"
#include "response/DZHYUNResponseInf.h"

#include <utility>

namespace qvdata {


std::vector<int> sendCodeTableRefresh(DZHYUNRequestImpl& dispatcher) {
    std::vector<int> ids;
    for (int sequence = 1; sequence <= query::kCodeTableRequests; ++sequence) {
        const Request request = query::codeTable(sequence);
        ids.push_back(dispatcher.send(std::make_shared<const RequestKey>(request.key), request.query, {}));
    }
    return ids;
}

DZHYUNRequest& DZHYUNRequest::instance() {
    static DZHYUNRequest facade;
    return facade;
}

// An empty request gives 0 and starts no dispatcher; unsubscribe ignores ids of 0 or less.
int DZHYUNRequest::send(const Request& request, const std::weak_ptr<Quote_recv_callback>& receiver) {
    if (request.empty()) return 0;
    return impl()->send(std::make_shared<const RequestKey>(request.key), request.query, receiver);
}

void DZHYUNRequest::unsubscribe(int qid, const std::weak_ptr<Quote_recv_callback>& receiver) {
    if (qid <= 0) return;
    // Without a dispatcher there is nothing to cancel; starting one here would bring the
    // module's threads back after its tear-down (holders that end late unsubscribe then).
    std::shared_ptr<DZHYUNRequestImpl> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running = impl_;
    }
    if (running) running->cancel(qid, receiver);
}

void DZHYUNRequest::regConnStatusCallback(const std::weak_ptr<Quote_conn_callback>& receiver) {
    impl()->startConnectionThreads(receiver);
}

// Settings are read only on creation, under the lock, so concurrent first callers share one
// dispatcher.
std::shared_ptr<DZHYUNRequestImpl> DZHYUNRequest::impl() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!impl_) {
        const GatewaySettings settings =
            gateway_ ? *gateway_ : GatewaySettings::fromSettings(platform::Settings::current());
        impl_ = std::make_shared<DZHYUNRequestImpl>(settings, DZHYUNResponseInf::instance(), sendCodeTableRefresh);
    }
    return impl_;
}

// Moving the pointer out lets the last reference go after the lock is released. A later send or
// regConnStatusCallback creates a new dispatcher.
void DZHYUNRequest::stop() {
    std::shared_ptr<DZHYUNRequestImpl> stopping;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping = std::move(impl_);
    }
}

// A running dispatcher keeps its settings; these apply from the next creation.
void DZHYUNRequest::useGateway(const GatewaySettings& settings) {
    std::lock_guard<std::mutex> lock(mutex_);
    gateway_ = settings;
}

}  // namespace qvdata
