// A TLS front for a stand-in that speaks plain TCP: it accepts TLS connections on a loopback
// address with a certificate and key from files, and relays each one, byte for byte, to the
// stand-in's plain port on 127.0.0.1. Serves on a thread of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qvservice {

class TlsRelay {
public:
    // Listens on host:port (port 0 takes a free one). Throws std::runtime_error when the
    // host is not a loopback address, the certificate or key cannot be loaded, or the
    // address cannot be bound.
    TlsRelay(const std::string& host, std::uint16_t port, const std::string& certificateFile,
             const std::string& privateKeyFile, std::uint16_t targetPort);
    // Stops accepting, closes every relayed connection and ends the thread.
    ~TlsRelay();
    TlsRelay(const TlsRelay&) = delete;
    TlsRelay& operator=(const TlsRelay&) = delete;

    std::uint16_t port() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qvservice
