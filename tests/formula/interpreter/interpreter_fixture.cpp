/*
 * Supplies interpreter tests with input and reads back their results. Bars made from plain closes
 * can be served by a host that also logs each request. Small builders give single instructions,
 * which are joined into lists and written into a formula by assemble; compiledIndicator gets its
 * formula from source text instead. After a run, lineData and valuesOf turn an output line into
 * plain numbers to compare.
 */
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace interp {

using namespace formula;

// The number of closes sets the number of bars, and surplus opens are ignored. With closes {10,
// 11} and opens {9}, the second bar opens at 11, has volume 200 and amount 1100, since the amount
// does not follow the volume.
BarSequence makeBars(const std::vector<double>& closes, const std::vector<double>& opens) {
    BarSequence bars;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        _KLINEDATA bar;
        // Fields not set below read as zero, not as leftover memory.
        std::memset(&bar, 0, sizeof bar);
        bar.ShiJian = 1704067200 + static_cast<std::int64_t>(i) * 86400;
        bar.ShouPanJia = closes[i];
        bar.KaiPanJia = i < opens.size() ? opens[i] : closes[i];
        bar.ZuiGaoJia = closes[i] + 1;
        bar.ZuiDiJia = closes[i] - 1;
        bar.ChengJiaoLiang = 100 * static_cast<std::int64_t>(i + 1);
        bar.ChengJiaoE = closes[i] * 100;
        bars.push_back(bar);
    }
    return bars;
}

// The same bars are served whatever code, period or option is asked for; the log is what tells the
// requests apart.
int BarHost::getKData(const std::string& code, int period, int option, BarSequence& out) {
    calls.push_back("kdata " + code + " " + std::to_string(period) + " " + std::to_string(option));
    out = bars;
    return static_cast<int>(bars.size());
}

void BarHost::getSecurityInfo(const std::string& code, FormulaSecurityInfo& info) {
    calls.push_back("info " + code);
    // One byte less than the field is copied. A code that fills it gets no terminator from
    // strncpy, so the last byte stays as the caller left it.
    std::strncpy(info.code, code.c_str(), sizeof info.code - 1);
    std::strncpy(info.name, name.c_str(), sizeof info.name - 1);
}

Instruction num(float v) { return Instruction::withNumber(kOpPushNumber, v); }
Instruction percent(float v) { return Instruction::withNumber(kOpPushPercent, v); }
Instruction op(std::uint32_t code) { return Instruction{code}; }
Instruction param(int slot) { return Instruction::withSlot(kOpPushParam, static_cast<std::uint16_t>(slot)); }
Instruction load(int slot, int flagA, int flagB) {
    return Instruction::withSlot(kOpPushVariable, static_cast<std::uint16_t>(slot), static_cast<std::uint8_t>(flagA),
                                 static_cast<std::uint8_t>(flagB));
}
Instruction store(int slot, int flagA, int flagB) {
    return Instruction::withSlot(kOpStore, static_cast<std::uint16_t>(slot), static_cast<std::uint8_t>(flagA),
                                 static_cast<std::uint8_t>(flagB));
}
Instruction text(int literal) { return Instruction::withSlot(kOpPushText, static_cast<std::uint16_t>(literal)); }
Instruction jump(int target) { return Instruction::withTarget(kOpJump, target); }
Instruction jumpIfNot(int target) { return Instruction::withTarget(kOpJumpIfNot, target); }
// Builds the same instruction as op; a function's id stands directly as the instruction code.
Instruction call(std::uint32_t id) { return Instruction{id}; }
Instruction slotOp(std::uint32_t code, int slot, int flagB) {
    return Instruction::withSlot(code, static_cast<std::uint16_t>(slot), 0, static_cast<std::uint8_t>(flagB));
}

// Each value takes three instructions: position, value, store with both flags set. Values {5, 7}
// give 1, 5, store, 2, 7, store, so positions start at 1. Values pass through float, so expected
// results must allow for its precision.
std::vector<Instruction> seriesInto(int slot, const std::vector<double>& values) {
    std::vector<Instruction> code;
    for (std::size_t i = 0; i < values.size(); ++i) {
        code.push_back(num(static_cast<float>(i + 1)));
        code.push_back(num(static_cast<float>(values[i])));
        code.push_back(store(slot, 1, 1));
    }
    return code;
}

// The left list is taken by value and extended, so neither of the caller's lists changes and calls
// can be chained.
std::vector<Instruction> operator+(std::vector<Instruction> a, const std::vector<Instruction>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void writeCode(CFormula& f, const std::vector<Instruction>& code) {
    // The buffer comes from the reset, so that has to be first; the count is set once every
    // instruction is in place.
    std::uint8_t* buffer = f.resetCode();
    for (std::size_t i = 0; i < code.size(); ++i) writeInstruction(buffer, static_cast<int>(i), code[i]);
    f.setInstructionCount(static_cast<int>(code.size()));
}

std::shared_ptr<CFormula> assemble(const std::vector<Instruction>& code, std::vector<std::uint32_t> map,
                                   std::int32_t type) {
    std::shared_ptr<CFormula> f = makeFormula(type);
    f->outputMap() = std::move(map);
    writeCode(*f, code);
    return f;
}

// Only name and colour can be chosen. The other style values are fixed, so tests can expect style
// 3, thickness 2, shift 1 and flag 7.
void addLineRecord(CFormula& f, const std::string& name, std::uint32_t colour) {
    auto line = std::make_shared<FormulaLine>();
    line->name = name;
    line->colour = colour;
    line->lineStyle = 3;
    line->thickness = 2.0f;
    line->shift = 1;
    line->flag = 7;
    f.lineRecords().append({line, nullptr, 0});
}

// Stops at the count, as the storage behind a series may be longer.
std::vector<double> valuesOf(const CDataArray& a) {
    return std::vector<double>(a.values().begin(), a.values().begin() + a.count());
}

// A line that does not exist throws from at(). The result is a reference and not a copy, so use it
// before the runner runs again.
const CDataArray& lineData(const CFormulaRunner& runner, std::size_t i) { return *runner.results().at(i).line->data; }

std::shared_ptr<formula::CFormula> compiledIndicator(const std::string& source) {
    std::shared_ptr<formula::CFormula> f = formula::makeFormula(formula::kIndicatorType);
    f->setSource(source);
    int column = 0, reserved = 0, line = 0;
    // EXPECT records the failure but goes on, because ASSERT cannot be used in a function that
    // returns a value. The caller still receives the formula.
    EXPECT_EQ(f->compile(column, reserved, line), 0) << source << " at " << line << ":" << column;
    return f;
}

}  // namespace interp
