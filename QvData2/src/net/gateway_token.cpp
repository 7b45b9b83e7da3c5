/*
 * Builds the signed, expiring token the gateway requests carry, and caches it until shortly before
 * it runs out. The credentials come from the settings; the expiry time and the credentials are
 * signed with HMAC-SHA1 and the result is written as client id, expiry and hex signature. Failures
 * are logged and leave an empty token, which callers must be ready to receive.
 */
#include "net/gateway_token.h"

#include "module_log.h"
#include "platform/settings.h"
#include "wall_clock.h"

#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <utility>

namespace qvdata {

GatewayCredentials GatewayCredentials::fromSettings(const platform::Settings& settings) {
    return {settings.getString("gateway.clientId"), settings.getString("gateway.appId"),
            settings.getString("gateway.signingKey")};
}

bool GatewayCredentials::complete() const {
    return !clientId.empty() && !appId.empty() && !signingKey.empty();
}

bool hmacSha1(const std::string& key, const std::string& text, Sha1Digest& digest) {
    std::size_t length = 0;
    const unsigned char* result =
        EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA1", nullptr, key.data(), key.size(),
                  reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data(),
                  digest.size(), &length);
    // The length check rejects a result that does not fill the digest exactly.
    return result != nullptr && length == digest.size();
}

char* hmacSha1Token(char out[kTokenBufferSize], const GatewayCredentials& credentials,
                    std::uint64_t nowSeconds) {
    // Emptied first, so that each early return hands back a valid empty string.
    out[0] = '\0';
    if (!credentials.complete()) {
        QVLOG_ERROR("Gateway credentials incomplete in the settings: gateway.clientId, "
                    "gateway.appId and gateway.signingKey are all needed");
        return out;
    }
    const unsigned long long expiry = nowSeconds + kTokenLifetimeSeconds;
    const std::string signedText =
        credentials.appId + "_" + std::to_string(expiry) + "_" + credentials.signingKey;
    Sha1Digest digest{};
    if (!hmacSha1(credentials.signingKey, signedText, digest)) {
        QVLOG_ERROR("Gateway token: HMAC-SHA1 signing failed");
        return out;
    }

    // Two hex digits per byte and a final zero: the 20 bytes of SHA-1 need 41 characters. Each
    // snprintf writes its own zero, which the next pair overwrites.
    char signature[2 * std::tuple_size<Sha1Digest>::value + 1];
    for (std::size_t i = 0; i < digest.size(); ++i)
        std::snprintf(signature + 2 * i, 3, "%02x", digest[i]);
    const int length = std::snprintf(out, kTokenBufferSize, "%s:%llu:%s",
                                      credentials.clientId.c_str(), expiry, signature);
    // snprintf returns the length it needed, so a value reaching the buffer size means the token
    // was cut; it is discarded whole.
    if (length < 0 || static_cast<std::size_t>(length) >= kTokenBufferSize) {
        out[0] = '\0';
        QVLOG_ERROR("Gateway token: gateway.clientId too long, the token would not fit "
                    << kTokenBufferSize - 1 << " characters");
    }
    return out;
}

char* hmacSha1Token(char out[kTokenBufferSize]) {
    return hmacSha1Token(out, GatewayCredentials::fromSettings(platform::Settings::current()),
                         static_cast<std::uint64_t>(secondsSinceEpoch()));
}

GatewayToken::GatewayToken(GatewayCredentials credentials)
    : m_credentials(std::move(credentials)) {}

std::string GatewayToken::current(std::uint64_t nowSeconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Renewed ahead of its expiry: with an expiry of 1000 and a margin of, say, 60, the token
    // serves up to 940 and is replaced from 941. An empty token from a failed attempt is tried
    // again on the next call, whatever m_expiry says.
    if (m_token.empty() || nowSeconds + kRenewMarginSeconds > m_expiry) {
        char buffer[kTokenBufferSize];
        m_token = hmacSha1Token(buffer, m_credentials, nowSeconds);
        m_expiry = nowSeconds + kTokenLifetimeSeconds;
    }
    return m_token;
}

}  // namespace qvdata
