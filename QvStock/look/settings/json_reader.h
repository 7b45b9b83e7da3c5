// Reading JSON that comes from outside the program (pushed texts, service replies) or from a
// file (layouts, per-user settings). juce::JSON's parser recurses once per level of nesting,
// so every text is first checked against bounds of size and depth (platform/json_bounds.h),
// after its bytes (the ones JUCE holds, text_bytes.h) are found to be UTF-8 (platform/utf8.h),
// and refused when it holds a number too long for the parser; a text that fails fails the same
// way as one that is not JSON, with the reason. Every such read in the program goes through
// here. Any thread.
#pragma once

#include <juce_core/juce_core.h>

#include "platform/json_bounds.h"

namespace json_reader {

// Parses the text into result. On failure result is void and the Result says why.
juce::Result parse(const juce::String& text, juce::var& result,
                   const platform::json::Bounds& bounds = platform::json::kMessageBounds);

// Reads the file and parses it as parse() does; a file larger than the bounds is refused
// before it is read, and an empty one fails too ("the file is empty"). A missing or unreadable
// file fails. The reason does not name the file (the caller knows it).
juce::Result parseFile(const juce::File& file, juce::var& result,
                       const platform::json::Bounds& bounds = platform::json::kFileBounds);

}  // namespace json_reader
