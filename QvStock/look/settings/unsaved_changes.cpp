/*
 * Saves the text of user changes and turns failed writes into notices, one per store. save passes
 * the outcome to succeeded or failed under the store's name. failed logs each failure but queues a
 * notice only when the name is new in the told set, and succeeded takes the name out again. One
 * state object serves all callers; its mutex guards told, while notices is used outside that lock.
 */
#include "look/settings/unsaved_changes.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "look/desktop/program_log.h"
#include "look/settings/notice_queue.h"
#include "look/text/utf8.h"

namespace unsaved_changes {

namespace {

struct State {
    std::mutex mutex;
    std::set<juce::String> told;  // stores told since their last successful write
    NoticeQueue<Entry> notices;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

juce::String reasonFor(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return utf8("磁盘已满");
        case EROFS: return utf8("文件夹只读");
        case EACCES:
        case EPERM: return utf8("没有写入权限");
        // Zero needs its own case: the default branch would put strerror's text for "no error"
        // inside a failure message.
        case 0: return utf8("无法写入");
        default: return utf8("无法写入（") + juce::String(std::strerror(error)) + utf8("）");
    }
}

bool save(const juce::String& what, const juce::File& file, const juce::String& text, unsigned mode) {
    const auto result = platform::saveFile(file.getFullPathName().toStdString(),
                                           std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()), mode);
    if (result.ok())
        succeeded(what);
    else
        failed(what, reasonFor(result.error), utf8(result.message.c_str()));
    return result.ok();
}

void failed(const juce::String& what, const juce::String& reason, const juce::String& detail) {
    QV_PROGRAM_LOG(Error, "not saved: " << what << ": " << reason << (detail.isEmpty() ? juce::String() : " (" + detail + ")"));
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().told.insert(what).second)
            return;
    }
    // The lock is released by now, so a listener that runs inside add can call failed or succeeded
    // without locking the same mutex twice.
    state().notices.add({what, reason});
}

void succeeded(const juce::String& what) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().told.erase(what);
}

std::vector<Entry> takeUnshown() { return state().notices.takeUnshown(); }

void setListener(std::function<void()> listener) { state().notices.setListener(std::move(listener)); }

}  // namespace unsaved_changes
