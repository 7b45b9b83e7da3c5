// Files written in place rather than saved whole (the logs, the data module's SQLite cache): what
// stands at such a path must be a regular file of its own. A link planted there would send the
// writes to whatever it names, and a FIFO would hold the writer; both are refused, or replaced
// by a new file, never written through. Free functions without state, any thread.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Why what stands at the path cannot be written in place ("a link, not a regular file", "not a
// regular file but a FIFO", ...), asked without opening it or following a link; empty when a
// regular file or nothing is there.
std::string notAFileInPlace(const std::filesystem::path& file);

// Removes what notAFileInPlace refuses at the path (a link itself, never what it names), so
// that a new file is made there; a folder stays. True when a regular file or nothing is there
// now.
bool clearForFileInPlace(const std::filesystem::path& file);

// Whether the open file descriptor is the regular file that stands at the path itself (not
// reached through a link): asked of a file just opened by name, since the path may have been
// replaced in between.
bool isFileInPlace(int fd, const std::filesystem::path& file);

// The folder such files are written in (the logs' folder) is held to the same rule: a folder of
// its own must stand at its path. Why what stands there cannot be that folder ("a link, not a
// folder", "not a folder but a FIFO", ...), asked without following a link; empty when a folder
// or nothing is there.
std::string notAFolderInPlace(const std::filesystem::path& folder);

// Removes a link (the link itself, never what it names) or a FIFO, socket or device standing at
// the path, then makes the folder with its parents when missing. A regular file there stays and
// the folder is refused. True when a folder of its own stands at the path now.
bool makeFolderInPlace(const std::filesystem::path& folder);

}  // namespace platform
