#include "formula/bar_sequence.h"

#include "kept_blocks.h"

namespace formula {

namespace {

// With the deque's blocks of two bars, 4,096 bars (about 750 KB a thread): the room for the pushes
// of a series of up to about 23,000 bars, or a week of one-minute pushes onto three charts.
constexpr std::size_t kKeptBarBlocks = 2048;

using Kept = KeptBlocks<_KLINEDATA, kKeptBarBlocks>;

}  // namespace

void* takeBarBlock(std::size_t bytes) { return Kept::take(bytes); }

void giveBarBlock(void* block, std::size_t bytes) noexcept { Kept::give(block, bytes); }

}  // namespace formula
