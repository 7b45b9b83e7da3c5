#include "web/url_text.h"

#include <cstring>

namespace url_text {

std::string percentEncode(const std::string& utf8, const char* alsoKept) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const unsigned char c : utf8) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || (c != 0 && std::strchr(alsoKept, c) != nullptr);
        if (kept) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

juce::String percentEncode(const juce::String& text, const char* alsoKept) {
    return juce::String::fromUTF8(percentEncode(text.toStdString(), alsoKept).c_str());
}

bool isWebAddress(const juce::String& address) {
    const auto lower = address.toLowerCase();
    int hostStart;
    if (lower.startsWith("http://"))
        hostStart = 7;
    else if (lower.startsWith("https://"))
        hostStart = 8;
    else
        return false;
    for (const auto c : address)
        if (c <= ' ' || c == 0x7f)
            return false;
    const int hostEnd = address.indexOfAnyOf("/?#\\", hostStart);
    return (hostEnd < 0 ? address.length() : hostEnd) > hostStart;
}

bool isDigits(const juce::String& text, int maxDigits) {
    if (text.isEmpty() || text.length() > maxDigits)
        return false;
    for (const auto c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace url_text
