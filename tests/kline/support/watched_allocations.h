// Replaces the test program's operator new and delete, so that a test can see the blocks its
// thread takes during a step: how many, and the largest (a container that grows by copying what
// it holds takes one the size of its contents). Include it in one source file of a program.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace watched_allocations {

// While `watching`, the blocks this thread took from operator new and the largest of them.
inline thread_local bool watching = false;
inline thread_local std::size_t blocksTaken = 0;
inline thread_local std::size_t largestTaken = 0;

}  // namespace watched_allocations

void* operator new(std::size_t size) {
    if (watched_allocations::watching) {
        ++watched_allocations::blocksTaken;
        watched_allocations::largestTaken = std::max(watched_allocations::largestTaken, size);
    }
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
// Not inlined: the compiler would see free() meet a block of operator new at every call.
__attribute__((noinline)) void operator delete(void* block) noexcept { std::free(block); }
__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept { std::free(block); }
