// Reading a stored file (settings, page layouts, per-user files, the formula store, secrets)
// whole and within a size bound: the one way the program and the data module read one. Only a
// regular file is read; anything else in its place (a FIFO, a folder, a device, a socket) is
// refused without blocking, before a byte is read. Links are followed to what they name. Free
// function without state, any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

struct StoredRead {
    enum class Status { read, missing, refused };
    Status status = Status::missing;
    // Why the file was not read, in words that do not name it: "the file is missing", "not a
    // regular file but a FIFO", "the file holds N bytes, more than the M bytes allowed", or the
    // system's reason it cannot be opened or read. Empty when it was read.
    std::string reason;

    bool ok() const { return status == Status::read; }
};

// Reads the whole file into bytes (cleared first, and left empty unless the read succeeds). A
// missing file (or a link to nothing) is missing; one larger than maxBytes is refused before it
// is read, and so is one that grew past it while it was read (SIZE_MAX: no bound).
StoredRead readStoredFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes);

}  // namespace platform
