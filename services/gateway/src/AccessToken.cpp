/*
 * Makes and checks signed tokens that expire. A token is split at its first two colons, its expiry
 * is signed afresh or taken from the kept digest, and the result is compared with the digest
 * given. check() adds the time test to checkSignature(), and make() uses the same digestHex(), so
 * both sides agree on the format.
 */
#include "AccessToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace qvgateway {
namespace {

// Nineteen digits are at most 9,999,999,999,999,999,999, which fits in 64 unsigned bits, so the
// sum cannot overflow. out is written only on success.
bool parseExpiry(const std::string& digits, std::uint64_t& out) {
    if (digits.empty() || digits.size() > 19) return false;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    out = v;
    return true;
}

}  // namespace

AccessToken::AccessToken(std::string clientId, std::string appId, std::string signingKey)
    : clientId_(std::move(clientId)),
      appId_(std::move(appId)),
      signingKey_(std::move(signingKey)),
      last_(std::make_shared<LastDigest>()) {}

// The lock is held while signing, so a thread waiting with the same expiry finds the digest ready.
// If signing throws, the kept entry is unchanged.
std::string AccessToken::digestHex(std::uint64_t expiry) const {
    std::lock_guard<std::mutex> lock(last_->mutex);
    if (!last_->known || last_->expiry != expiry) {
        last_->hex = signedHex(expiry);
        last_->expiry = expiry;
        last_->known = true;
    }
    return last_->hex;
}

std::string AccessToken::signedHex(std::uint64_t expiry) const {
    const std::string text = appId_ + "_" + std::to_string(expiry) + "_" + signingKey_;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha1(), signingKey_.data(), static_cast<int>(signingKey_.size()),
             reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length) == nullptr) {
        throw std::runtime_error("HMAC-SHA1 failed");
    }
    std::string hex;
    char buf[3];
    // Two lower-case digits per byte, so the 20 bytes of SHA-1 give 40 characters; a token with
    // upper-case digits does not match.
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        hex += buf;
    }
    OPENSSL_cleanse(digest, sizeof digest);
    return hex;
}

std::string AccessToken::make(std::uint64_t expiry) const {
    return clientId_ + ":" + std::to_string(expiry) + ":" + digestHex(expiry);
}

AccessToken::Verdict AccessToken::checkSignature(const std::string& token) const {
    if (token.size() > kMaxLength) return Verdict::Malformed;
    const std::size_t first = token.find(':');
    if (first == std::string::npos) return Verdict::Malformed;
    const std::size_t second = token.find(':', first + 1);
    if (second == std::string::npos) return Verdict::Malformed;
    std::uint64_t expiry = 0;
    if (!parseExpiry(token.substr(first + 1, second - first - 1), expiry)) return Verdict::Malformed;

    // Takes everything after the second colon, so a further colon ends up in the digest and fails
    // the comparison.
    const std::string given = token.substr(second + 1);
    const std::string expected = digestHex(expiry);
    // Both the client part and the digest are compared without early exit.
    const std::string givenClient = token.substr(0, first);
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    const bool clientOk = givenClient.size() == clientId_.size() &&
                          CRYPTO_memcmp(givenClient.data(), clientId_.data(), clientId_.size()) == 0;
    const bool digestOk = given.size() == expected.size() &&
                          CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
    return clientOk && digestOk ? Verdict::Valid : Verdict::BadSignature;
}

AccessToken::Verdict AccessToken::check(const std::string& token, std::int64_t now) const {
    const Verdict verdict = checkSignature(token);
    if (verdict != Verdict::Valid) return verdict;
    const std::size_t first = token.find(':');
    std::uint64_t expiry = 0;
    // Cannot fail here, as a Valid verdict means the same digits were already parsed.
    parseExpiry(token.substr(first + 1, token.find(':', first + 1) - first - 1), expiry);
    // The expiry second itself still counts: expiry 1000 passes at 1000 and fails at 1001. A
    // negative time is caught before the cast would turn it into a huge number.
    if (now < 0 || expiry < static_cast<std::uint64_t>(now)) return Verdict::Expired;
    return Verdict::Valid;
}

const char* verdictText(AccessToken::Verdict verdict) {
    switch (verdict) {
    case AccessToken::Verdict::Valid: return "valid";
    case AccessToken::Verdict::Malformed: return "malformed token";
    case AccessToken::Verdict::BadSignature: return "bad token signature";
    case AccessToken::Verdict::Expired: return "expired token";
    }
    return "bad token";
}

}  // namespace qvgateway
