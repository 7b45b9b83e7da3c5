/*
 * Wraps the shared percent encoder for JUCE strings and tests page-supplied values character by
 * character, answering false at the first mismatch.
 */
#include "web/url_text.h"

#include "platform/percent_encoding.h"
#include "look/text/utf8.h"

namespace url_text {

juce::String percentEncode(const juce::String& text, const char* alsoKept) {
    return utf8(platform::percentEncode(text.toStdString(), alsoKept).c_str());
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
