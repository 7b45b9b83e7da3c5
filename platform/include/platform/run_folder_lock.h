// One copy of the program per run folder: a lock on a file inside the folder itself, so that every
// copy started there meets it, whatever temporary folders each copy sees. The lock belongs to the
// open file (an open file description lock): the system lets it go when the object goes or the
// process ends, however it ends; the file itself stays. The file is opened without following a
// link and must be a regular file; nothing waits on it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/owned_fd.h"

namespace platform {

class RunFolderLock {
public:
    // The lock file's name in the run folder.
    static constexpr const char* kFileName = ".QvStock.lock";

    enum class State {
        held,           // this object holds the folder
        heldElsewhere,  // another holder has it (another copy of the program)
        failed          // the lock file could not be opened or locked; error() says why
    };

    // Takes the folder's lock at once, or finds out that it cannot.
    explicit RunFolderLock(const std::filesystem::path& folder);
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;

    State state() const noexcept { return current; }
    // Why the lock could not be taken, with the file's path; empty unless failed.
    const std::string& error() const noexcept { return reason; }

private:
    detail::Fd fd;
    State current = State::failed;
    std::string reason;
};

}  // namespace platform
