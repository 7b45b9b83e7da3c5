// The gateway's packed number: every numeric field of a reply is an int64 that
// carries a mantissa, a decimal scale and a sign flag.
//
// Layout of a non-negative value v:
//   bits 16..23  control byte c: low four bits the scale index s, high four bits the sign flag
//   the rest     mantissa m = ((v >> 24) << 16) | (v & 0xFFFF)
// The value is m / divisor(s), negated when the sign flag is 1 (any other flag is positive).
// Divisors for s = 0..10: 100, 10, 1, 1e3, 1e4, ..., 1e9, 1.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace qvdata {

namespace detail {
inline constexpr double kPackedDivisors[11] = {
    100.0, 10.0, 1.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1.0};
}  // namespace detail

// Decodes a packed number. A negative input or a scale index of 11..15 (no divisor
// defined, so not a number) gives a quiet NaN and leaves *divisor untouched;
// otherwise *divisor, when given, receives the divisor used.
inline double decodeValue(std::int64_t v, double* divisor = nullptr) {
    if (v < 0) return std::numeric_limits<double>::quiet_NaN();
    const auto bits = static_cast<std::uint64_t>(v);
    const unsigned control = static_cast<unsigned>(bits >> 16) & 0xFFu;
    const unsigned scale = control & 0x0Fu;
    if (scale > 10) return std::numeric_limits<double>::quiet_NaN();
    const auto mantissa = static_cast<std::int64_t>(((bits >> 24) << 16) | (bits & 0xFFFFu));
    const double d = detail::kPackedDivisors[scale];
    if (divisor) *divisor = d;
    const double value = static_cast<double>(mantissa) / d;
    return (control >> 4) == 1 ? -value : value;
}

// Integer record fields: the value cut toward zero; NaN or a value outside the
// target range gives 0. toInt64 fills most integer fields of bulk records, so it is inline.
inline std::int64_t toInt64(double value) {
    // 2^63 is exact in double; the range is [-2^63, 2^63).
    constexpr double kLimit = 9223372036854775808.0;
    if (!(value >= -kLimit && value < kLimit)) return 0;
    return static_cast<std::int64_t>(value);
}
std::int32_t toInt32(double value);

}  // namespace qvdata
