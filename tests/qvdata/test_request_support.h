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
#include <mutex>
#include <sstream>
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
    // makes the answer to a subscription its only reply.
    explicit LocalGateway(int pollMs = 100) : server_(tokens(), market_, clock(), options(pollMs)) {
        server_.listen("127.0.0.1", 0);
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

    std::string control(const std::string& frame) {
        std::mutex m;
        std::condition_variable cv;
        std::string reply;
        bool got = false;
        qvdata::GatewayToken token(testCredentials());
        const auto now = static_cast<std::uint64_t>(std::time(nullptr));
        const int id = controlEndpoint_.connect(
            "ws://127.0.0.1:" + std::to_string(port_) + "/ws?token=" + token.current(now),
            [&](const std::string& text) {
                std::lock_guard<std::mutex> lock(m);
                reply = text;
                got = true;
                cv.notify_all();
            },
            {}, {}, {});
        eventually([&] { return controlEndpoint_.get_status(id) != qvdata::ws_status::connecting; });
        controlEndpoint_.send(id, frame);
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, kWait, [&] { return got; });
        lock.unlock();
        controlEndpoint_.close(id);
        return reply;
    }

    qvmarket::Market market_{20240101};
    qvgateway::GatewayServer server_;
    int port_ = 0;
    std::thread thread_;
    qvdata::websocket_endpoint controlEndpoint_;
};

// The real response pipeline (converters included) behind the dispatcher's registry seam.
class PipelineRegistry : public qvdata::ReplyRegistry {
public:
    void registerNew(int qid, const qvdata::RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& r) override {
        response_.addCallback(qid, key, r);
    }
    void registerJoined(int qid, const qvdata::RequestKeyPtr& key, const std::weak_ptr<Quote_recv_callback>& r) override {
        response_.addJoined(qid, key, r);
    }
    void unregister(int qid, const std::weak_ptr<Quote_recv_callback>& r) override { response_.unregister(qid, r); }
    bool awaitsReply(int qid) override { return response_.awaitsReply(qid); }
    void onGatewayMessage(const std::string& frame) override { response_.pushFrame(frame); }

private:
    qvdata::DZHYUNResponse response_;
};

// Records the connection statuses reported to it; asks for a one-second reconnect interval.
class StatusRecorder : public Quote_conn_callback {
public:
    StatusRecorder() { reconnectInterval = 1; }
    void onStatus(unsigned short status) override {
        std::lock_guard<std::mutex> lock(mutex_);
        statuses_.push_back(status);
    }
    std::vector<unsigned short> statuses() {
        std::lock_guard<std::mutex> lock(mutex_);
        return statuses_;
    }

private:
    std::mutex mutex_;
    std::vector<unsigned short> statuses_;
};

}  // namespace qvtest
