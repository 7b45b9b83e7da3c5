// The request dispatcher: gives every request its id, joins equal requests, queues them and
// sends them from one worker thread over the module's single gateway connection, which the
// worker also opens and re-opens. The worker sleeps until a request is due, a reconnect is
// due or something changes; it never polls. Subscriptions that were live when the
// connection dropped, and one-shot requests still awaiting their replies, are sent again
// once it is back: this is the only place a subscription is made again after a drop (its
// users neither cancel nor make it again), and its receivers are told before the frame
// leaves, so that they take its next reply as a whole picture (Quote_recv_callback::resent).
// A live subscription whose first reply does not come in time is sent again the same way, when
// the response side finds it late (ReplyRegistry::setAskAgain). A reporter thread tells the
// program's status receiver when the connection drops and when it is back; a refresh thread
// renews the code table every morning before the market opens. No operation called by the
// exports waits for the network.
#pragma once

#include "net/gateway_link.h"
#include "net/wsclient.h"
#include "QvData2/callbacks.h"
#include "request/reconnect_pacing.h"
#include "request/refresh_schedule.h"
#include "request/request_key.h"
#include "request/request_queue.h"
#include "response/DZHYUNResponseInf.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvdata {

// How the dispatcher keeps its connection, and where tests may hold its worker.
struct DispatcherOptions {
    // The heartbeat of the endpoint: a gateway from which nothing (no reply, no pong) has come
    // for longer than the silence limit counts as lost. It is pinged every interval, so a
    // gateway that hangs is noticed within silenceLimit + pingInterval: 8 s.
    std::chrono::milliseconds pingInterval{ws_endpoint_options{}.ping_interval};
    std::chrono::milliseconds silenceLimit{ws_endpoint_options{}.silence_limit};
    // Runs on the worker after a frame has left and before the queue learns that it has:
    // tests hold the worker there to replay what a slow worker meets.
    std::function<void(int qid)> afterFrameSent;
};

class DZHYUNRequestImpl {
public:
    // How long a new request waits so that equal ones made right after it leave as one
    // frame.
    static constexpr std::chrono::milliseconds kJoinDelay{60};
    static constexpr int kDefaultReconnectSeconds = 3;
    // How long the worker waits before it tries again a connection that refused a frame.
    static constexpr std::chrono::milliseconds kSendRetry{100};
    // How long before a request is due the worker stops sleeping and waits on the processor
    // instead, so that the request leaves when its window ends and not when a busy kernel
    // wakes the worker.
    static constexpr std::chrono::microseconds kPunctual{300};

    // Sends the code-table requests of the daily refresh and returns their ids.
    using RefreshRequests = std::function<std::vector<int>(DZHYUNRequestImpl&)>;

    DZHYUNRequestImpl(GatewaySettings settings, ReplyRegistry& registry, RefreshRequests refreshRequests = {},
                      DispatcherOptions options = {});
    // Stops the threads and closes the connection; queued requests are dropped unsent.
    virtual ~DZHYUNRequestImpl();
    DZHYUNRequestImpl(const DZHYUNRequestImpl&) = delete;
    DZHYUNRequestImpl& operator=(const DZHYUNRequestImpl&) = delete;

    // What send returns for a query whose frame would be longer than the gateway takes
    // (GatewayLink::kMaxFrameBytes): nothing is queued or registered, and the log says why.
    static constexpr int kTooLong = -1;

    // Queues a request and registers its receiver; returns its id, 0 for an empty key text,
    // kTooLong for a query too long for the gateway.
    int send(const RequestKeyPtr& key, const std::string& query, const std::weak_ptr<Quote_recv_callback>& receiver);
    // Removes the receiver from the request; the last one drops a queued request or ends a
    // live subscription at the gateway. The request leaves the queue before the receiver
    // leaves the response side, so nobody can join a request whose last reply is gone.
    void cancel(int qid, const std::weak_ptr<Quote_recv_callback>& receiver);
    // Sets the receiver of the connection status and its reconnect interval, and starts the
    // daily code-table refresh. Later calls only replace the receiver.
    void startConnectionThreads(const std::weak_ptr<Quote_conn_callback>& receiver);

private:
    void workerLoop();
    // Sends what is due; false when the connection refused a frame.
    bool sendReady();
    void reporterLoop();
    void refreshLoop();
    void keepConnected();
    void onLinkDown(std::uint16_t status);
    void report(std::uint16_t status);
    // Sleeps, or less when the dispatcher stops; false when it stops.
    bool sleepUnlessStopping(std::chrono::milliseconds duration);

    const DispatcherOptions options_;
    websocket_endpoint endpoint_;
    ReplyRegistry& registry_;
    RequestQueue queue_;
    GatewayLink link_;
    const RefreshRequests refreshRequests_;

    std::atomic<bool> running_{true};
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;

    // Status reports waiting for the reporter thread, and who hears them.
    std::mutex statusMutex_;
    std::condition_variable statusSignal_;
    std::deque<std::uint16_t> statusReports_;
    std::weak_ptr<Quote_conn_callback> statusReceiver_;
    std::atomic<int> reconnectSeconds_{kDefaultReconnectSeconds};
    // Set when the connection's loss was reported, until it is back. Its loss and its return
    // are logged once each, the failed attempts between them counted.
    std::atomic<bool> down_{false};

    std::chrono::steady_clock::time_point nextConnectAttempt_{};  // worker only
    // The connection the worker last opened, while it counts as open; when it opened.
    bool linkUp_ = false;                                         // worker only
    std::chrono::steady_clock::time_point openedAt_{};            // worker only
    ReconnectPacing pacing_;                                      // worker only
    int failedAttempts_ = 0;                                      // worker only
    std::atomic<bool> refreshStarted_{false};

    std::thread worker_;
    std::thread reporter_;
    std::thread refresh_;
};

}  // namespace qvdata
