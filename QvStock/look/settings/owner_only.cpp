/*
 * Creates a missing folder, then checks and tightens new and old ones alike.
 */
#include "look/settings/owner_only.h"

#include <sys/stat.h>
#include <unistd.h>

bool makeOwnerOnlyFolder(const juce::File& folder) {
    if (!folder.exists() && !folder.createDirectory().wasOk())
        return false;
    const auto path = folder.getFullPathName();
    struct stat info {};
    // lstat does not follow a link, so a link to a folder is refused here.
    if (::lstat(path.toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if ((info.st_mode & 077) == 0)
        return true;
    // Mode 0755 becomes 0700.
    return info.st_uid == ::getuid() && ::chmod(path.toRawUTF8(), info.st_mode & 0700) == 0;
}
