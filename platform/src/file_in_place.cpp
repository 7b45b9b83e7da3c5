/*
 * Checks and prepares paths whose last part must itself be a regular file or a folder, using lstat
 * so that a link there is not followed. The checks that return text give an empty string both for
 * a fitting path and for one that cannot be looked up. The functions that clear the way unlink
 * links, FIFOs and the like, but never a regular file or a folder.
 */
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
    // Looks again after the unlink, since something else may have taken the name meanwhile.
    return ::unlink(file.c_str()) == 0 && notAFileInPlace(file).empty();
}

bool isFileInPlace(int fd, const std::filesystem::path& file) {
    struct stat opened {};
    struct stat named {};
    // Device and inode together identify a file: once another is renamed over the path, fd no
    // longer matches.
    return ::fstat(fd, &opened) == 0 && ::lstat(file.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

namespace {

// The path without a trailing separator: "log/" would name what a link at "log" leads to.
std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& folder) {
    // "/" stays "/", being its own parent.
    return folder.has_filename() || !folder.has_parent_path() ? folder : folder.parent_path();
}

}  // namespace

std::string notAFolderInPlace(const std::filesystem::path& folder) {
    struct stat info {};
    if (::lstat(withoutTrailingSeparator(folder).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return {};
    if (S_ISLNK(info.st_mode)) return "a link, not a folder";
    return std::string("not a folder but ") + detail::kindOf(info.st_mode);
}

bool makeFolderInPlace(const std::filesystem::path& folder) {
    const auto path = withoutTrailingSeparator(folder);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        if (S_ISREG(info.st_mode) || ::unlink(path.c_str()) != 0) return false;
    }
    // The error can be dropped because the lstat below decides the result.
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
