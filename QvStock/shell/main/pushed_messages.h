// The texts that reach the main content from outside: the push channel's messages and the
// browser host's command texts, read into plain values.
#pragma once

#include <map>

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
