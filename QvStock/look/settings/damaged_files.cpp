#include "look/settings/damaged_files.h"

#include <mutex>

#include "look/desktop/program_log.h"

namespace damaged_files {

namespace {

struct List {
    std::mutex mutex;
    std::vector<Entry> unshown;
    std::function<void()> listener;
};

List& list() {
    static List instance;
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

void record(const Entry& entry) {
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(list().mutex);
        list().unshown.push_back(entry);
        listener = list().listener;
    }
    if (listener)
        listener();
}

std::vector<Entry> takeUnshown() {
    std::lock_guard<std::mutex> lock(list().mutex);
    std::vector<Entry> taken;
    taken.swap(list().unshown);
    return taken;
}

void setListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(list().mutex);
    list().listener = std::move(listener);
}

}  // namespace damaged_files
