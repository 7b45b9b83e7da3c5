/*
 * Turns a reply into picture entries in two stages: parseReply() judges the reply as a whole, then
 * addEntry() judges each element. A bad reply gives nullopt, while a bad element is skipped
 * without harming its neighbours. Data without a usable element therefore gives an empty vector,
 * which callers must tell apart from nullopt.
 */
#include "web/landing/landing_reply.h"

#include "platform/http_get.h"
#include "web/json_text.h"
#include "look/text/utf8.h"

namespace landing {
namespace {

constexpr int kSuccess = 10000;

void addEntry(const juce::var& element, std::vector<Entry>& entries) {
    if (element.isVoid() || element.getDynamicObject() == nullptr)
        return;
    const auto picture = element.getProperty("picurl", {}).toString().toStdString();
    if (picture.empty() || !platform::isHttpAddress(picture))
        return;
    const auto link = element.getProperty("tourl", {}).toString();
    // A missing id becomes an empty string and the entry is still kept.
    entries.push_back({element.getProperty("id", {}).toString().toStdString(), picture,
                       platform::isHttpAddress(link.toStdString()) ? link : juce::String()});
}

}  // namespace

std::optional<std::vector<Entry>> parseReply(const std::string& utf8Reply) {
    const auto reply = web_json::read(utf8(utf8Reply));
    if (reply.getDynamicObject() == nullptr)
        return std::nullopt;
    const auto code = reply.getProperty("code", {});
    // The var converts to int, so a code sent as the text "10000" passes too.
    if (code.isVoid() || static_cast<int>(code) != kSuccess)
        return std::nullopt;
    const auto data = reply.getProperty("data", {});
    if (data.isVoid())
        return std::nullopt;
    std::vector<Entry> entries;
    if (const auto* array = data.getArray()) {
        for (const auto& element : *array)
            addEntry(element, entries);
    } else {
        addEntry(data, entries);
    }
    return entries;
}

}  // namespace landing
