#include "lzhuf.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lzhuf = formula::lzhuf;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes packed(const Bytes& data) {
    Bytes out;
    EXPECT_TRUE(lzhuf::pack(data.data(), data.size(), out));
    return out;
}

// Instruction-like data: 8-byte records with a few operation codes and small operands.
Bytes codeLike(std::size_t instructions, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    for (std::size_t i = 0; i < instructions; ++i) {
        const std::uint32_t op = std::uniform_int_distribution<int>(0, 5)(rng) < 3 ? 65 + rng() % 4 : 700 + rng() % 200;
        const std::uint32_t operand = rng() % 64;
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(op >> (8 * b)));
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(operand >> (8 * b)));
    }
    return out;
}

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

}  // namespace

// Worked out by hand from the coding: 'A' is leaf 65 of the initial tree, whose path
// from the root is 111001101. 60 spaces are one match of length 60 (symbol 313, path
// 11000101) against the initial ring: the strings 1 to 60 back are inserted nearest
// first and each full match replaces the one before, so the match is 60 back, distance
// 59 (position code 000, low bits 111011).
TEST(Lzhuf, GoldenBlocks) {
    struct Case {
        Bytes input;
        Bytes block;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {bytesOf("A"), {1, 0, 0, 0, 0xE6, 0x80}},
        {bytesOf(std::string(60, ' ')), {60, 0, 0, 0, 0xC5, 0x1D, 0x80}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packed(c.input), c.block) << c.input.size();
        Bytes out{1, 2, 3};
        ASSERT_TRUE(lzhuf::unpack(c.block.data(), c.block.size(), out));
        EXPECT_EQ(out, c.input);
    }
}

TEST(Lzhuf, RoundTrips) {
    Bytes allValues;
    for (int i = 0; i < 256 * 20; ++i) allValues.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
    Bytes skewed;  // long enough for the Huffman tree to be rebuilt several times
    std::mt19937 rng(7);
    for (int i = 0; i < 300000; ++i) skewed.push_back(static_cast<std::uint8_t>(std::geometric_distribution<int>(0.3)(rng)));
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"4096 zero bytes", Bytes(4096, 0)},
        {"leading spaces then text", bytesOf(std::string(100, ' ') + "MA5:MA(CLOSE,5);" + std::string(70, ' '))},
        {"all byte values", allValues},
        {"skewed bytes", skewed},
        {"64000 instructions", codeLike(64000, 3)},
        {"random bytes", randomBytes(20000, 5)},
    };
    for (const auto& c : cases) {
        const Bytes block = packed(c.data);
        Bytes out;
        ASSERT_TRUE(lzhuf::unpack(block.data(), block.size(), out)) << c.name;
        EXPECT_EQ(out, c.data) << c.name;
    }
}

TEST(Lzhuf, RefusesWhatDoesNotFit) {
    Bytes out{9};
    const Bytes tooLong(lzhuf::kMaxUnpackedBytes + 1, 0);
    EXPECT_FALSE(lzhuf::pack(tooLong.data(), tooLong.size(), out));
    EXPECT_TRUE(out.empty());

    const Bytes incompressible = randomBytes(lzhuf::kMaxUnpackedBytes, 11);
    EXPECT_FALSE(lzhuf::pack(incompressible.data(), incompressible.size(), out));
    EXPECT_TRUE(out.empty());
}

TEST(Lzhuf, RefusesMalformedBlocks) {
    const Bytes text = bytesOf("DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;");
    const Bytes block = packed(text);
    const Bytes truncated(block.begin(), block.end() - 3);
    Bytes hugeLength = block;
    hugeLength[2] = 0x08;  // 512,000 + 1 and more
    const Bytes noHeader{1, 0, 0};
    const Bytes lengthOnly{5, 0, 0, 0};
    for (const Bytes* b : std::vector<const Bytes*>{&truncated, &hugeLength, &noHeader, &lengthOnly}) {
        Bytes out{1};
        EXPECT_FALSE(lzhuf::unpack(b->data(), b->size(), out)) << b->size();
        EXPECT_TRUE(out.empty());
    }
}
