/*
 * Makes a folder with no access for group or others, or accepts one that exists, and picks a
 * default place for it.
 */
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = folder.string() + ": " + why;
        return false;
    };
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    struct stat info {};
    // lstat, not stat: a symbolic link is judged itself and fails the folder check, even when it
    // leads to a fitting folder.
    if (::lstat(folder.c_str(), &info) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) return fail("not a folder");
    if (info.st_uid != ::geteuid()) return fail("owned by another user");
    if ((info.st_mode & 077) != 0) return fail("open to other users");
    return true;
}

std::filesystem::path defaultPrivateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative value is passed over like a missing one.
    if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime) / "quillfen";
    return std::filesystem::path("/tmp") / ("quillfen-" + std::to_string(::geteuid()));
}

}  // namespace platform
