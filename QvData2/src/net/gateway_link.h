// The connection to the market-data gateway: where it is, the token every frame carries,
// and the one WebSocket connection the requests travel on.
#pragma once

#include "net/gateway_token.h"
#include "net/wsclient.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
class Settings;
}

namespace qvdata {

struct GatewaySettings {
    std::string host;
    int port = 0;
    // "ws" (plain WebSocket, the default of the local stand-in on loopback) or "wss" (TLS;
    // the gateway's certificate is verified against caFile, or against the system's
    // authorities when caFile is empty, and must name the host).
    std::string scheme = "ws";
    std::string caFile;
    GatewayCredentials credentials;
    // Why the settings file could not be read, when it could not.
    std::string settingsError;

    // "gateway.host", "gateway.port", "gateway.scheme", "gateway.caFile" and the
    // credentials; nothing is made up for what the file lacks.
    static GatewaySettings fromSettings(const platform::Settings& settings);
    // Why no connection can be made with these settings (the settings file unread, no host,
    // no valid port, an unknown scheme); empty when one can.
    std::string problem() const;
};

class GatewayLink {
public:
    // How long an open() waits for the handshake.
    static constexpr std::chrono::seconds kOpenTimeout{10};
    // The longest request frame the gateway takes; a longer one closes the connection.
    static constexpr std::size_t kMaxFrameBytes = 8192;

    // onMessage gets every frame; onDown the status (failed or closed) when the open
    // connection goes away; both run on the endpoint's I/O thread.
    GatewayLink(websocket_endpoint& endpoint, GatewaySettings settings, ws_message_callback onMessage,
                std::function<void(std::uint16_t)> onDown);
    ~GatewayLink();
    GatewayLink(const GatewayLink&) = delete;
    GatewayLink& operator=(const GatewayLink&) = delete;

    // Closes any earlier connection and opens a new one with a fresh token; waits for the
    // handshake. True when the connection is open. With settings that have a problem() it
    // connects nowhere: it logs the problem (once) and returns false. Once stopOpening() was
    // called it returns false.
    bool open();
    // Any thread: an open() waiting for its handshake gives up at once (within one check of the
    // status, 10 ms), and every later open() returns false without connecting; for the end, so
    // that it does not wait for a gateway slow to answer the handshake.
    void stopOpening();
    bool isOpen();
    // Sends query with the request id and the token valid now. True when sent.
    bool send(const std::string& query, int qid);
    // Closes the connection; its callbacks are not passed on from now on.
    void close();
    // Whether a connection was ever asked for.
    bool everOpened() const { return generation_.load() > 0; }
    // Whether the settings allow a connection at all (no problem()).
    bool usable() const { return settings_.problem().empty(); }

    // "ws://host:port/ws?token=" (or "wss://...") followed by the token.
    std::string address(const std::string& token) const;
    // query + "&qid=" + qid + "&token=" + token.
    static std::string frame(const std::string& query, int qid, const std::string& token);
    // Whether the frame of query stays within kMaxFrameBytes with any request id and token.
    static bool fitsFrame(const std::string& query);

private:
    std::string token();

    // The handlers as the connection's callbacks reach them: they may run after the link is
    // gone, so they hold this and find it switched off.
    struct Handlers;

    websocket_endpoint& endpoint_;
    const GatewaySettings settings_;
    GatewayToken token_;
    const std::shared_ptr<Handlers> handlers_;
    std::mutex mutex_;  // guards id_ and serialises open()
    int id_ = -1;
    std::atomic<int> generation_{0};
    std::atomic<bool> stopped_{false};
    bool problemLogged_ = false;  // guarded by mutex_
};

}  // namespace qvdata
