// A small file system of a test's own (tmpfs, mounted on a fresh folder), to see a store meet a
// full disk or a read-only folder as a user's disk would give them: the system's own ENOSPC and
// EROFS, not a double. Mounting needs root (or CAP_SYS_ADMIN); where it is refused available()
// is false and skipReason() says why, and the test skips (SKIP_WITHOUT_SMALL_FILESYSTEM).
// Unmounted and removed when it goes.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// What a store meets when it writes.
enum class DiskFault { full, readOnly };

inline const char* faultName(DiskFault fault) { return fault == DiskFault::full ? "full disk" : "read-only folder"; }

class SmallFilesystem {
public:
    // On a fresh folder of its own, or on the given empty folder (the store's folder in a run
    // folder, say).
    explicit SmallFilesystem(std::size_t kilobytes = 512, const std::filesystem::path& at = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv_small_fs.XXXXXX").string();
        if (at.empty() && ::mkdtemp(pattern.data()) == nullptr) {
            reason = std::string("no folder to mount on: ") + std::strerror(errno);
            return;
        }
        folder_ = at.empty() ? std::filesystem::path(pattern) : at;
        options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            reason = std::string("cannot mount a small file system here (") + std::strerror(errno) +
                     "); it needs root or CAP_SYS_ADMIN";
            return;
        }
        mounted = true;
    }
    ~SmallFilesystem() {
        if (mounted) ::umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool available() const { return mounted; }
    const std::string& skipReason() const { return reason; }
    const std::filesystem::path& folder() const { return folder_; }

    // Gives the file system the fault: every byte taken by a file of its own, or remounted
    // read-only. True when it took.
    bool give(DiskFault fault) {
        if (fault == DiskFault::readOnly)
            return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
        const int fd = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::vector<char> block(4096, 'f');
        // Whole pages while they fit, then single bytes, until the system says the disk is full.
        std::size_t size = block.size();
        for (;;) {
            const ssize_t n = ::write(fd, block.data(), size);
            if (n >= 0) continue;
            if (errno != ENOSPC) break;
            if (size == 1) {
                ::close(fd);
                return true;
            }
            size = 1;
        }
        ::close(fd);
        return false;
    }

    // The fault taken away: writable again, the filler gone.
    bool heal() {
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT, options.c_str()) != 0) return false;
        std::error_code ec;
        std::filesystem::remove(folder_ / ".filler", ec);
        return true;
    }

private:
    std::filesystem::path folder_;
    std::string options;
    std::string reason;
    bool mounted = false;
};

#define SKIP_WITHOUT_SMALL_FILESYSTEM(fs) \
    if (!(fs).available()) GTEST_SKIP() << (fs).skipReason()
