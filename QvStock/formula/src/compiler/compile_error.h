// The first error of a compilation. Thrown inside the compiler only; FuncParser::compile
// turns it into its error code, line and column.
#pragma once

#include <string>
#include <utility>

namespace formula::compiler {

struct CompileError {
    CompileError(int code, int line, int column, std::string name = {})
        : code(code), line(line), column(column), name(std::move(name)) {}

    int code;
    int line;    // 0-based
    int column;  // 0-based byte column within the line
    std::string name;  // the identifier the error is about, as written; empty for other errors
};

}  // namespace formula::compiler
