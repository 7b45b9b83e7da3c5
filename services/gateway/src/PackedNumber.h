#pragma once

#include <cstdint>

namespace qvgateway {

// Packs a number into the gateway's 64-bit number form: a control byte in
// bits 16..23 (low nibble: scale index, high nibble: 1 for a negative value)
// and a non-negative mantissa in the remaining bits, so that the value is
// mantissa / divisor(scale index).
//
// `decimals` (0..9) is the precision asked for; it is lowered when the
// mantissa would not fit, and a value too large even without decimals is
// saturated. NaN and infinities pack as 0.
std::int64_t packNumber(double value, int decimals);

// Packs a whole number exactly (decimals 0).
std::int64_t packInteger(std::int64_t value);

// The divisor that `packNumber(value, decimals)` uses for the given decimals.
std::int64_t packDivisor(int decimals);

}  // namespace qvgateway
