// Access token of the market-data gateway: "<clientId>:<expiry>:<signature>", where expiry
// is in seconds since 1970 UTC, one hour after the token was made, and signature is the
// HMAC-SHA1 of "<appId>_<expiry>_<signingKey>" keyed with the signing key, as 40 lower-case
// hex digits. The connection address carries it, and so does every request frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace platform {
class Settings;
}

namespace qvdata {

// The module's account with the gateway, from the settings ("gateway.clientId",
// "gateway.appId", "gateway.signingKey").
struct GatewayCredentials {
    std::string clientId;
    std::string appId;
    std::string signingKey;

    static GatewayCredentials fromSettings(const platform::Settings& settings);
    bool complete() const;
};

constexpr std::size_t kTokenBufferSize = 64;
constexpr std::uint64_t kTokenLifetimeSeconds = 3600;

using Sha1Digest = std::array<unsigned char, 20>;

// HMAC-SHA1 (RFC 2104) of text keyed with key. Returns false when the crypto library fails.
bool hmacSha1(const std::string& key, const std::string& text, Sha1Digest& digest);

// Writes the token valid until nowSeconds + one hour into out, zero-terminated, and returns
// out. Incomplete credentials, a token that would not fit or a signing failure are logged
// (without any credential value) and give an empty token.
char* hmacSha1Token(char out[kTokenBufferSize], const GatewayCredentials& credentials,
                    std::uint64_t nowSeconds);

// The same with the credentials of the process's settings and the system clock.
char* hmacSha1Token(char out[kTokenBufferSize]);

// The token the gateway connection uses: kept while it has at least kRenewMarginSeconds of
// validity left, so a connection kept open past the hour goes on sending a valid one.
class GatewayToken {
public:
    static constexpr std::uint64_t kRenewMarginSeconds = 5 * 60;

    explicit GatewayToken(GatewayCredentials credentials);

    // The token to send at nowSeconds (since 1970 UTC); a new one is made when there is
    // none yet or it expires within the margin. Empty when no token can be made.
    std::string current(std::uint64_t nowSeconds);

private:
    const GatewayCredentials m_credentials;
    std::mutex m_mutex;
    std::string m_token;
    std::uint64_t m_expiry = 0;
};

}  // namespace qvdata
