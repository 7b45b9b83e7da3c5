/*
 * Percent-encodes text byte by byte: letters, digits and - . _ ~ stay as they are, other bytes
 * become % and two upper-case hex digits unless the caller keeps them, and form encoding writes a
 * blank as +.
 */
#include "platform/percent_encoding.h"

namespace platform {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string encode(std::string_view text, std::string_view alsoKept, bool spaceAsPlus) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || alsoKept.find(ch) != std::string_view::npos) {
            out += ch;
        } else if (spaceAsPlus && c == ' ') {
            out += '+';
        } else {
            // The high half comes first: the UTF-8 bytes C3 A9 of one letter become %C3%A9.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::string percentEncode(std::string_view text, std::string_view alsoKept) { return encode(text, alsoKept, false); }

std::string formEncode(std::string_view text) { return encode(text, {}, true); }

}  // namespace platform
