/*
 * Keeps one WebSocket connection to the push server up with two threads. The starter waits, makes
 * the first connect and starts the keeper, which sleeps while the connection is live and
 * reconnects when it is down. They share the connection's id, gate and last connect time under the
 * mutex in Signal, which also carries stop and drop notices. open() and close() run one at a time,
 * and both end the threads before the connection.
 */
#include "net/push_channel.h"

#include "module_log.h"
#include "platform/http_form_post.h"
#include "platform/settings.h"

#include <utility>
#include <vector>

namespace qvdata {

namespace {

// How often the keeper looks at a live connection's status besides being woken.
constexpr std::chrono::milliseconds kStatusPoll{1000};

// Connecting counts as live because connect() can return before the handshake ends; otherwise the
// keeper would break off a handshake still under way.
bool isLive(std::uint16_t status) { return status == ws_status::connecting || status == ws_status::open; }

}  // namespace

struct PushChannel::Signal {
    std::mutex mutex;
    std::condition_variable wake;
    bool running = false;
    bool dropped = false;

    void connectionDropped() {
        std::lock_guard<std::mutex> lock(mutex);
        dropped = true;
        wake.notify_all();
    }
};

struct PushChannel::Gate {
    explicit Gate(MessageHandler handler) : handler(std::move(handler)) {}

    void deliver(const std::string& text) {
        // Held during the handler, which is how shut() waits for a delivery. The handler must
        // therefore not close or reopen the channel itself.
        std::lock_guard<std::mutex> lock(mutex);
        if (open) handler(text);
    }
    // Returns once a delivery under way has ended.
    void shut() {
        std::lock_guard<std::mutex> lock(mutex);
        open = false;
    }

    const MessageHandler handler;
    std::mutex mutex;
    bool open = true;
};

PushServerAddress PushServerAddress::fromSettings(const platform::Settings& settings, int pushHostFlag) {
    const std::vector<std::string> hosts = settings.getStrings("push.hosts");
    const std::size_t index = pushHostFlag == 0 ? 0 : 1;
    PushServerAddress address;
    // With one host listed and a flag other than 0, index 1 is out of range and the host stays
    // empty, so valid() is false.
    if (index < hosts.size()) address.host = hosts[index];
    address.port = settings.getInt("push.port", 0);
    return address;
}

std::string pushQuery(const std::string& catId, const std::string& sToken, const std::string& token) {
    return platform::encodeForm({{"catid", catId}, {"s_token", sToken}, {"token", token}});
}

std::string pushAddress(const PushServerAddress& server, const std::string& query) {
    const bool ipv6 = server.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + server.host + "]" : server.host;
    return "ws://" + host + ":" + std::to_string(server.port) + "/tuisong?" + query;
}

PushChannel::PushChannel(websocket_endpoint& endpoint, PushServerAddress server, MessageHandler onMessage,
                         Timing timing)
    : endpoint_(endpoint),
      server_(std::move(server)),
      onMessage_(std::move(onMessage)),
      timing_(timing),
      signal_(std::make_shared<Signal>()) {}

PushChannel::PushChannel(websocket_endpoint& endpoint, PushServerAddress server, MessageHandler onMessage)
    : PushChannel(endpoint, std::move(server), std::move(onMessage), Timing()) {}

PushChannel::~PushChannel() { close(); }

void PushChannel::open(const std::string& query) {
    std::lock_guard<std::mutex> control(controlMutex_);
    // Threads first: a keeper still running could connect again after the connection was closed.
    stopThreads();
    closeConnection();
    QVLOG_INFO("Push channel: connecting to " << server_.host << ":" << server_.port);
    {
        // Set before the starter exists, since its first wait gives up when running is false.
        std::lock_guard<std::mutex> lock(signal_->mutex);
        signal_->running = true;
        signal_->dropped = false;
    }
    starter_ = std::thread(&PushChannel::starterLoop, this, pushAddress(server_, query));
}

void PushChannel::close() {
    std::lock_guard<std::mutex> control(controlMutex_);
    stopThreads();
    closeConnection();
}

void PushChannel::stopThreads() {
    {
        // Changed under the mutex, so a thread about to sleep cannot test the old value and then
        // miss the wake.
        std::lock_guard<std::mutex> lock(signal_->mutex);
        signal_->running = false;
        signal_->wake.notify_all();
    }
    // The starter alone starts the keeper, so keeper_ is settled once the starter has ended.
    if (starter_.joinable()) starter_.join();
    if (keeper_.joinable()) keeper_.join();
}

void PushChannel::closeConnection() {
    int id = -1;
    std::shared_ptr<Gate> gate;
    {
        std::lock_guard<std::mutex> lock(signal_->mutex);
        // Swapped out under the lock, so a repeated call finds -1 and no gate and does nothing.
        std::swap(id, id_);
        gate.swap(gate_);
    }
    // Shut before the close, which the endpoint may carry out later on its I/O thread; texts
    // arriving until then are dropped. Signal's mutex is free here, since the wait lasts as long
    // as the handler.
    if (gate) gate->shut();
    if (id >= 0) endpoint_.close(id);
}

bool PushChannel::waitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(signal_->mutex);
    // wait_until() returns the predicate's value, true when stopped, hence the negation. A
    // deadline already past returns at once.
    return !signal_->wake.wait_until(lock, deadline, [this] { return !signal_->running; });
}

void PushChannel::starterLoop(const std::string& address) {
    if (!waitUntil(std::chrono::steady_clock::now() + timing_.startDelay)) return;
    connect(address);
    // The test and the start of the keeper share one lock: either a stop is seen here and no
    // keeper starts, or stopThreads() finds the keeper after joining the starter.
    std::lock_guard<std::mutex> lock(signal_->mutex);
    if (!signal_->running) return;
    keeper_ = std::thread(&PushChannel::keeperLoop, this, address);
}

void PushChannel::keeperLoop(const std::string& address) {
    for (;;) {
        int id = -1;
        std::chrono::steady_clock::time_point nextConnect;
        {
            std::lock_guard<std::mutex> lock(signal_->mutex);
            if (!signal_->running) return;
            signal_->dropped = false;
            id = id_;
            // Counted from the start of the last connect. With 3 s, an attempt begun at 0 s that
            // fails at 1 s is repeated at 3 s, while a connection lost after a minute is renewed
            // at once.
            nextConnect = lastConnect_ + timing_.reconnectInterval;
        }
        // Read after clearing the flag: a drop from now on sets it again, so it is not missed.
        const std::uint16_t status = id < 0 ? ws_status::unknown : endpoint_.get_status(id);
        if (isLive(status)) {
            std::unique_lock<std::mutex> lock(signal_->mutex);
            signal_->wake.wait_for(lock, kStatusPoll, [this] { return !signal_->running || signal_->dropped; });
            continue;
        }
        if (!waitUntil(nextConnect)) return;
        QVLOG_INFO("Push channel: connection down (status " << status << "), reconnecting");
        connect(address);
    }
}

void PushChannel::connect(const std::string& address) {
    closeConnection();
    // A new gate for each connection, so shutting the old one does not silence its successor.
    auto gate = std::make_shared<Gate>(onMessage_);
    {
        std::lock_guard<std::mutex> lock(signal_->mutex);
        gate_ = gate;
        lastConnect_ = std::chrono::steady_clock::now();
    }
    // The callbacks hold the signal and the gate, not the channel, because they may run after it
    // is gone.
    const std::shared_ptr<Signal> signal = signal_;
    const auto dropped = [signal] { signal->connectionDropped(); };
    // Called without the mutex: it may wait for the handshake, and meanwhile stopThreads() and the
    // drop callback need that mutex.
    const int id = endpoint_.connect(
        address, [gate](const std::string& text) { gate->deliver(text); }, dropped, dropped, {});
    std::lock_guard<std::mutex> lock(signal_->mutex);
    // A failed start gives -1, which the keeper treats as down and retries after the interval.
    id_ = id;
}

}  // namespace qvdata
