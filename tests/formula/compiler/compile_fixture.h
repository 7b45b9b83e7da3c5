// Compiles formula source for the compiler tests and writes expected instructions
// briefly: op(31), num(65, 1.0f), slot(68, 0, 1), jump(769, 4), bytes(70, 0, 8, 0, 0).
#pragma once

#include "code.h"
#include "formula/compiler.h"
#include "formula/formula.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace formula {

inline bool operator==(const Instruction& a, const Instruction& b) {
    return a.code == b.code && std::equal(std::begin(a.operand), std::end(a.operand), std::begin(b.operand));
}
void PrintTo(const Instruction& ins, std::ostream* os);

}  // namespace formula

namespace compiler_test {

using formula::Instruction;

inline Instruction op(std::uint32_t code) { return Instruction{code}; }
inline Instruction num(std::uint32_t code, float value) { return Instruction::withNumber(code, value); }
inline Instruction slot(std::uint32_t code, std::uint16_t index, std::uint8_t a = 0, std::uint8_t b = 0) {
    return Instruction::withSlot(code, index, a, b);
}
inline Instruction jump(std::uint32_t code, std::int32_t target) { return Instruction::withTarget(code, target); }
inline Instruction bytes(std::uint32_t code, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return Instruction::withBytes(code, b0, b1, b2, b3);
}

struct Options {
    std::int32_t type = formula::kIndicatorType;
    std::vector<std::string> params;  // names; defaults 1, 2, 3 ...
    std::string name = "TEST";
};

struct Compilation {
    std::unique_ptr<formula::CFormula> formula;
    int error = 0;
    int line = 0;
    int column = 0;

    std::vector<Instruction> code() const;
};

// The formulas that references may name: MACD (an indicator with the three parameters
// SHORT, LONG and MID), XG1 (a stock-selection condition) and TS (a trading system).
formula::FormulaLookup testLookup();

// Compiles source with a FuncParser that resolves references through testLookup().
Compilation compile(const std::string& source, const Options& options = {});

}  // namespace compiler_test
