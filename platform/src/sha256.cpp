/*
 * Computes a file's SHA-256 as 64 lower-case hex digits, or nullopt when reading or any digest
 * step fails. The whole file is read into memory first, so the size limit also bounds the memory
 * used.
 */
#include "platform/sha256.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/stored_file.h"

namespace platform {

namespace {

// Far more than the programs whose digests are checked.
constexpr std::size_t kMaxDigestedBytes = 256u << 20;

}  // namespace

std::optional<std::string> sha256OfFile(const std::filesystem::path& file) {
    std::string bytes;
    if (!readStoredFile(file, kMaxDigestedBytes, bytes).ok()) return std::nullopt;
    // Freed by its deleter on each of the early returns below.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    if (EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xA7 becomes "a7".
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 0x0F]);
    }
    return hex;
}

}  // namespace platform
