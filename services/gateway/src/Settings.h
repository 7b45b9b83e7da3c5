#pragma once

#include <cstdint>
#include <string>

namespace qvgateway {

// The "gateway" section of settings.json.
struct Settings {
    std::string host;
    std::uint16_t port = 0;
    std::string clientId;
    std::string appId;
    std::string signingKey;
    // "wss": the gateway is served over TLS with this certificate (chain) and private key,
    // PEM files; "ws" (the default): plain.
    std::string scheme = "ws";
    std::string certificate;
    std::string privateKey;

    bool tls() const { return scheme == "wss"; }

    // Throws std::runtime_error naming the missing or bad entry.
    static Settings load(const std::string& path);
};

}  // namespace qvgateway
