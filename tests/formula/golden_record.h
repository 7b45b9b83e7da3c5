// A hand-written indicator record of the store files (all enciphered fields empty) and
// the offsets of its counts, for layout and malformed-file tests.
#pragma once

#include <cstdint>
#include <string>

namespace golden {

constexpr std::uint32_t kFileConstant = 0x1F2E3D4C;

// Bytes from hexadecimal text; blanks are ignored.
std::string hex(const std::string& text);

// The 36-byte archive header.
std::string header();

// Indicator "MA" (record only, without its leading type).
std::string indicatorRecord();

// A custom file: header, file constant, no category, the given records (each led by its
// type), end mark.
std::string fileWith(const std::string& records);

// Offsets in indicatorRecord().
constexpr std::size_t kNameCount = 36;
constexpr std::size_t kNameFirstByte = 40;
constexpr std::size_t kJumpLabelCount = 48;
constexpr std::size_t kOutputMapCount = 52;
constexpr std::size_t kNameListCipher = 68;
constexpr std::size_t kSourceCipher = 84;
constexpr std::size_t kReferenceCount = 88;
constexpr std::size_t kLineRecordCount = 104;
constexpr std::size_t kParamCount = 141;
constexpr std::size_t kIdCount = 195;

// Writes v little-endian at offset.
void patch32(std::string& bytes, std::size_t offset, std::uint32_t v);

}  // namespace golden
