// Blocks of one size that a thread freed, kept for its next allocations of that size: memory the
// program has written already, where a block fresh from the heap may be a page never touched and
// cost a page fault. One shelf per Kind and thread; the size it keeps is that of the first block
// given to it, other sizes pass through to the heap. A block freed on another thread than the one
// that took it is kept by the freeing thread; past MaxKept blocks, and from the thread's end on,
// blocks go back to the heap. The release at the thread's end is arranged by the thread's first
// block taken (as a chart opens), so that the first push, which lets the first block go, does
// not pay for it.
//
// Threads: any; each thread reaches only its own shelves.
#pragma once

#include <cstddef>
#include <new>

namespace formula {

template <class Kind, std::size_t MaxKept>
class KeptBlocks {
public:
    static void* take(std::size_t bytes) {
        releaseAtThreadEnd();
        Shelf& shelf = ofThisThread();
        if (shelf.top == nullptr || bytes != shelf.bytes)
            return ::operator new(bytes);
        void* block = shelf.top;
        shelf.top = *static_cast<void**>(block);
        --shelf.count;
        return block;
    }

    static void give(void* block, std::size_t bytes) {
        Shelf& shelf = ofThisThread();
        if (shelf.closed || shelf.count == MaxKept || bytes < sizeof(void*) ||
            (shelf.bytes != 0 && bytes != shelf.bytes)) {
            ::operator delete(block);
            return;
        }
        releaseAtThreadEnd();
        shelf.bytes = bytes;
        *static_cast<void**>(block) = shelf.top;
        shelf.top = block;
        ++shelf.count;
    }

private:
    // Trivially destructible, so that blocks freed by the thread's other thread-local and static
    // objects after the release may still reach it. The kept blocks are linked through their
    // first bytes.
    struct Shelf {
        void* top;
        std::size_t count;
        std::size_t bytes;  // the size of the blocks kept; 0 until the first is given
        bool closed;
    };

    struct Release {
        Release() = default;
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release() {
            Shelf& shelf = ofThisThread();
            while (shelf.top != nullptr) {
                void* next = *static_cast<void**>(shelf.top);
                ::operator delete(shelf.top);
                shelf.top = next;
            }
            shelf.count = 0;
            shelf.closed = true;
        }
    };

    static Shelf& ofThisThread() {
        thread_local Shelf shelf{};
        return shelf;
    }

    static void releaseAtThreadEnd() { thread_local Release release; }
};

}  // namespace formula
