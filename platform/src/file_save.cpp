#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr std::string_view kLeftoverEnd = ".tmp";

// The part of the target's name a temporary name keeps: a name near the system's limit still
// leaves room for the rest.
constexpr std::size_t kKeptNameBytes = 200;

// ".<name>.<process>-<n>.tmp": hidden, unique within the machine, and known at the next start.
std::filesystem::path temporaryFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string().substr(0, kKeptNameBytes) + "." +
                             std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
                             std::string(kLeftoverEnd);
    return target.parent_path() / name;
}

SaveResult failure(const char* step, const std::filesystem::path& file) {
    const int error = errno != 0 ? errno : EIO;
    return {error, std::string(step) + " " + file.string() + ": " + std::strerror(error)};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

SaveResult saveFile(const std::filesystem::path& target, std::string_view bytes, unsigned mode) {
    const auto temporary = temporaryFor(target);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return failure("cannot create", temporary);
    // The mode as asked, whatever the process's umask took away.
    SaveResult result;
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        result = failure("cannot write", temporary);
    if (::close(fd) != 0 && result.ok()) result = failure("cannot write", temporary);
    if (result.ok() && std::rename(temporary.c_str(), target.c_str()) != 0) result = failure("cannot replace", target);
    if (!result.ok()) ::unlink(temporary.c_str());
    return result;
}

bool isSaveLeftover(const std::string& fileName) {
    // From the end: ".tmp", the counter's digits, "-", the process's digits, "." and a name.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto digitsBefore = [&](std::size_t end) {
        std::size_t start = end;
        while (start > 0 && isDigit(fileName[start - 1])) --start;
        return start;
    };
    if (fileName.size() <= kLeftoverEnd.size() || fileName[0] != '.' ||
        fileName.compare(fileName.size() - kLeftoverEnd.size(), kLeftoverEnd.size(), kLeftoverEnd) != 0)
        return false;
    const std::size_t counter = digitsBefore(fileName.size() - kLeftoverEnd.size());
    if (counter == fileName.size() - kLeftoverEnd.size() || counter == 0 || fileName[counter - 1] != '-') return false;
    const std::size_t process = digitsBefore(counter - 1);
    if (process == counter - 1 || process == 0 || fileName[process - 1] != '.') return false;
    // The saved file's own name lies between the leading "." and the one before the process.
    return process - 1 > 1;
}

int removeSaveLeftovers(const std::filesystem::path& folder, bool below) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (!below) it.disable_recursion_pending();
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || it->is_symlink(fileError) ||
            !isSaveLeftover(it->path().filename().string()))
            continue;
        if (fs::remove(it->path(), fileError)) ++removed;
    }
    return removed;
}

}  // namespace platform
