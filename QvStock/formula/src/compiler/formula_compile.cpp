// CFormula::compile lives with the compiler it drives.
#include "formula/compiler.h"
#include "formula/formula.h"

namespace formula {

int CFormula::compile(int& errorColumn, int& reserved, int& errorLine) {
    FuncParser parser;
    parser.attach(this);
    const int error = parser.compile();
    errorColumn = parser.errorColumn();
    errorLine = parser.errorLine();
    reserved = 0;
    packCode();
    return error;
}

}  // namespace formula
