// The bounds every JSON text from outside must keep before a parser reads it. Recursive
// parsers (juce::JSON::parse, Boost.PropertyTree's read_json) use one stack frame per level
// of nesting, so a text of a few thousand "[" overflows the stack; this check walks the raw
// text once, without recursion, and refuses it first. Use it before every parse of a file,
// a pushed text or a reply.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::json {

struct Bounds {
    std::size_t maxBytes;
    int maxDepth;  // arrays and objects inside each other
};

// Files the program and the stand-ins read (settings, layouts, user files): far above what
// any of them holds, far below what the parsers survive.
constexpr Bounds kFileBounds{16u << 20, 64};
// Texts from the network (pushed messages, HTTP replies).
constexpr Bounds kMessageBounds{1u << 20, 64};

// True when a parser may read text. Otherwise false, with error set to why ("JSON text of
// N bytes is larger than the M bytes allowed", "JSON nested deeper than D levels at byte
// N"). Brackets inside strings do not count; strings may be quoted with " or ' (some
// parsers accept both), with backslash escapes. The check does not validate the text: it
// only guarantees that no parser nests deeper than the bound while reading it.
bool withinBounds(std::string_view text, const Bounds& bounds, std::string* error = nullptr);

}  // namespace platform::json
