/*
 * Reads pushed JSON and browser-host texts into plain values and queues the pushed ones between
 * threads. PushedInbox::add parses and stores under a lock, and its result tells the caller
 * whether to wake the message thread; take empties the queue in one step.
 */
#include "shell/main/pushed_messages.h"

#include "look/settings/json_reader.h"
#include "platform/copy_data.h"
#include "platform/log.h"
#include "look/text/utf8.h"

namespace pushed_messages {

PushedMessage parsePushedMessage(const juce::String& text) {
    PushedMessage message;
    juce::var parsed;
    const auto outcome = json_reader::parse(text, parsed);
    if (outcome.failed())
        QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Warn,
                  "a pushed message was dropped: " << outcome.getErrorMessage());
    // Failed parses and JSON that is not an object both end here with type 0, which add drops.
    if (parsed.getDynamicObject() == nullptr)
        return message;
    message.type = static_cast<int>(parsed.getProperty("type", 0));
    if (message.type == kUnreadCounts) {
        message.noRead = parsed.getProperty("no_read", {}).toString();
        message.noticesRead = parsed.getProperty("gonggao_read", {}).toString();
    }
    return message;
}

namespace {

bool noticesPending(const juce::String& noticesRead) { return noticesRead.isNotEmpty() && noticesRead != "0"; }

}  // namespace

bool PushedInbox::add(const juce::String& text) {
    // Parsing needs no shared state, so it runs before the lock is taken.
    auto message = parsePushedMessage(text);
    if (message.type != kUnreadCounts && message.type < kFirstNoticeType)
        return false;
    const std::lock_guard<std::mutex> guard(lock);
    if (message.type == kUnreadCounts) {
        auto& unread = waiting.unreadCounts;
        // A waiting "3" followed by "0" stays "3", while noRead still takes the newer value.
        if (unread && noticesPending(unread->noticesRead) && !noticesPending(message.noticesRead))
            message.noticesRead = unread->noticesRead;
        unread = std::move(message);
    } else {
        auto& notices = waiting.notices;
        const auto bytes = text.getNumBytesAsUTF8();
        notices.push_back({message.type, text});
        noticeBytes += bytes;
        std::size_t giveWay = 0;
        // With 17 small notices giveWay becomes 1. The newest notice always stays, even if it
        // alone exceeds the byte limit.
        while (notices.size() - giveWay > 1 && (notices.size() - giveWay > kMaxNotices || noticeBytes > kMaxNoticeBytes))
            noticeBytes -= notices[giveWay++].text.getNumBytesAsUTF8();
        notices.erase(notices.begin(), notices.begin() + static_cast<std::ptrdiff_t>(giveWay));
        waiting.noticesDropped += giveWay;
    }
    const bool wasEmpty = empty;
    empty = false;
    return wasEmpty;
}

PushedInbox::Batch PushedInbox::take() {
    const std::lock_guard<std::mutex> guard(lock);
    Batch batch = std::move(waiting);
    // A moved-from optional still counts as holding a value, so the batch is reset explicitly.
    waiting = {};
    noticeBytes = 0;
    empty = true;
    return batch;
}

UnreadMarks readUnreadCommand(const juce::String& text) {
    juce::StringArray pieces;
    pieces.addTokens(text, "|", "");
    UnreadMarks marks;
    marks.service = !pieces[0].isEmpty();
    // For "3|0" service is set and notices is clear; for "|2" it is the reverse. An empty text
    // gives no pieces, and the out-of-range index then yields an empty string.
    const auto& last = pieces[pieces.size() - 1];
    marks.notices = noticesPending(last);
    return marks;
}

void parseCopyDataText(std::map<juce::String, juce::String>& out, const juce::String& text) {
    const auto frame = platform::readCopyDataCommandText(text.toStdString());
    // Without a frame the map keeps whatever entries it already had.
    if (!frame)
        return;
    out["ID"] = juce::String(frame->id);
    out["Text"] = utf8(frame->payload);
    out["CEF_HWND"] = juce::String(frame->senderHandle);
}

}  // namespace pushed_messages
