// The byte layout of the formula files: a binary archive as a 32-bit build wrote it.
// Numbers are little-endian; a text is a 4-byte byte count followed by the bytes. Every
// file starts with the 36-byte archive header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace formula {

// A malformed, truncated or unwritable archive; the message says what and where.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Library version written into the header; a reader accepts this one and older ones.
constexpr std::uint16_t kArchiveVersion = 14;
constexpr std::size_t kArchiveHeaderBytes = 36;

class ArchiveWriter {
public:
    void header();
    void u8(std::uint8_t v);
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void i64(std::int64_t v);
    void f32(float v);
    void bytes(const void* data, std::size_t size);
    // Throws ArchiveError for a text whose count does not fit 32 bits.
    void text(std::string_view s);

    const std::string& data() const& { return buffer_; }
    // The bytes written, taken out of a writer that is done.
    std::string data() && { return std::move(buffer_); }

private:
    std::string buffer_;
};

// Reads from a byte block that stays alive while the reader is used. Every read past the
// end, and every count above its limit or above what the block still holds, throws
// ArchiveError.
class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view data) : data_(data) {}

    // Checks the signature, the version and the size and byte-order fields.
    void header();
    std::uint8_t u8(const char* what);
    std::uint16_t u16(const char* what);
    std::uint32_t u32(const char* what);
    std::int32_t i32(const char* what) { return static_cast<std::int32_t>(u32(what)); }
    std::int64_t i64(const char* what);
    float f32(const char* what);
    std::string_view bytes(std::size_t size, const char* what);
    std::string text(std::size_t maxBytes, const char* what);

    // A count of items that take at least itemBytes each: at most max and no more than
    // the rest of the block can hold.
    std::uint32_t count(std::uint32_t max, std::size_t itemBytes, const char* what);

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return data_.size() - position_; }

    // Throws an ArchiveError naming what and the current position.
    [[noreturn]] void fail(const std::string& what) const;

private:
    std::string_view data_;
    std::size_t position_ = 0;
};

}  // namespace formula
