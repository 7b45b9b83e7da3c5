// Feeds random texts to the reader of page layouts ("Page/<name>.json"): the bounded JSON
// reader, then the bound on the panes a layout may hold. No text may crash it; a refusal says
// why and gives no layout; a layout read holds no more leaves than the bound.
#include "frame/pages/layout_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    juce::var layout;
    const auto outcome = layout_text::parse(text, layout);
    if (outcome.failed()) {
        if (outcome.getErrorMessage().isEmpty() || !layout.isVoid()) __builtin_trap();
        return 0;
    }
    if (layout_text::countLeaves(layout) > layout_text::kMaxLeaves) __builtin_trap();
    return 0;
}
