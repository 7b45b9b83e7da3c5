/*
 * Appends instructions in order and lets jumps carry label indices until resolveJumps swaps in
 * instruction indices.
 */
#include "code_writer.h"

namespace formula::compiler {

int CodeWriter::emit(const Instruction& instruction) {
    writeInstruction(buffer_, count_, instruction);
    return count_++;
}

int CodeWriter::newLabel() {
    labelTargets_.push_back(-1);
    return static_cast<int>(labelTargets_.size()) - 1;
}

void CodeWriter::placeLabel(int label) { labelTargets_.at(static_cast<std::size_t>(label)) = count_; }

// Must run once, after the last placeLabel: a second pass would take resolved targets for label
// indices.
void CodeWriter::resolveJumps() {
    for (int i = 0; i < count_; ++i) {
        const Instruction ins = at(i);
        if (ins.code != kOpJumpIfNot && ins.code != kOpJump) continue;
        replace(i, Instruction::withTarget(ins.code, labelTargets_.at(static_cast<std::size_t>(ins.target()))));
    }
}

}  // namespace formula::compiler
