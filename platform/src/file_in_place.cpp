#include "platform/file_in_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include "file_kinds.h"

namespace platform {

std::string notAFileInPlace(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return {};
    if (S_ISLNK(info.st_mode)) return "a link, not a regular file";
    return detail::notRegular(info.st_mode);
}

bool clearForFileInPlace(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return true;
    if (S_ISDIR(info.st_mode)) return false;
    return ::unlink(file.c_str()) == 0 && notAFileInPlace(file).empty();
}

bool isFileInPlace(int fd, const std::filesystem::path& file) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(file.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace platform
