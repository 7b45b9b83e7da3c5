// The program's texts are written in UTF-8 in its sources (captions, units, messages), and so are
// the texts it reads (records, replies, files); juce::String reads a bare char pointer as ASCII, so
// every such text passes through here.
#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <string_view>

// The juce::String of a text written in UTF-8, up to its terminating NUL.
inline juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

// The juce::String of a UTF-8 text of known length (a reply's or a file's bytes), all of it.
inline juce::String utf8(std::string_view text) {
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

// The juce::String of a fixed-size UTF-8 field of a record, which ends at its first NUL or at its
// size.
inline juce::String utf8Field(const char* field, size_t size) {
    return juce::String::fromUTF8(field, static_cast<int>(strnlen(field, size)));
}
