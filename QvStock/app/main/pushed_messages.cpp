/*
 * Turns three kinds of incoming text into values: a JSON message, an unread command and key/value
 * pairs. Text that does not fit gives default or fewer values, not an error.
 */
#include "app/main/pushed_messages.h"

namespace pushed_messages {

PushedMessage parsePushedMessage(const juce::String& text) {
    PushedMessage message;
    const auto parsed = juce::JSON::parse(text);
    if (parsed.getDynamicObject() == nullptr)
        return message;
    message.type = static_cast<int>(parsed.getProperty("type", 0));
    if (message.type == kUnreadCounts) {
        message.noRead = parsed.getProperty("no_read", {}).toString();
        message.noticesRead = parsed.getProperty("gonggao_read", {}).toString();
    }
    return message;
}

UnreadMarks readUnreadCommand(const juce::String& text) {
    juce::StringArray pieces;
    pieces.addTokens(text, "|", "");
    UnreadMarks marks;
    // An index outside a StringArray gives an empty string, so empty text clears both marks. "3|0"
    // sets service and clears notices.
    marks.service = !pieces[0].isEmpty();
    const auto& last = pieces[pieces.size() - 1];
    marks.notices = !last.isEmpty() && last != "0";
    return marks;
}

void parseCopyDataText(std::map<juce::String, juce::String>& out, const juce::String& text) {
    if (text.isEmpty())
        return;
    juce::StringArray pieces;
    pieces.addTokens(text, "|", "");
    for (const auto& piece : pieces) {
        juce::StringArray parts;
        parts.addTokens(piece, "!", "");
        // "a!1|b|a!2" leaves a = "2": b has no value and is skipped, and a later key overwrites.
        if (parts.size() >= 2)
            out[parts[0]] = parts[parts.size() - 1];
    }
}

}  // namespace pushed_messages
