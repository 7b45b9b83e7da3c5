// A gateway stand-in on a free loopback port for the request-layer tests, and a control
// connection that reads the request frames it has received.
#pragma once

#include "QvData2/callbacks.h"

#include "GatewayServer.h"
#include "Market.h"
#include "net/gateway_link.h"
#include "net/wsclient.h"
#include "response/DZHYUNResponse.h"
#include "response/reply_registry.h"
#include "text_sink.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

using namespace std::chrono_literals;

inline qvdata::GatewayCredentials testCredentials() {
    return {"5f3e2a71", "9c0d4b7e1f2a3c5d6e7f8091a2b3c4d5", "QvLocalKey01"};
}

class LocalGateway {
public:
    // pollMs: how often the gateway pushes subscriptions whose data changed; a long one
    // makes the answer to a subscription its only reply. port 0 takes a free one.
    explicit LocalGateway(int pollMs = 100, std::uint16_t port = 0)
        : server_(tokens(), market_, clock(), options(pollMs)) {
        server_.listen("127.0.0.1", port);
        port_ = server_.port();
        thread_ = std::thread([this] { server_.run(); });
    }
    ~LocalGateway() {
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    const qvmarket::Market& market() const { return market_; }

    qvdata::GatewaySettings settings() const {
        qvdata::GatewaySettings s;
        s.host = "127.0.0.1";
        s.port = port_;
        s.credentials = testCredentials();
        return s;
    }

    // The request frames received so far (token values masked), oldest first.
    std::vector<std::string> frames(bool clear = false) { return lines(control(clear ? "/_control/frames?clear=1" : "/_control/frames")); }
    // Closes every connection but the control one.
    void drop() { control("/_control/drop"); }
    // Holds every reply and pong back, as a hung gateway would; resume() sends the replies.
    void stall() { control("/_control/stall"); }
    void resume() { control("/_control/resume"); }
    // On every connection but the control one: no more replies or pongs, the head of a frame
    // and then one byte of it every intervalMs.
    void trickle(int intervalMs) { control("/_control/trickle?ms=" + std::to_string(intervalMs)); }
    // The next `count` subscriptions of the path get no reply at all.
    void withhold(const std::string& path, int count) {
        control("/_control/withhold?path=" + path + "&count=" + std::to_string(count));
    }

private:
    static qvgateway::AccessToken tokens() {
        const auto c = testCredentials();
        return qvgateway::AccessToken(c.clientId, c.appId, c.signingKey);
    }
    static qvmarket::MarketClock clock() {
        const qvmarket::Market m(20240101);
        const auto dates = m.tradeDates(20240315, 1);
        return qvmarket::MarketClock::replay(dates.empty() ? 20240315 : dates.back(), 1030, 60);
    }
    static qvgateway::GatewayServer::Options options(int pollMs) {
        qvgateway::GatewayServer::Options o;
        o.testControls = true;
        o.pollMs = pollMs;
        return o;
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(line);
        return out;
    }

    // Sends a control frame on a connection of its own and returns the gateway's answer; empty
    // when none came within kWait. A gateway busy with a heavy request can keep a handshake
    // past the client's time limit: a connection that fails or ends unanswered is replaced.
    std::string control(const std::string& frame) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto answer = controlOnce(frame, deadline)) return *answer;
        }
        return {};
    }

    std::optional<std::string> controlOnce(const std::string& frame, std::chrono::steady_clock::time_point deadline) {
        // Shared with the connection's callbacks, which may run after this call has returned.
        struct Call {
            std::mutex mutex;
            std::condition_variable changed;
            bool open = false;
            bool ended = false;
            std::optional<std::string> answer;

            void note(const std::function<void(Call&)>& change) {
                std::lock_guard<std::mutex> lock(mutex);
                change(*this);
                changed.notify_all();
            }
        };
        const auto call = std::make_shared<Call>();
        qvdata::GatewayToken token(testCredentials());
        const auto now = static_cast<std::uint64_t>(std::time(nullptr));
        const auto ended = [call] { call->note([](Call& c) { c.ended = true; }); };
        const int id = controlEndpoint_.connect(
            "ws://127.0.0.1:" + std::to_string(port_) + "/ws?token=" + token.current(now),
            [call](const std::string& text) { call->note([&](Call& c) { c.answer = text; }); }, ended, ended,
            [call] { call->note([](Call& c) { c.open = true; }); });
        if (id < 0) throw std::runtime_error("no control connection can be made to the gateway");

        std::unique_lock<std::mutex> lock(call->mutex);
        call->changed.wait_until(lock, deadline, [&] { return call->open || call->ended; });
        if (call->open && !call->ended) {
            lock.unlock();
            const bool sent = controlEndpoint_.send(id, frame) == 0;
            lock.lock();
            if (sent) call->changed.wait_until(lock, deadline, [&] { return call->answer || call->ended; });
        }
        std::optional<std::string> answer = call->answer;
        lock.unlock();
        controlEndpoint_.close(id);
        return answer;
    }

    qvmarket::Market market_{20240101};
    qvgateway::GatewayServer server_;
    int port_ = 0;
    std::thread thread_;
    qvdata::websocket_endpoint controlEndpoint_;
};

// The real response pipeline (converters included) behind the dispatcher's registry seam; a
// subscription's first reply and a one-shot request's reply are awaited as long as given.
class PipelineRegistry : public qvdata::ReplyRegistry {
public:
    explicit PipelineRegistry(std::chrono::milliseconds timeout = qvdata::kOneShotTimeout)
        : response_(qvdata::routeReply, timeout, [this](int qid) {
              std::lock_guard<std::mutex> lock(askAgainMutex_);
              return askAgain_ && askAgain_(qid);
          }) {}
    void registerNew(int qid, const qvdata::RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& r) override {
        response_.addCallback(qid, key, r);
    }
    void registerJoined(int qid, const qvdata::RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& r) override {
        response_.addJoined(qid, key, r);
    }
    void unregister(int qid, const std::weak_ptr<Quote_recv_callback>& r) override { response_.unregister(qid, r); }
    bool awaitsReply(int qid) override { return response_.awaitsReply(qid); }
    void subscriptionResent(int qid) override { response_.subscriptionResent(qid); }
    void awaitFirstReply(int qid) override { response_.awaitFirstReply(qid); }
    void setAskAgain(std::function<bool(int)> askAgain) override {
        std::lock_guard<std::mutex> lock(askAgainMutex_);
        askAgain_ = std::move(askAgain);
    }
    void onGatewayMessage(std::string frame) override { response_.pushFrame(std::move(frame)); }

private:
    std::mutex askAgainMutex_;
    std::function<bool(int)> askAgain_;
    qvdata::DZHYUNResponse response_;
};

}  // namespace qvtest
