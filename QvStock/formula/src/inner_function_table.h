// The built-in function table as written in the source: texts in UTF-8, converted to GBK
// once by innerFunctionTable().
#pragma once

#include <cstddef>

namespace formula::detail {

struct InnerFuncText {
    int id;
    const char* name;
    const char* alias;  // null when the record has none
    const char* title;
    const char* help;
    int argCount;
    int category;
};

// The records in table order, without the terminator.
extern const InnerFuncText kInnerFuncTexts[];
extern const std::size_t kInnerFuncTextCount;

}  // namespace formula::detail
