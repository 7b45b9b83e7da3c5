// The bytes of a string as JUCE's parsers read them. A juce::String keeps the bytes it was
// made from as they came, valid UTF-8 or not, and ends at its first NUL byte; its own counts
// (getNumBytesAsUTF8, length) decode the bytes first, and JUCE decodes invalid UTF-8 in more
// than one way (a lead byte without its continuation ends the count in one place and is
// stepped over in another). A check that walks a text's bytes before a JUCE parser reads it
// walks these, and once they are found to be UTF-8 (platform/utf8.h) the check and the parser
// see the same characters. Any thread; the view lives as long as the string is unchanged.
#pragma once

#include <cstring>
#include <string_view>

#include <juce_core/juce_core.h>

namespace text_bytes {

inline std::string_view of(const juce::String& text) {
    const char* bytes = text.toRawUTF8();
    return {bytes, std::strlen(bytes)};
}

}  // namespace text_bytes
