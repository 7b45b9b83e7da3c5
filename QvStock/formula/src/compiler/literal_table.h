// The distinct text literals of one formula, numbered in order of first appearance, and
// the literal text that the formula keeps: every literal followed by the byte 0xFF.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace formula::compiler {

class LiteralTable {
public:
    // Most distinct literals of a formula: the index is a 16-bit operand.
    static constexpr int kMaxLiterals = 65535;

    // The index of the literal, appended when new; -1 when a new one would exceed
    // kMaxLiterals.
    int add(std::string_view literal);
    int count() const { return static_cast<int>(indexes_.size()); }
    const std::string& joined() const { return joined_; }

private:
    std::unordered_map<std::string, int> indexes_;
    std::string joined_;
};

}  // namespace formula::compiler
