/*
 * Keeps one WebSocket connection to the gateway and puts the request id and a current token on
 * each frame sent. The settings are checked before connecting, then open() starts the connection
 * and polls its status until the handshake ends. Incoming frames and status changes reach the
 * owner through a shared handler block, which drops them once the link is closed or a newer
 * connection has replaced theirs. One mutex covers the connection id, so open(), send(), isOpen()
 * and close() run one at a time.
 */
#include "net/gateway_link.h"

#include "module_log.h"
#include "platform/settings.h"
#include "wall_clock.h"

#include <chrono>
#include <thread>
#include <utility>

namespace qvdata {

GatewaySettings GatewaySettings::fromSettings(const platform::Settings& settings) {
    GatewaySettings result;
    result.host = settings.getString("gateway.host");
    result.port = settings.getInt("gateway.port", 0);
    result.scheme = settings.getString("gateway.scheme", "ws");
    result.caFile = settings.getString("gateway.caFile");
    result.credentials = GatewayCredentials::fromSettings(settings);
    if (!settings.loaded()) result.settingsError = settings.error();
    return result;
}

// The read error comes first, because an unread file would otherwise show up as a missing host.
// Port 0, the default for an absent entry, fails the range check.
std::string GatewaySettings::problem() const {
    if (!settingsError.empty()) return "the settings file cannot be used: " + settingsError;
    if (host.empty()) return "gateway.host is missing in the settings";
    if (port <= 0 || port > 65535) return "gateway.port is missing in the settings or out of range";
    if (scheme != "ws" && scheme != "wss") return "gateway.scheme must be \"ws\" or \"wss\", not \"" + scheme + "\"";
    return {};
}

// The mutex stays locked while a callback runs, so close() waits for a running callback to finish.
// A callback must therefore not call close() on its own link: it would wait for itself.
struct GatewayLink::Handlers {
    std::mutex mutex;
    bool enabled = true;
    std::atomic<int> generation{0};
    ws_message_callback onMessage;
    std::function<void(std::uint16_t)> onDown;
};

GatewayLink::GatewayLink(websocket_endpoint& endpoint, GatewaySettings settings, ws_message_callback onMessage,
                         std::function<void(std::uint16_t)> onDown)
    : endpoint_(endpoint),
      settings_(std::move(settings)),
      token_(settings_.credentials),
      handlers_(std::make_shared<Handlers>()) {
    handlers_->onMessage = std::move(onMessage);
    handlers_->onDown = std::move(onDown);
}

GatewayLink::~GatewayLink() { close(); }

void GatewayLink::close() {
    {
        // Switched off before mutex_ is taken: waiting for this lock while holding mutex_ would
        // deadlock with a callback that is inside send() or isOpen().
        std::lock_guard<std::mutex> lock(handlers_->mutex);
        handlers_->enabled = false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (id_ >= 0) endpoint_.close(id_);
    id_ = -1;
}

// Takes no lock, since open() holds mutex_ during its whole wait and a locked call could not
// interrupt it.
void GatewayLink::stopOpening() { stopped_.store(true); }

std::string GatewayLink::token() { return token_.current(static_cast<std::uint64_t>(secondsSinceEpoch())); }

std::string GatewayLink::address(const std::string& token) const {
    return settings_.scheme + "://" + settings_.host + ":" + std::to_string(settings_.port) + "/ws?token=" + token;
}

std::string GatewayLink::frame(const std::string& query, int qid, const std::string& token) {
    return query + "&qid=" + std::to_string(qid) + "&token=" + token;
}

bool GatewayLink::fitsFrame(const std::string& query) {
    // "&qid=" with the longest id, "&token=" with the longest token.
    constexpr std::size_t kLongestTail = 5 + 10 + 7 + (kTokenBufferSize - 1);
    return query.size() + kLongestTail <= kMaxFrameBytes;
}

bool GatewayLink::open() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_.load()) return false;
    if (const std::string problem = settings_.problem(); !problem.empty()) {
        if (!problemLogged_) QVLOG_ERROR("gateway: no connection is made: " << problem);
        problemLogged_ = true;
        return false;
    }
    if (id_ >= 0) {
        // A connection that is still open is kept and counts as success; one in any other state is
        // closed and replaced.
        if (endpoint_.get_status(id_) == ws_status::open) return true;
        endpoint_.close(id_);
        id_ = -1;
    }
    // Raised before connecting, so that callbacks of the new connection match from the start.
    // After a second connect the number is 2, and a late callback that captured 1 is ignored.
    const int generation = ++generation_;
    handlers_->generation = generation;
    // A placeholder stands in for the token, which keeps the real one out of the log.
    QVLOG_DEBUG("gateway address " << address("<token>"));

    const std::weak_ptr<Handlers> weak = handlers_;
    auto onMessage = [weak, generation](std::string payload) {
        const auto handlers = weak.lock();
        if (!handlers) return;
        std::lock_guard<std::mutex> lock(handlers->mutex);
        if (handlers->enabled && handlers->generation == generation && handlers->onMessage)
            handlers->onMessage(std::move(payload));
    };
    auto downWith = [weak, generation](std::uint16_t status) {
        return [weak, generation, status] {
            const auto handlers = weak.lock();
            if (!handlers) return;
            std::lock_guard<std::mutex> lock(handlers->mutex);
            if (handlers->enabled && handlers->generation == generation && handlers->onDown) handlers->onDown(status);
        };
    };
    id_ = endpoint_.connect(address(token()), onMessage, downWith(ws_status::failed), downWith(ws_status::closed), {});
    if (id_ < 0) return false;

    // The steady clock keeps the time limit unaffected by changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + kOpenTimeout;
    std::uint16_t status = endpoint_.get_status(id_);
    while (status == ws_status::connecting && std::chrono::steady_clock::now() < deadline && !stopped_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = endpoint_.get_status(id_);
    }
    if (status == ws_status::open) return true;
    // Failure, time-out and stopOpening() all end here; resetting the id makes send() and isOpen()
    // return false until a later open() succeeds.
    endpoint_.close(id_);
    id_ = -1;
    return false;
}

bool GatewayLink::isOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return id_ >= 0 && endpoint_.get_status(id_) == ws_status::open;
}

bool GatewayLink::send(const std::string& query, int qid) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The token is fetched per frame, so a long-lived connection carries on with renewed ones.
    // Without a connection nothing is sent and the result is false.
    return id_ >= 0 && endpoint_.send(id_, frame(query, qid, token())) == 0;
}

}  // namespace qvdata
