// Folders that only this user can reach, where the program meets the child programs it starts
// (their channels and pipes live there as local sockets).
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Makes sure the folder exists and is ours alone: created with mode 0700 when missing; an
// existing one must be a real folder (not a link) owned by this user with no access for group
// or others. False, with error set, otherwise; the folder is then not to be used.
bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error = nullptr);

// This user's meeting folder: "quillfen" under $XDG_RUNTIME_DIR, else "/tmp/quillfen-<uid>".
std::filesystem::path defaultPrivateFolder();

}  // namespace platform
