// Saves that failed while the program ended, after the last notice could show: kept for the
// next start in this run folder, which tells them in its notice of unsaved changes. They are
// kept in the user's private folder (platform/private_folder.h: in memory on most systems, so
// a full disk that made the saves fail does not stop this one), one file per run folder.
// Message thread only.
#pragma once

#include <filesystem>
#include <vector>

#include "look/settings/unsaved_changes.h"

namespace unsaved_at_quit {

// The file that holds the entries of the run folder.
std::filesystem::path noteFor(const std::filesystem::path& runFolder);

// Keeps the entries for the next start (nothing when there are none); logs when they cannot be
// kept.
void keep(const std::filesystem::path& note, const std::vector<unsaved_changes::Entry>& entries);

// The entries the last run kept, and the note removed; none when there is no note or it cannot
// be read. A note is read only from a folder of this user's alone (platform::ensurePrivateFolder,
// as it is written), else left as it is; an entry that would show blank or garbled is left out
// and logged.
std::vector<unsaved_changes::Entry> take(const std::filesystem::path& note);

}  // namespace unsaved_at_quit
