// The marketing interface's landing-page reply: {"code": 10000, "data": entry or [entries]}, each
// entry {"id", "picurl", "tourl"}. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace landing {

struct Entry {
    std::string id;
    std::string pictureAddress;
    // Empty when the entry links nowhere.
    juce::String link;
};

// The entries of a reply in order; nothing when it does not parse, its "code" is not 10000 or it
// has no "data". Entries without a picture, or whose picture is not at an http or https address,
// are left out; a link that is not an http or https address is dropped (the picture stays).
std::optional<std::vector<Entry>> parseReply(const std::string& utf8Reply);

}  // namespace landing
