#include "look/settings/damaged_files.h"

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

}  // namespace

Entry setAside(const juce::File& file, const juce::String& reason) {
    Entry entry{file, {}, reason};
    const auto target = freeAsideName(file);
    if (target != juce::File() && file.moveFileTo(target))
        entry.movedTo = target;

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
