// Writes instructions into a formula's code buffer and keeps the jump labels: a jump is
// written with a label index as its target and gets the label's instruction index when
// the code is finished.
#pragma once

#include "code.h"

#include <cstdint>
#include <vector>

namespace formula::compiler {

class CodeWriter {
public:
    // Instructions the buffer holds (kCodeBufferBytes / 8).
    static constexpr int kCapacity = 256000;

    // buffer: a code buffer of kCapacity instructions, which the writer fills from the start.
    explicit CodeWriter(std::uint8_t* buffer) : buffer_(buffer) {}

    int count() const { return count_; }
    bool full() const { return count_ >= kCapacity; }
    // Appends the instruction (the buffer must not be full); returns its index.
    int emit(const Instruction& instruction);
    Instruction at(int index) const { return readInstruction(buffer_, index); }
    void replace(int index, const Instruction& instruction) { writeInstruction(buffer_, index, instruction); }

    // A new label whose target is not set yet.
    int newLabel();
    // Sets the label's target to the next instruction.
    void placeLabel(int label);
    // Replaces the label index of every jump (768, 769) by the label's target.
    void resolveJumps();

private:
    std::uint8_t* buffer_;
    int count_ = 0;
    std::vector<int> labelTargets_;
};

}  // namespace formula::compiler
