/*
 * Writes text as a quoted JSON string, escaping quotes, backslashes and control characters.
 */
#include "platform/json_text.h"

#include <algorithm>

namespace platform {
namespace {

bool needsEscape(unsigned char c) { return c == '"' || c == '\\' || c < 0x20; }

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static const char* const hex = "0123456789abcdef";
    out.push_back('"');
    // Text that needs no escape is copied in one append.
    if (std::none_of(text.begin(), text.end(), [](char c) { return needsEscape(static_cast<unsigned char>(c)); })) {
        out.append(text);
        out.push_back('"');
        return;
    }
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20) {
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

std::string jsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendJsonString(out, text);
    return out;
}

}  // namespace platform
