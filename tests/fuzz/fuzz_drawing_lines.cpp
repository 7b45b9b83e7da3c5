// Feeds random texts to the reader of a security's drawn-lines file: the bounds check, then
// Boost.PropertyTree's parser. No text may crash it; a refusal says why and leaves no
// document, and a document read always holds its "qv_lines".
#include "drawing/lines_document.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    boost::property_tree::ptree document;
    const auto outcome = lines_document::parse(std::string(reinterpret_cast<const char*>(data), size), document);
    if (outcome.failed()) {
        if (outcome.getErrorMessage().isEmpty() || !document.empty()) __builtin_trap();
        return 0;
    }
    if (document.get_child_optional("qv_lines") == boost::none) __builtin_trap();
    for (const auto& element : document.get_child("qv_lines"))
        element.second.get<int>("Id", 0);
    return 0;
}
