/*
 * Counts the texts and bytes that wait, without holding them: each take() that returns true needs
 * one taken() with the same byte count, or the room left under the limits drifts.
 */
#include "web/browser/pending_host_texts.h"

#include "platform/log.h"

namespace {

platform::log::LoggerId pendingTextsLog() {
    static const auto id = platform::log::createLogger("QvStock");
    return id;
}

}  // namespace

bool PendingHostTexts::take(std::size_t bytes) {
    if (texts.load() < kMaxTexts && bytesWaiting.load() + bytes <= kMaxBytes) {
        ++texts;
        bytesWaiting += bytes;
        return true;
    }
    ++dropped;
    if (droppedInRun++ == 0)
        QV_LOG_AT(pendingTextsLog(), platform::log::Level::Warn,
                  "a web page sends faster than the program takes its texts: its texts are dropped until it catches up");
    return false;
}

void PendingHostTexts::taken(std::size_t bytes) {
    bytesWaiting -= bytes;
    // A run of drops ends only when nothing waits any more, so three losses in one run give a
    // warning at the first and the count 3 here.
    if (--texts != 0)
        return;
    if (const auto lost = droppedInRun.exchange(0); lost != 0)
        QV_LOG_AT(pendingTextsLog(), platform::log::Level::Warn, lost << " texts of a web page were dropped");
}
