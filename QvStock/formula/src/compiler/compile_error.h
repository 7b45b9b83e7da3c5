// The first error of a compilation. Thrown inside the compiler only; FuncParser::compile
// turns it into its error code, line and column.
#pragma once

namespace formula::compiler {

struct CompileError {
    int code;
    int line;    // 0-based
    int column;  // 0-based byte column within the line
};

}  // namespace formula::compiler
