// The push channel: the module's WebSocket connection to the maker's push-message server.
// It opens the connection on a starter thread, keeps it with a keeper thread that reconnects
// while it is down, and hands every text the server pushes to one message handler.
#pragma once

#include "net/wsclient.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
class Settings;
}

namespace qvdata {

struct PushServerAddress {
    std::string host;
    int port = 0;

    // "push.hosts" (the first for pushHostFlag 0, the second otherwise) and "push.port".
    // Missing entries leave the host empty or the port 0.
    static PushServerAddress fromSettings(const platform::Settings& settings, int pushHostFlag);
    bool valid() const { return !host.empty() && port > 0 && port <= 65535; }
};

// "catid=C&s_token=S&token=T" with every value form-encoded.
std::string pushQuery(const std::string& catId, const std::string& sToken, const std::string& token);

// "ws://HOST:PORT/tuisong?" followed by the query; an IPv6 host is put in brackets.
std::string pushAddress(const PushServerAddress& server, const std::string& query);

class PushChannel {
public:
    struct Timing {
        std::chrono::milliseconds startDelay{200};          // before the first connect
        std::chrono::milliseconds reconnectInterval{3000};  // between connects while down
    };
    using MessageHandler = std::function<void(const std::string& text)>;

    // onMessage runs on the endpoint's I/O thread. The endpoint must outlive the channel.
    PushChannel(websocket_endpoint& endpoint, PushServerAddress server, MessageHandler onMessage,
                Timing timing);
    PushChannel(websocket_endpoint& endpoint, PushServerAddress server, MessageHandler onMessage);
    ~PushChannel();
    PushChannel(const PushChannel&) = delete;
    PushChannel& operator=(const PushChannel&) = delete;

    // Ends the current connection and its threads, then connects with query: the starter
    // thread waits startDelay, connects and starts the keeper, which reconnects with the
    // same query every reconnectInterval while the connection is down.
    void open(const std::string& query);

    // Ends the threads and closes the connection. Returns once both threads have ended;
    // the handler is not called after it returns.
    void close();

private:
    // Wakes the keeper when a connection fails or closes. Shared with the connection's
    // callbacks, which may run after the channel is gone.
    struct Signal;
    // Lets the messages of one connection through until it is shut.
    struct Gate;

    void starterLoop(const std::string& address);
    void keeperLoop(const std::string& address);
    void connect(const std::string& address);
    void stopThreads();
    void closeConnection();
    // Waits until deadline unless the channel stops first; false when it stops.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);

    websocket_endpoint& endpoint_;
    const PushServerAddress server_;
    const MessageHandler onMessage_;
    const Timing timing_;
    const std::shared_ptr<Signal> signal_;

    std::mutex controlMutex_;  // serialises open() and close()
    int id_ = -1;              // guarded by signal_'s mutex, like the members below
    std::shared_ptr<Gate> gate_;
    std::chrono::steady_clock::time_point lastConnect_{};
    std::thread starter_;
    std::thread keeper_;
};

}  // namespace qvdata
