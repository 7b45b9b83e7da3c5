// A FIFO in the place of a file the program reads. The read under test runs on a thread of its
// own; a read that opened the FIFO to wait for a writer is let go (a writer comes and goes, the
// reader sees the file end), so that the test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

namespace fifo_in_place {

// Makes a FIFO at the file's place (nothing may be there).
inline bool make(const std::filesystem::path& file) { return ::mkfifo(file.c_str(), 0600) == 0; }

// What the read gives; the test fails when the read waited for a writer of the FIFO.
template <typename Read>
auto readWithoutWaiting(const std::filesystem::path& fifo, Read read) {
    auto reading = std::async(std::launch::async, std::move(read));
    // Generous for a loaded machine: a read that refuses the FIFO is done at once.
    if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the read of " << fifo << " waits for a writer";
        // Let go as often as it opens the FIFO again.
        do
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        while (reading.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    }
    return reading.get();
}

}  // namespace fifo_in_place
