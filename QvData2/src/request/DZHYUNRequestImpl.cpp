#include "request/DZHYUNRequestImpl.h"

#include "module_log.h"
#include "wall_clock.h"

#include <sys/prctl.h>

#include <sstream>
#include <utility>

namespace qvdata {

namespace {

ws_endpoint_options endpointOptions(const GatewaySettings& settings, const DispatcherOptions& options) {
    ws_endpoint_options result;
    result.ping_interval = options.pingInterval;
    result.silence_limit = options.silenceLimit;
    result.tls_ca_file = settings.caFile;
    result.thread_name = "gateway-io";
    return result;
}

}  // namespace

DZHYUNRequestImpl::DZHYUNRequestImpl(GatewaySettings settings, ReplyRegistry& registry, RefreshRequests refreshRequests,
                                     DispatcherOptions options)
    : options_(std::move(options)),
      endpoint_(endpointOptions(settings, options_)),
      registry_(registry),
      link_(endpoint_, std::move(settings), [&registry](std::string frame) { registry.onGatewayMessage(std::move(frame)); },
            [this](std::uint16_t status) { onLinkDown(status); }),
      refreshRequests_(std::move(refreshRequests)) {
    registry_.setAskAgain([this](int qid) { return queue_.askAgain(qid); });
    worker_ = std::thread([this] { workerLoop(); });
    reporter_ = std::thread([this] { reporterLoop(); });
}

DZHYUNRequestImpl::~DZHYUNRequestImpl() {
    registry_.setAskAgain({});
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        running_ = false;
    }
    stopSignal_.notify_all();
    queue_.wake();
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
    }
    statusSignal_.notify_all();
    // A worker waiting for a handshake would hold the end until it fails: the wait stops and
    // the handshake is dropped.
    link_.stopOpening();
    endpoint_.stop_connecting();
    if (worker_.joinable()) worker_.join();
    if (reporter_.joinable()) reporter_.join();
    if (refresh_.joinable()) refresh_.join();
    link_.close();
}

int DZHYUNRequestImpl::send(const RequestKeyPtr& key, const std::string& query,
                            const std::weak_ptr<Quote_recv_callback>& receiver) {
    if (!key || key->text.empty()) return 0;
    if (!GatewayLink::fitsFrame(query)) {
        QVLOG_ERROR("request refused: its frame would be longer than the gateway's "
                    << GatewayLink::kMaxFrameBytes << " bytes (" << query.size() << " bytes of query, "
                    << query.substr(0, query.find('?')) << ")");
        return kTooLong;
    }
    if (key->shareable()) {
        const auto joined =
            queue_.join(query, [&](int qid) { registry_.registerJoined(qid, key, receiver); });
        if (joined) return *joined;
    }
    const int qid = queue_.nextId(RequestQueue::isSubscription(query));
    // Registered before it is queued, so no reply can come before its receiver.
    registry_.registerNew(qid, key, receiver);
    queue_.add(query, qid, RequestQueue::Clock::now());
    return qid;
}

void DZHYUNRequestImpl::cancel(int qid, const std::weak_ptr<Quote_recv_callback>& receiver) {
    if (!running_ || qid <= 0) return;
    queue_.leave(qid);
    registry_.unregister(qid, receiver);
}

void DZHYUNRequestImpl::startConnectionThreads(const std::weak_ptr<Quote_conn_callback>& receiver) {
    int interval = kDefaultReconnectSeconds;
    if (const auto alive = receiver.lock(); alive && alive->reconnectInterval > 0) interval = alive->reconnectInterval;
    reconnectSeconds_ = interval;
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
        statusReceiver_ = receiver;
    }
    if (!refreshStarted_.exchange(true)) refresh_ = std::thread([this] { refreshLoop(); });
}

void DZHYUNRequestImpl::workerLoop() {
    using Clock = RequestQueue::Clock;
    // The worker's sleeps end when a request's window does: the kernel's default timer slack
    // (50 us) would be added to every request.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    while (true) {
        // Read before the work, so that a change made during it cuts the wait short.
        const std::uint64_t seen = queue_.changes();
        if (!running_) return;
        keepConnected();
        const bool open = link_.isOpen();
        if (open && !sendReady()) {
            queue_.waitForWork(seen, std::nullopt, Clock::now() + kSendRetry);
            continue;
        }
        if (open) {
            queue_.waitForWork(seen, kJoinDelay, Clock::time_point::max(), kPunctual);
        } else {
            const bool wantsConnection = link_.everOpened() || queue_.waitingCount() > 0;
            queue_.waitForWork(seen, std::nullopt, wantsConnection ? nextConnectAttempt_ : Clock::time_point::max());
        }
    }
}

void DZHYUNRequestImpl::keepConnected() {
    // The connection is opened for the first request and, once it has been used, kept open.
    if (link_.isOpen() || (!link_.everOpened() && queue_.waitingCount() == 0)) return;
    const auto now = std::chrono::steady_clock::now();
    if (linkUp_) {
        // The connection went down: the next one waits as the pacing says.
        linkUp_ = false;
        nextConnectAttempt_ = now + pacing_.afterDrop(now - openedAt_);
    }
    if (now < nextConnectAttempt_) return;
    // The connection may have ended before its close handler ran; the handler of a replaced
    // connection is ignored, so treat it as lost here: live subscriptions go out again on
    // the new connection and the closed status is reported once.
    if (link_.everOpened()) onLinkDown(Quote_conn_callback::Closed);
    if (link_.open()) {
        linkUp_ = true;
        openedAt_ = std::chrono::steady_clock::now();
        if (down_.exchange(false)) {
            QVLOG_INFO("gateway: connection back after " << failedAttempts_ << " failed attempts");
            report(Quote_conn_callback::Open);
        }
        failedAttempts_ = 0;
    } else {
        ++failedAttempts_;
        nextConnectAttempt_ = std::chrono::steady_clock::now() + std::chrono::seconds(reconnectSeconds_.load());
        onLinkDown(Quote_conn_callback::Failed);
    }
}

bool DZHYUNRequestImpl::sendReady() {
    const auto now = RequestQueue::Clock::now();
    const auto ready = queue_.takeReady(now - kJoinDelay, now - kOneShotTimeout);
    for (std::size_t i = 0; i < ready.size(); ++i) {
        // Its receivers hear that it starts again before any reply to the frame can come.
        if (ready[i]->resent) registry_.subscriptionResent(ready[i]->qid);
        if (ready[i]->mode == RequestQueue::Mode::Subscription) registry_.awaitFirstReply(ready[i]->qid);
        if (link_.send(ready[i]->query, ready[i]->qid)) {
            if (options_.afterFrameSent) options_.afterFrameSent(ready[i]->qid);
            queue_.sent(ready[i]);
            continue;
        }
        // The connection is gone: everything not sent waits, in its order, for the next one.
        for (std::size_t k = ready.size(); k > i; --k) queue_.notSent(ready[k - 1]);
        return false;
    }
    return true;
}

void DZHYUNRequestImpl::onLinkDown(std::uint16_t status) {
    queue_.connectionLost([this](int qid) { return registry_.awaitsReply(qid); });
    // A drop is reported once until the connection is back. Settings that allow no connection
    // fail every attempt a waiting request makes, and each is reported: nothing else tells the
    // program why no reply comes.
    const bool newlyDown = !down_.exchange(true);
    if (newlyDown)
        QVLOG_WARN("gateway: connection " << (status == Quote_conn_callback::Failed ? "failed" : "lost")
                                          << ", reconnecting");
    if (newlyDown || !link_.usable()) report(status);
}

void DZHYUNRequestImpl::report(std::uint16_t status) {
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
        statusReports_.push_back(status);
    }
    statusSignal_.notify_all();
}

void DZHYUNRequestImpl::reporterLoop() {
    std::unique_lock<std::mutex> lock(statusMutex_);
    while (true) {
        statusSignal_.wait(lock, [this] { return !running_ || !statusReports_.empty(); });
        if (!running_) return;
        const std::uint16_t status = statusReports_.front();
        statusReports_.pop_front();
        const auto receiver = statusReceiver_.lock();
        lock.unlock();
        if (receiver) {
            try {
                receiver->onStatus(status);
            } catch (...) {
                QVLOG_ERROR("status receiver threw");
            }
        }
        lock.lock();
    }
}

void DZHYUNRequestImpl::refreshLoop() {
    while (running_) {
        const std::int64_t wait = RefreshSchedule::secondsUntilWindow(secondsSinceEpoch());
        if (wait == 0) {
            const std::vector<int> ids = refreshRequests_ ? refreshRequests_(*this) : std::vector<int>{};
            std::ostringstream line;
            line << "刷新码表，共计 " << ids.size() << " 次请求：";
            for (const int id : ids) line << id << " ";
            QVLOG_INFO(line.str());
            sleepUnlessStopping(std::chrono::seconds(RefreshSchedule::secondsUntilNextDay(secondsSinceEpoch())));
        } else {
            QVLOG_INFO("码表线程睡眠 " << wait << " 秒");
            sleepUnlessStopping(std::chrono::seconds(wait) + std::chrono::milliseconds(200));
        }
    }
}

bool DZHYUNRequestImpl::sleepUnlessStopping(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(stopMutex_);
    return !stopSignal_.wait_for(lock, duration, [this] { return !running_.load(); });
}

}  // namespace qvdata
