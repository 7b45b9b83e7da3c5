/*
 * Turns the text of a field into whole AES blocks and back, under a key digested from the record's
 * leading fields. makeRecordKey supplies the key, encipherField puts the length in front and pads,
 * and decipherField uses that length to drop the padding again. Both directions go through
 * runCipher, and a failing OpenSSL call ends in an ArchiveError.
 */
#include "record_cipher.h"
#include "formula/formula.h"

#include "archive.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace formula {
namespace {

constexpr std::size_t kBlock = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once: an implicit fetch on every call costs more than the work on a short field.
const EVP_CIPHER* aes128Cbc() {
    // A failed fetch is not tried again: the pointer stays null, and runCipher then throws on
    // every call.
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return cipher;
}

const EVP_MD* md5() {
    static EVP_MD* const digest = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return digest;
}

std::string runCipher(const RecordKey& key, std::string_view in, bool encrypt) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const unsigned char iv[kBlock] = {};
    std::string out(in.size(), '\0');
    int written = 0;
    int tail = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    // With padding off the input must be whole blocks, or the final step fails. The output then
    // has exactly the input's size, which the last test confirms.
    if (!ctx || !aes128Cbc() || EVP_CipherInit_ex(ctx.get(), aes128Cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1 ||
        static_cast<std::size_t>(written + tail) != in.size()) {
        throw ArchiveError("cipher failure");
    }
    return out;
}

void putU32(std::string& s, std::uint32_t v) {
    // The shifts fix the byte order on any machine: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

RecordKey makeRecordKey(std::uint32_t fileConstant, std::int64_t modifiedTime, const KeyBlock& block,
                        std::string_view keyText, std::string_view name) {
    if (keyText.size() + name.size() > kMaxKeyTextBytes) throw ArchiveError("formula name too long for its record key");
    std::string material;
    // 32 is the 4 bytes of the file constant, 8 of the time and 20 of the key block.
    material.reserve(32 + keyText.size() + name.size());
    // The order and width of these pieces decide the key. Changing either makes records already
    // stored undecipherable.
    putU32(material, fileConstant);
    const auto time = static_cast<std::uint64_t>(modifiedTime);
    putU32(material, static_cast<std::uint32_t>(time));
    putU32(material, static_cast<std::uint32_t>(time >> 32));
    material.append(reinterpret_cast<const char*>(block.bytes.data()), block.bytes.size());
    putU32(material, block.value);
    material.append(keyText);
    material.append(name);

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (!md5() || EVP_Digest(material.data(), material.size(), digest, &digestSize, md5(), nullptr) != 1 || digestSize != 16)
        throw ArchiveError("digest failure");

    static constexpr char kHex[] = "0123456789ABCDEF";
    RecordKey key{};
    // Only the first 8 digest bytes reach the key, each as two characters: 0x3F becomes '3' and
    // 'F'.
    for (std::size_t i = 0; i < key.size() / 2; ++i) {
        key[2 * i] = static_cast<std::uint8_t>(kHex[digest[i] >> 4]);
        key[2 * i + 1] = static_cast<std::uint8_t>(kHex[digest[i] & 0xF]);
    }
    return key;
}

std::size_t cipherSize(std::size_t textBytes) {
    if (textBytes == 0) return 0;
    // Adds the length word and rounds up to whole blocks: 12 text bytes give 16, 13 give 32.
    return (4 + textBytes + kBlock - 1) / kBlock * kBlock;
}

std::string encipherField(const RecordKey& key, std::string_view text) {
    if (text.empty()) return {};
    const std::size_t size = cipherSize(text.size());
    // The limit is itself a multiple of 16, so the longest text that fits has 511996 bytes.
    if (size > kMaxCipherBlock) throw ArchiveError("field of " + std::to_string(text.size()) + " bytes is too large to store");
    std::string plain;
    plain.reserve(size);
    putU32(plain, static_cast<std::uint32_t>(text.size()));
    plain.append(text);
    plain.resize(size, '\0');
    return runCipher(key, plain, true);
}

std::string decipherField(const RecordKey& key, std::string_view cipher) {
    // Passing this test also means at least 16 bytes, so the length word read below is there.
    if (cipher.empty() || cipher.size() % kBlock != 0 || cipher.size() > kMaxCipherBlock)
        throw ArchiveError("enciphered field of " + std::to_string(cipher.size()) + " bytes is malformed");
    const std::string plain = runCipher(key, cipher, false);
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<std::uint8_t>(plain[i]);
    const std::size_t available = plain.size() - 4;
    // A length of 50 in a 16-byte block returns the 12 bytes that follow the length word.
    return plain.substr(4, std::min<std::size_t>(length, available));
}

}  // namespace formula
