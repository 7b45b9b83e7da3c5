// SHA-256 digests of files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file's SHA-256 digest as 64 lower-case hexadecimal digits; nothing when it cannot be read.
std::optional<std::string> sha256OfFile(const std::filesystem::path& file);

}  // namespace platform
