// CFormula::compile lives with the compiler it drives.
#include "formula/compiler.h"
#include "formula/formula.h"

namespace formula {

int CFormula::compile(int& errorColumn, int& reserved, int& errorLine, std::string* errorName) {
    FuncParser parser;
    parser.attach(this);
    const int error = parser.compile();
    errorColumn = parser.errorColumn();
    errorLine = parser.errorLine();
    if (errorName != nullptr) *errorName = parser.errorName();
    reserved = 0;
    // Runs after a failed compile too: FuncParser::compile() hands back a CompileError as its
    // return value, so control still gets here with whatever code was written.
    packCode();
    return error;
}

}  // namespace formula
