// The texts that reach the main content from outside: the push channel's messages and the
// browser host's command texts, read into plain values.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

namespace pushed_messages {

// Command ids of the main content's text commands.
constexpr int kBrowserHostCommand = 74;
constexpr int kUnreadCountsCommand = 404;
constexpr int kNoticeCommand = 405;

// Push types: 1 unread counts, 2 and above a notice, 13 a notice not shown over the question page.
constexpr int kUnreadCounts = 1;
constexpr int kFirstNoticeType = 2;
constexpr int kQuestionNotice = 13;

struct PushedMessage {
    // 0 for a text that is not a JSON object (or is out of the JSON reader's bounds).
    int type = 0;
    // With type 1: the pending service messages and notices.
    juce::String noRead;
    juce::String noticesRead;
};

PushedMessage parsePushedMessage(const juce::String& utf8Text);

// The pushed texts that wait for the message thread, bounded however fast the push server sends.
// Unread counts are only their newest value (with the notices' count of an earlier text kept
// while the newer one says none are pending, as handling each in turn would leave the mark).
// Notices wait in arrival order, at most kMaxNotices of them and kMaxNoticeBytes in all; the
// oldest give way and are counted. Texts that are neither are dropped at once.
// Any thread adds; the message thread takes all that waits at once.
class PushedInbox {
public:
    static constexpr std::size_t kMaxNotices = 16;
    static constexpr std::size_t kMaxNoticeBytes = 4u << 20;

    struct Notice {
        int type = 0;
        juce::String text;
    };
    struct Batch {
        std::optional<PushedMessage> unreadCounts;
        std::vector<Notice> notices;  // oldest first
        // Notices that gave way to newer ones before the message thread got to them.
        std::size_t noticesDropped = 0;
    };

    // True when nothing waited before: the caller then wakes the message thread, once for all
    // that comes until it takes them.
    bool add(const juce::String& text);
    Batch take();

private:
    std::mutex lock;
    Batch waiting;
    std::size_t noticeBytes = 0;
    bool empty = true;
};

// The marks of an unread-counts command text (no_read + "|" + gonggao_read).
struct UnreadMarks {
    bool service = false;
    // Set when the notices are pending; when clear, the notice mark stays as it is.
    bool notices = false;
};
UnreadMarks readUnreadCommand(const juce::String& text);

// A browser-host text, read by its frame (platform::readCopyDataCommandText): "ID", "Text" and
// "CEF_HWND", the text whole whatever "|", "!" or blanks it holds. A text without the frame
// gives nothing.
void parseCopyDataText(std::map<juce::String, juce::String>& out, const juce::String& text);

}  // namespace pushed_messages
