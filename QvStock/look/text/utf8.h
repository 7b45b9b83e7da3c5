// The program's texts are written in UTF-8 in its sources (captions, units, messages); juce::String
// reads a bare char pointer as ASCII, so every such text passes through here.
#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// The juce::String of a text written in UTF-8.
inline juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

// The juce::String of a fixed-size UTF-8 field of a record, which ends at its first NUL or at its
// size.
inline juce::String utf8Field(const char* field, size_t size) {
    return juce::String::fromUTF8(field, static_cast<int>(strnlen(field, size)));
}
