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
    marks.service = !pieces[0].isEmpty();
    const auto& last = pieces[pieces.size() - 1];
    marks.notices = !last.isEmpty() && last != "0";
    return marks;
}

void parseCopyDataText(std::map<juce::String, juce::String>& out, const juce::String& text) {
    const auto frame = platform::readCopyDataCommandText(text.toStdString());
    if (!frame)
        return;
    out["ID"] = juce::String(frame->id);
    out["Text"] = utf8(frame->payload);
    out["CEF_HWND"] = juce::String(frame->senderHandle);
}

}  // namespace pushed_messages
