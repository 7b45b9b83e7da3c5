// Feeds random texts through the bounds check every outside JSON passes and, when it lets a
// text through, through Boost.PropertyTree's recursive parser: no text may crash either, and
// a text the check lets through never nests deeper than the bound.
#include "platform/json_bounds.h"
#include "platform/json_tree.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr platform::json::Bounds kBounds{1u << 20, 64};

// The deepest nesting of arrays and objects a strict JSON reading of the text reaches before
// it ends or turns out invalid (strings in double quotes only; a single quote ends it).
int strictDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '\'') break;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && --depth < 0) break;
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!platform::json::withinBounds(text, kBounds, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (strictDepth(text) > kBounds.maxDepth) __builtin_trap();
    boost::property_tree::ptree tree;
    platform::json::readTreeText(text, tree, &error, kBounds);
    return 0;
}
