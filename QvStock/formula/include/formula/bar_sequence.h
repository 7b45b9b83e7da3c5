// The bars of one series, oldest first, as the charts keep them and the engine takes them: a
// deque whose blocks of bars, once let go, wait for the thread that let them go to take them
// again before any from the heap.
//
// A series grown over the room for its pushes and shrunk back as it arrives (roomForPushes)
// leaves its blocks there, so that the pushes after it write memory already written instead of
// taking a page fault every few bars.
#pragma once

#include "QvData2/records.h"

#include <cstddef>
#include <deque>
#include <new>
#include <type_traits>

namespace formula {

// The blocks of bars a thread keeps at most; past them a block let go goes back to the heap. With
// the deque's blocks of two bars, 4,096 bars (about 750 KB a thread): the room for the pushes of
// a series of up to about 23,000 bars, or a week of one-minute pushes onto three charts.
constexpr std::size_t kKeptBarBlocks = 2048;

// A block of bars, kept by the calling thread when one of this size was let go on it, else from
// the heap; and the block given back (kept by the calling thread, up to kKeptBarBlocks).
void* takeBarBlock(std::size_t bytes);
void giveBarBlock(void* block, std::size_t bytes) noexcept;

// The allocator of BarSequence: blocks of bars through takeBarBlock and giveBarBlock, anything
// else the sequence allocates (its map of blocks) from the heap. Stateless: every instance serves
// every sequence on every thread.
template <class T>
struct BarBlocks {
    using value_type = T;

    BarBlocks() noexcept = default;
    template <class U>
    BarBlocks(const BarBlocks<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if constexpr (std::is_same_v<T, _KLINEDATA>)
            return static_cast<T*>(takeBarBlock(n * sizeof(T)));
        else
            return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) noexcept {
        if constexpr (std::is_same_v<T, _KLINEDATA>)
            giveBarBlock(block, n * sizeof(T));
        else
            ::operator delete(block);
    }

    friend bool operator==(const BarBlocks&, const BarBlocks&) noexcept { return true; }
    friend bool operator!=(const BarBlocks&, const BarBlocks&) noexcept { return false; }
};

}  // namespace formula

using BarSequence = std::deque<_KLINEDATA, formula::BarBlocks<_KLINEDATA>>;
