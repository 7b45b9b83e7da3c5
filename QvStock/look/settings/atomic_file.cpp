/*
 * Writes a file's new content under a temporary name and puts it in place with one rename, tried
 * only when every step before it succeeded.
 */
#include "look/settings/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on with the rest.
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool replaceFileAtomically(const juce::File& target, const juce::String& text, int mode) {
    // Beside the target, because rename cannot cross file systems.
    const juce::File temp = target.getSiblingFile("." + target.getFileName() + ".tmp").getNonexistentSibling(false);
    const int fd = ::open(temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) return false;

    const char* utf8 = text.toRawUTF8();
    bool ok = writeAll(fd, utf8, text.getNumBytesAsUTF8()) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (!ok) temp.deleteFile();
    return ok;
}
