// The compiled form of a formula: a flat array of 8-byte little-endian instructions in
// postfix order. Bytes 0-3 hold the operation code, bytes 4-7 one operand whose form
// depends on the operation. An operation code that is none of the codes below is the id of
// a built-in function (see inner_functions.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace formula {

// Kinds of value on the evaluation stack and of compiled expressions. The compiler's kind
// checks combine them as bit sets (6 = single value or series, and so on).
enum ValueKind : std::int32_t {
    kNoValue = 1,
    kSingleValue = 2,
    kSeriesValue = 4,
    kTextValue = 8,
    kPercentValue = 16,
};

enum OpCode : std::uint32_t {
    kOpAdd = 31,
    kOpSubtract = 32,
    kOpMultiply = 33,
    kOpDivide = 34,
    kOpEqual = 39,
    kOpNotEqual = 40,
    kOpGreater = 41,
    kOpGreaterEqual = 42,
    kOpLess = 43,
    kOpLessEqual = 44,
    kOpAnd = 45,
    kOpOr = 46,
    kOpPushNumber = 65,
    kOpPushParam = 66,
    kOpPushVariable = 67,
    kOpStore = 68,
    kOpReference = 70,
    kOpPushText = 71,
    kOpPushPercent = 72,
    kOpJumpIfNot = 768,
    kOpJump = 769,
    kOpExit = 770,
    kOpRaise = 773,
    kOpLower = 774,
    kOpBlockBegin = 786,
    kOpBlockEnd = 787,
    kOpLoopMark = 794,
    kOpLeaveMark = 797,
    kOpDeclareBegin = 819,
    kOpDeclareEnd = 820,
    kOpDeclareArray = 848,
    kOpFillArray = 849,
    kOpOverlayData = 864,
};

// Reference kinds: a bit set in the fourth operand byte of kOpReference.
enum ReferenceKind : std::uint8_t {
    kRefIndicator = 0,
    kRefShifted = 1,
    kRefSelector = 2,
    kRefTrader = 4,
    kRefSecurityData = 64,
    kRefLibrary = 128,
};

struct Instruction {
    std::uint32_t code = 0;
    std::uint8_t operand[4] = {0, 0, 0, 0};

    float number() const {
        float f;
        std::memcpy(&f, operand, sizeof f);
        return f;
    }
    std::int32_t target() const {
        std::int32_t t;
        std::memcpy(&t, operand, sizeof t);
        return t;
    }
    std::uint16_t slot() const { return static_cast<std::uint16_t>(operand[0] | (operand[1] << 8)); }
    std::uint8_t flagA() const { return operand[2]; }
    std::uint8_t flagB() const { return operand[3]; }
    // Reference operand: list index, period or field code, argument count, kind bits.
    std::uint8_t refIndex() const { return operand[0]; }
    std::uint8_t refCode() const { return operand[1]; }
    std::uint8_t refArgCount() const { return operand[2]; }
    std::uint8_t refKind() const { return operand[3]; }

    static Instruction withNumber(std::uint32_t code, float value) {
        Instruction i{code};
        std::memcpy(i.operand, &value, sizeof value);
        return i;
    }
    static Instruction withTarget(std::uint32_t code, std::int32_t target) {
        Instruction i{code};
        std::memcpy(i.operand, &target, sizeof target);
        return i;
    }
    static Instruction withSlot(std::uint32_t code, std::uint16_t slot, std::uint8_t flagA = 0, std::uint8_t flagB = 0) {
        Instruction i{code};
        i.operand[0] = static_cast<std::uint8_t>(slot & 0xFF);
        i.operand[1] = static_cast<std::uint8_t>(slot >> 8);
        i.operand[2] = flagA;
        i.operand[3] = flagB;
        return i;
    }
    static Instruction withBytes(std::uint32_t code, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
        Instruction i{code};
        i.operand[0] = b0;
        i.operand[1] = b1;
        i.operand[2] = b2;
        i.operand[3] = b3;
        return i;
    }
};
static_assert(sizeof(Instruction) == 8, "an instruction is 8 bytes");
static_assert(offsetof(Instruction, operand) == 4, "the operand follows the operation code");

// Reads and writes instruction i of a code buffer (no alignment assumed).
inline Instruction readInstruction(const std::uint8_t* code, int i) {
    Instruction ins;
    std::memcpy(&ins, code + static_cast<std::size_t>(i) * sizeof(Instruction), sizeof ins);
    return ins;
}
inline void writeInstruction(std::uint8_t* code, int i, const Instruction& ins) {
    std::memcpy(code + static_cast<std::size_t>(i) * sizeof(Instruction), &ins, sizeof ins);
}

// Drawing calls: the store that follows one marks its variable as a drawing.
inline bool isDrawingFunctionId(std::uint32_t id) {
    return (id >= 331 && id <= 340) || (id >= 53120 && id <= 53137);
}

}  // namespace formula
