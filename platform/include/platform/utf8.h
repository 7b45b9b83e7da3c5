// Whether a text is valid UTF-8. JUCE's strings decode what is not (a lone continuation byte
// as a character below U+0040, an overlong form as the ASCII character it encodes), so a check
// that walks a text's bytes for markup ("<", "\"", "[") before a JUCE parser reads it must
// first know that the bytes mean what they say. Any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The offset where the text stops being valid UTF-8 (overlong forms, surrogates, code points
// above U+10FFFF and cut sequences are not); text.size() when all of it is.
std::size_t firstInvalidUtf8(std::string_view text);

}  // namespace platform
