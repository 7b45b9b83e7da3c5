// The kinds of file a path may hold, in words. Internal to the platform library.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform::detail {

// The kind in words: "a regular file", "a FIFO", "a folder", ...
inline const char* kindOf(mode_t mode) {
    return S_ISREG(mode)    ? "a regular file"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISDIR(mode)  ? "a folder"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISSOCK(mode) ? "a socket"
                            : "of an unknown kind";
}

// Why a file of this kind is not taken as a stored file; empty for a regular file.
inline std::string notRegular(mode_t mode) {
    if (S_ISREG(mode)) return {};
    return std::string("not a regular file but ") + kindOf(mode);
}

}  // namespace platform::detail
