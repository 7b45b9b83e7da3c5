// Feeds random texts to the reader of the drawing tools' default styles ("LineOption.json"):
// the bounded JSON reader, then the reading of each option's values. No text may crash it or
// convert a number with undefined behaviour; a refusal says why and gives no options; what is
// read survives being written and read again.
#include "drawing/line_option_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::vector<StoredLineOption> options;
    const auto outcome = line_option_file::parse(text, options);
    if (outcome.failed()) {
        if (outcome.getErrorMessage().isEmpty() || !options.empty()) __builtin_trap();
        return 0;
    }
    std::vector<StoredLineOption> again;
    if (line_option_file::parse(line_option_file::text(options), again).failed() || again.size() != options.size())
        __builtin_trap();
    return 0;
}
