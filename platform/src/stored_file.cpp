#include "platform/stored_file.h"

#include "file_kinds.h"
#include "platform/owned_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

StoredRead refused(std::string reason) { return {StoredRead::Status::refused, std::move(reason)}; }

StoredRead systemFailure(const char* step) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {StoredRead::Status::missing, "the file is missing"};
    return refused(std::string(step) + ": " + std::strerror(error));
}

std::string tooLarge(std::uintmax_t size, std::size_t maxBytes) {
    return "the file holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
           " bytes allowed";
}

}  // namespace

StoredRead readStoredFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    // Asked first without opening: opening a device may act on it.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return systemFailure("the file cannot be examined");
    if (auto why = detail::notRegular(info.st_mode); !why.empty()) return refused(std::move(why));
    // Asked again of what was opened, since the path may have been replaced in between; a FIFO
    // opened without O_NONBLOCK would wait for a writer.
    const detail::Fd in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0) return systemFailure("the file cannot be opened");
    if (::fstat(in.get(), &info) != 0) return systemFailure("the file cannot be examined");
    if (auto why = detail::notRegular(info.st_mode); !why.empty()) return refused(std::move(why));
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return refused(tooLarge(static_cast<std::uintmax_t>(info.st_size), maxBytes));
    std::string read(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t used = 0;
    // One byte past the bound tells a file that grew since its size was taken.
    const std::size_t cap = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    for (;;) {
        if (used == read.size()) read.resize(std::min(cap, std::max<std::size_t>(4096, read.size() * 2)));
        if (used == read.size()) break;
        const ssize_t got = ::read(in.get(), read.data() + used, read.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return systemFailure("the file cannot be read");
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) return refused("the file grew past the " + std::to_string(maxBytes) + " bytes allowed");
    read.resize(used);
    bytes = std::move(read);
    return {StoredRead::Status::read, {}};
}

}  // namespace platform
