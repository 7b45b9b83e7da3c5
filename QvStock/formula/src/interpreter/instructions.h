// Instruction codes that only the interpreter gives a meaning of its own.
#pragma once

#include <cstdint>

namespace formula {

// DATACOUNT: pushes the bar count.
constexpr std::uint32_t kDataCountId = 41223;

// Marks the compiler leaves in the code (blocks, loops, declarations, overlay data):
// they do nothing when the code runs.
inline bool isNoOperation(std::uint32_t code) { return (code >= 784 && code <= 820) || code == 832 || code == 864; }

}  // namespace formula
