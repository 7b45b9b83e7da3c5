#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace qvgateway {

// Checks the gateway's access tokens: "<clientId>:<expiry>:<40 hex digits>",
// the digits being HMAC-SHA1, keyed with the signing key, over
// "<appId>_<expiry>_<signingKey>". A client signs once an hour and sends the same token
// with every frame, so the digest of the last expiry checked is kept: frames are not signed
// again. Thread-safe; copies share what they keep.
class AccessToken {
public:
    enum class Verdict { Valid, Malformed, BadSignature, Expired };

    static constexpr std::size_t kMaxLength = 128;

    AccessToken(std::string clientId, std::string appId, std::string signingKey);

    // Form and signature only.
    Verdict checkSignature(const std::string& token) const;
    // Form, signature and expiry against `now` (seconds since 1970).
    Verdict check(const std::string& token, std::int64_t now) const;

    // The token that is valid until `expiry`.
    std::string make(std::uint64_t expiry) const;

private:
    std::string digestHex(std::uint64_t expiry) const;
    std::string signedHex(std::uint64_t expiry) const;

    struct LastDigest {
        std::mutex mutex;
        bool known = false;
        std::uint64_t expiry = 0;
        std::string hex;
    };

    std::string clientId_;
    std::string appId_;
    std::string signingKey_;
    std::shared_ptr<LastDigest> last_;
};

const char* verdictText(AccessToken::Verdict verdict);

}  // namespace qvgateway
