// Feeds random texts through the program's XML reader: the bounds check, then JUCE's recursive
// parser when the check lets the text through. No text may crash either, a refusal always
// says why, and a document the check let through never nests deeper than the bound: the check
// must see every element the parser makes. A small depth bound lets short inputs reach it.
#include "look/settings/xml_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr platform::xml::Bounds kBounds{1u << 16, 6};

// The depth of the element tree, walked without recursion; the root counts as one.
int depthOf(const juce::XmlElement& root) {
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        if (element->isTextElement())
            continue;
        deepest = std::max(deepest, depth);
        for (const auto* child : element->getChildIterator())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::unique_ptr<juce::XmlElement> root;
    const auto outcome = xml_reader::parse(text, root, kBounds);
    if (outcome.failed()) {
        if (outcome.getErrorMessage().isEmpty() || root != nullptr) __builtin_trap();
        return 0;
    }
    if (root == nullptr || depthOf(*root) > kBounds.maxDepth) __builtin_trap();
    return 0;
}
