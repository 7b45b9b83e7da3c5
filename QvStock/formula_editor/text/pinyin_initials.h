// Pinyin initials of GBK text: the key under which formula names get their shortcut code and
// function titles sort.
#pragma once

#include <string>
#include <string_view>

namespace formula_text {

// The bytes of gbk with every GB2312 Chinese character replaced by the first letter of its
// pinyin (upper case). Other bytes, a lone lead byte at the end, and the pairs of GBK characters
// outside GB2312 are copied as they are. Callers upper-case the result where they need to.
std::string gbkToPinyinInitials(std::string_view gbk);

}  // namespace formula_text
