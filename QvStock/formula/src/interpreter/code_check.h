// Checks compiled code before it runs, so that code from a damaged or hostile formula file
// ends its run with an error instead of reading or writing outside the interpreter's tables.
#pragma once

#include <cstdint>

namespace formula {

class CInnerFuncInfo;

// What the code may address.
struct CodeShape {
    int parameters = 0;  // slots of instruction 66
    int variables = 0;   // parameters + output map: slots of 67, 68, 773, 774, 848, 849
    int references = 0;  // entries of the reference list for instruction 70
};

// 0 when the code is sound; kErrRun when a jump leaves [0, count], a slot or reference
// index is out of range, or an instruction would take more operands than the stack holds
// or paths meet with different stack depths; kErrStackOverflow when a path would need more
// than the stack's operand slots. Function ids that the table does not hold end a path
// (the run stops there with kErrRun).
int checkCode(const std::uint8_t* code, int count, const CodeShape& shape, const CInnerFuncInfo& functions);

}  // namespace formula
