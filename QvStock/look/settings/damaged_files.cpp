#include "look/settings/damaged_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "look/desktop/program_log.h"
#include "look/settings/notice_queue.h"

namespace damaged_files {

namespace {

NoticeQueue<Entry>& list() {
    static NoticeQueue<Entry> instance;
    return instance;
}

juce::File freeAsideName(const juce::File& file) {
    for (int n = 1; n < 1000; ++n) {
        const auto candidate = file.getSiblingFile(file.getFileName() + (n == 1 ? ".damaged" : ".damaged-" + juce::String(n)));
        if (!candidate.exists())
            return candidate;
    }
    return {};
}

// What was set aside holds the user's data (a key, perhaps): it is the owner's alone, whatever
// mode it had. A link is left as it is, since a change of its mode would reach what it names.
void makeOwnerOnly(const juce::File& file) {
    const auto path = file.getFullPathName().toStdString();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0 &&
        ::chmod(path.c_str(), info.st_mode & 0700) != 0)
        QV_PROGRAM_LOG(Error, "cannot make " << path << " private: " << std::strerror(errno));
}

}  // namespace

Entry setAside(const juce::File& file, const juce::String& reason) {
    Entry entry{file, {}, reason};
    const auto target = freeAsideName(file);
    if (target != juce::File() && file.moveFileTo(target)) {
        entry.movedTo = target;
        makeOwnerOnly(target);
    }

    if (entry.movedTo == juce::File())
        QV_PROGRAM_LOG(Error, "cannot read " << file.getFullPathName() << " (" << reason
                                 << ") and cannot set it aside; it is left as it is");
    else
        QV_PROGRAM_LOG(Error, "cannot read " << file.getFullPathName() << " (" << reason << "); set aside as "
                                 << entry.movedTo.getFullPathName());
    record(entry);
    return entry;
}

void record(const Entry& entry) { list().add(entry); }

std::vector<Entry> takeUnshown() { return list().takeUnshown(); }

void setListener(std::function<void()> listener) { list().setListener(std::move(listener)); }

}  // namespace damaged_files
