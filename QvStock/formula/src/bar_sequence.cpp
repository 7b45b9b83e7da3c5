/*
 * Takes and gives back bar blocks through one KeptBlocks type, so both sides use the same store.
 */
#include "formula/bar_sequence.h"

#include "kept_blocks.h"

namespace formula {

namespace {

using Kept = KeptBlocks<_KLINEDATA, kKeptBarBlocks>;

}  // namespace

void* takeBarBlock(std::size_t bytes) { return Kept::take(bytes); }

void giveBarBlock(void* block, std::size_t bytes) noexcept { Kept::give(block, bytes); }

}  // namespace formula
