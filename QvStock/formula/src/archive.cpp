/*
 * Turns numbers and texts into archive bytes and back. The writer appends to a growing buffer,
 * while the reader moves a position through a borrowed block, and its calls must follow the order
 * of the writes because no field carries a tag. Multi-byte values are built from single bytes by
 * shifts, so the host's byte order does not matter. Reads end in ArchiveReader::bytes, where the
 * bounds check sits.
 */
#include "archive.h"

#include <cstring>

namespace formula {
namespace {

constexpr std::string_view kSignature = "serialization::archive";

}  // namespace

// The signature's 4-byte count and 22 characters, 2 version bytes, 4 sizes and the 4-byte test
// make the 36 of kArchiveHeaderBytes.
void ArchiveWriter::header() {
    text(kSignature);
    u16(kArchiveVersion);
    u8(4);  // int
    u8(4);  // long
    u8(4);  // float
    u8(8);  // double
    u32(1);  // byte-order test
}

void ArchiveWriter::u8(std::uint8_t v) { buffer_.push_back(static_cast<char>(v)); }

void ArchiveWriter::u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

void ArchiveWriter::u32(std::uint32_t v) {
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ArchiveWriter::i64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(u));
    u32(static_cast<std::uint32_t>(u >> 32));
}

void ArchiveWriter::f32(float v) {
    std::uint32_t bits;
    // Copies the bit pattern; a cast would convert the value and lose the fraction.
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

void ArchiveWriter::bytes(const void* data, std::size_t size) {
    buffer_.append(static_cast<const char*>(data), size);
}

void ArchiveWriter::text(std::string_view s) {
    // Checked before the cast, which would cut the count short while all the bytes still followed.
    if (s.size() > UINT32_MAX) throw ArchiveError("text too long for the archive");
    u32(static_cast<std::uint32_t>(s.size()));
    bytes(s.data(), s.size());
}

void ArchiveReader::fail(const std::string& what) const {
    throw ArchiveError(what + " at byte " + std::to_string(position_));
}

void ArchiveReader::header() {
    // The limit also rejects a foreign file whose first four bytes read as a huge count.
    if (text(kSignature.size(), "archive signature") != kSignature) fail("not a formula archive");
    if (u16("archive version") > kArchiveVersion) fail("archive written by a newer version");
    const std::uint8_t intSize = u8("size of int");
    const std::uint8_t longSize = u8("size of long");
    const std::uint8_t floatSize = u8("size of float");
    const std::uint8_t doubleSize = u8("size of double");
    if (intSize != 4 || longSize != 4 || floatSize != 4 || doubleSize != 8) fail("archive of another machine layout");
    if (u32("byte-order test") != 1) fail("archive of another byte order");
}

std::string_view ArchiveReader::bytes(std::size_t size, const char* what) {
    // Compared with what remains, since position_ + size could wrap around. A failed read leaves
    // the position where it was.
    if (size > remaining()) fail(std::string("file ends inside ") + what);
    const std::string_view out = data_.substr(position_, size);
    position_ += size;
    return out;
}

std::uint8_t ArchiveReader::u8(const char* what) { return static_cast<std::uint8_t>(bytes(1, what)[0]); }

std::uint16_t ArchiveReader::u16(const char* what) {
    const std::string_view b = bytes(2, what);
    // The unsigned casts keep a byte such as 0x80 from being sign-extended over the other one.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[0]) | static_cast<std::uint8_t>(b[1]) << 8);
}

std::uint32_t ArchiveReader::u32(const char* what) {
    const std::string_view b = bytes(4, what);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[i]);
    return v;
}

std::int64_t ArchiveReader::i64(const char* what) {
    // Separate statements fix the order of the two reads; within one expression it would be
    // unspecified.
    const std::uint64_t low = u32(what);
    const std::uint64_t high = u32(what);
    return static_cast<std::int64_t>(high << 32 | low);
}

float ArchiveReader::f32(const char* what) {
    const std::uint32_t bits = u32(what);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string ArchiveReader::text(std::size_t maxBytes, const char* what) {
    const std::uint32_t size = u32(what);
    if (size > maxBytes) fail(std::string(what) + " of " + std::to_string(size) + " bytes is too long");
    return std::string(bytes(size, what));
}

std::uint32_t ArchiveReader::count(std::uint32_t max, std::size_t itemBytes, const char* what) {
    const std::uint32_t n = u32(what);
    if (n > max) fail(std::string(what) + " of " + std::to_string(n) + " exceeds " + std::to_string(max));
    // Dividing avoids an overflowing product: with 10 bytes left and 4-byte items, 2 pass and 3
    // fail.
    if (itemBytes != 0 && n > remaining() / itemBytes) fail(std::string(what) + " of " + std::to_string(n) + " exceeds the file");
    return n;
}

}  // namespace formula
