// Packer of compiled formula code: the LZHUF coding (LZSS over a 4096-byte ring with
// matches of 3 to 60 bytes, literals and lengths in an adaptive Huffman code, the upper 6
// bits of positions in a fixed code). A packed block is the unpacked length as 4 bytes,
// least significant first, followed by the code bits, most significant bit first; a length
// of 0 ends the block. Each call keeps its coder state on its own stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace formula::lzhuf {

// Most bytes a block may unpack to, and most bytes a packed block may take.
constexpr std::size_t kMaxUnpackedBytes = 512000;
constexpr std::size_t kMaxPackedBytes = 512000;

// Packs size bytes of data into out (replaced). False, with out empty, when data is longer
// than kMaxUnpackedBytes or its packed form would be longer than kMaxPackedBytes: the code
// is refused, never cut.
bool pack(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

// Unpacks a block into out (replaced). False, with out empty, when the block is shorter
// than its header, states a length above kMaxUnpackedBytes or ends before that many bytes
// are decoded.
bool unpack(const std::uint8_t* block, std::size_t size, std::vector<std::uint8_t>& out);

}  // namespace formula::lzhuf
