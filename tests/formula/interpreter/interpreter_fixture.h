// Helpers of the interpreter tests: a host that serves hand-made bars, and formulas
// assembled from instructions.
#pragma once

#include "code.h"
#include "formula/formula.h"
#include "formula/runner.h"
#include "formula/series.h"
#include "library/function_ids.h"

#include <memory>
#include <string>
#include <vector>

namespace interp {

using formula::Instruction;
using Code = std::vector<Instruction>;

// Built-in functions the tests call by id.
using formula::library::kClose;
using formula::library::kMa;
using formula::library::kOpen;
using formula::library::kRef;

// A missing value, short for the tables of expected series.
constexpr double M = formula::kMissing;

// Bars whose close is closes[i] and whose open is opens[i] (the close when opens is
// shorter); high and low 1 above and below, volume 100 * (i + 1), time one day apart.
BarSequence makeBars(const std::vector<double>& closes, const std::vector<double>& opens = {});

// Serves bars and facts; counts what it was asked.
class BarHost : public formula::FormulaRunnerListener {
public:
    BarSequence bars;
    std::string name = "NAME";
    std::vector<std::string> calls;  // "info CODE" and "kdata CODE PERIOD OPTION", in order

    int getKData(const std::string& code, int period, int option, BarSequence& out) override;
    void getSecurityInfo(const std::string& code, formula::FormulaSecurityInfo& info) override;
};

// Instructions.
Instruction num(float v);
Instruction percent(float v);
Instruction op(std::uint32_t code);
Instruction param(int slot);
Instruction load(int slot, int flagA = 0, int flagB = 0);
Instruction store(int slot, int flagA = 0, int flagB = 0);
Instruction text(int literal);
Instruction jump(int target);
Instruction jumpIfNot(int target);
Instruction call(std::uint32_t id);
Instruction slotOp(std::uint32_t code, int slot, int flagB = 0);

// Code that stores values[i] into bar i + 1 of the series variable slot (element stores).
std::vector<Instruction> seriesInto(int slot, const std::vector<double>& values);
std::vector<Instruction> operator+(std::vector<Instruction> a, const std::vector<Instruction>& b);

// A formula of type holding code, with the output map (0 output, 0x10000 internal).
std::shared_ptr<formula::CFormula> assemble(const std::vector<Instruction>& code, std::vector<std::uint32_t> map,
                                            std::int32_t type = formula::kIndicatorType);
// An indicator compiled from its source text; a compile error fails the test.
std::shared_ptr<formula::CFormula> compiledIndicator(const std::string& source);
// Replaces the formula's code (its code version grows).
void writeCode(formula::CFormula& f, const std::vector<Instruction>& code);
// Appends a line record named name.
void addLineRecord(formula::CFormula& f, const std::string& name, std::uint32_t colour = 0xFFFFFF);

// The values of a series from bar 0 to its count (bars below first valid included).
std::vector<double> valuesOf(const formula::CDataArray& a);
// The series of output line i of the runner's last run.
const formula::CDataArray& lineData(const formula::CFormulaRunner& runner, std::size_t i);

}  // namespace interp
