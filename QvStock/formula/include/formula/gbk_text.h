// Conversion between UTF-8 and the GBK byte strings that formula texts are kept in.
#pragma once

#include <string>
#include <string_view>

namespace formula {

// Both throw std::runtime_error for a text that is not valid in the source encoding or
// has no form in the target one.
std::string utf8ToGbk(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);

}  // namespace formula
