/*
 * Tries once, without waiting, to take an exclusive lock on a file in the folder, and records
 * whether it is held here, held elsewhere or failed with a reason. The lock belongs to the open
 * file description, so fd must stay open as long as the lock is wanted.
 */
#include "platform/run_folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

RunFolderLock::RunFolderLock(const std::filesystem::path& folder) {
    const auto file = folder / kFileName;
    const auto failed = [&](const std::string& why) {
        reason = file.string() + ": " + why;
        current = State::failed;
    };
    // No link followed, and a FIFO or a device in its place does not hold the open.
    fd.reset(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        failed(errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
        return;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        failed("it is not a regular file");
        return;
    }
    // The zeroed length covers the file to its end, and this kind of lock needs l_pid to be 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_SETLK, &whole) == 0) {
        current = State::held;
        return;
    }
    if (errno == EAGAIN || errno == EACCES)
        current = State::heldElsewhere;
    else
        failed(std::strerror(errno));
}

}  // namespace platform
