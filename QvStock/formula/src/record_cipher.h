// The cipher of the enciphered fields of a formula record. Each record has its own key,
// made from fields that precede its enciphered fields; a field's plain block is its byte
// count (4 bytes) and its bytes, zero-padded to a multiple of 16, enciphered with
// AES-128-CBC (zero initialisation vector, no padding scheme).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formula {

struct KeyBlock;

// Largest plain block of one enciphered field, its length word included.
constexpr std::size_t kMaxCipherBlock = 512000;
// Most bytes keyText and name may take together in a record key.
constexpr std::size_t kMaxKeyTextBytes = 10208;

using RecordKey = std::array<std::uint8_t, 16>;

// The MD5 digest of: the file constant (4 bytes), modifiedTime (8), the key block (20),
// keyText and name; the digest covers exactly these bytes. The key is the first 16 of the
// digest's 32 upper-case hexadecimal characters, as ASCII bytes. Throws ArchiveError
// when keyText and name together exceed kMaxKeyTextBytes.
RecordKey makeRecordKey(std::uint32_t fileConstant, std::int64_t modifiedTime, const KeyBlock& block,
                        std::string_view keyText, std::string_view name);

// Size of the cipher text of a field of textBytes bytes: 0 for an empty field.
std::size_t cipherSize(std::size_t textBytes);

// Cipher text of a field; empty for an empty text. Throws ArchiveError when the plain block
// would exceed kMaxCipherBlock.
std::string encipherField(const RecordKey& key, std::string_view text);

// The field's text. cipher must be a non-empty multiple of 16 bytes of at most
// kMaxCipherBlock (ArchiveError otherwise). A stated length beyond the block is cut to it.
std::string decipherField(const RecordKey& key, std::string_view cipher);

}  // namespace formula
