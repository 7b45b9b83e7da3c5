// Whole-file saves that never leave a half-written file behind: every store of the program
// (settings, watch-list files, drawings, formulas, pages, notices) writes its files through
// saveFile. Any thread; two saves of the same file at once each complete, the later rename wins.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// How a save went. On failure, error is the system's error number of the step that failed
// (ENOSPC for a full disk, EROFS or EACCES for a folder that cannot be written) and message
// says which step and file, and the system's reason.
struct SaveResult {
    int error = 0;
    std::string message;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
};

// Writes bytes to a temporary file beside target (see isSaveLeftover), flushes it to the disk
// and renames it over target, so that a reader sees either the old content or the new one. On
// failure target is left as it was and the temporary file is removed. The new file gets the
// permission bits mode.
SaveResult saveFile(const std::filesystem::path& target, std::string_view bytes, unsigned mode = 0600);

// Whether a file name is that of a temporary file of saveFile, left behind when the program
// was killed during a save: ".<name>.<process>-<n>.tmp", the process and n in decimal digits.
// Other hidden ".tmp" files (a user's own) are not.
bool isSaveLeftover(const std::string& fileName);

// Deletes the leftovers of interrupted saves inside folder, and in the folders below it when
// below is true (links to folders are not followed); the number deleted. Call it at start-up,
// before any save of those files runs, on the folders the program saves its files in.
int removeSaveLeftovers(const std::filesystem::path& folder, bool below);

}  // namespace platform
