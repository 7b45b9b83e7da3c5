// Writing text as a JSON string, for every JSON text the program and the stand-ins write by hand.
// Free functions without state, any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends the text as a JSON string, quotes included: '"' and '\' are escaped with a backslash
// and every control character below 0x20 as "\u00XX" (lower-case digits); every other byte,
// UTF-8 included, is written as it is.
void appendJsonString(std::string& out, std::string_view text);

// The text as a JSON string, quotes included.
std::string jsonString(std::string_view text);

}  // namespace platform
