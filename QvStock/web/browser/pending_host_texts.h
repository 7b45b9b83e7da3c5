// What one browser view's host has handed over and the message thread has not yet taken: a page
// that sends faster than the program takes its texts (qvSend in a loop) would otherwise grow the
// program's memory without bound. Past either limit a text is dropped; the first drop of a run is
// logged, and the run's count once the message thread has caught up.
// take() belongs to the channel's thread, taken() to the message thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class PendingHostTexts {
public:
    // Far above what a page sends in earnest (a few texts a second, each far below the
    // protocol's 64 KiB): 1,000 texts or 8 MiB waiting.
    static constexpr std::size_t kMaxTexts = 1000;
    static constexpr std::size_t kMaxBytes = 8u << 20;

    // A text of the size arrives: true when it may wait for the message thread, false when it is
    // dropped.
    bool take(std::size_t bytes);
    // The message thread has taken a text that take() let wait.
    void taken(std::size_t bytes);

    std::size_t waitingTexts() const { return texts.load(); }
    std::uint64_t droppedTexts() const { return dropped.load(); }

private:
    std::atomic<std::size_t> texts{0};
    std::atomic<std::size_t> bytesWaiting{0};
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<std::uint64_t> droppedInRun{0};
};
