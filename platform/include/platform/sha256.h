// SHA-256 digests of files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file's SHA-256 digest as 64 lower-case hexadecimal digits; nothing when it cannot be read as
// a stored file (platform/stored_file.h: a FIFO in its place is refused without waiting).
std::optional<std::string> sha256OfFile(const std::filesystem::path& file);

}  // namespace platform
