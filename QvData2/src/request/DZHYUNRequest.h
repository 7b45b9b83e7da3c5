// The request facade: the one entry of the exports into the request layer. It owns the
// dispatcher, created on first use and stopped by the module's tear-down.
#pragma once

#include "net/gateway_link.h"
#include "QvData2/callbacks.h"
#include "request/DZHYUNRequestImpl.h"
#include "request/query_builders.h"

#include <memory>
#include <mutex>
#include <optional>

namespace qvdata {

// The daily refresh: asks for the code table again and returns the request ids. The replies
// renew the cache and reach no caller; the ids stay out of the initial request list, which
// would otherwise grow by five every day.
std::vector<int> sendCodeTableRefresh(DZHYUNRequestImpl& dispatcher);

class DZHYUNRequest {
public:
    static DZHYUNRequest& instance();

    DZHYUNRequest(const DZHYUNRequest&) = delete;
    DZHYUNRequest& operator=(const DZHYUNRequest&) = delete;

    // Queues the request for receiver; returns its id, 0 when the request is empty.
    int send(const Request& request, const std::weak_ptr<Quote_recv_callback>& receiver);
    // Cancels the request on the running dispatcher; does nothing (and starts none) when none
    // runs, as after the module's tear-down.
    void unsubscribe(int qid, const std::weak_ptr<Quote_recv_callback>& receiver);
    void regConnStatusCallback(const std::weak_ptr<Quote_conn_callback>& receiver);

    // The dispatcher, started on first use (its connection opens with the first request).
    std::shared_ptr<DZHYUNRequestImpl> impl();
    // Stops the dispatcher, if one runs; the next use starts a new one.
    void stop();

    // The gateway the next dispatcher talks to; by default the one of the process's settings.
    void useGateway(const GatewaySettings& settings);

private:
    DZHYUNRequest() = default;

    std::mutex mutex_;
    std::shared_ptr<DZHYUNRequestImpl> impl_;
    std::optional<GatewaySettings> gateway_;
};

}  // namespace qvdata
