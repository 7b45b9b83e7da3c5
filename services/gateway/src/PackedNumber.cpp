#include "PackedNumber.h"

#include <algorithm>
#include <cmath>

namespace qvgateway {
namespace {

// The mantissa spans bits 0..15 and 24..62 of the packed number: 55 bits.
constexpr std::int64_t kMaxMantissa = (std::int64_t{1} << 55) - 1;

// Scale index per number of decimals: 0 decimals use index 2, 1 uses 1,
// 2 uses 0, and 3..9 use the index equal to the decimals.
int scaleIndex(int decimals) {
    switch (decimals) {
    case 0: return 2;
    case 1: return 1;
    case 2: return 0;
    default: return decimals;
    }
}

std::int64_t assemble(std::uint64_t mantissa, int scale, bool negative) {
    const std::uint64_t control = static_cast<std::uint64_t>(scale) | (negative ? 0x10u : 0u);
    const std::uint64_t packed =
        ((mantissa >> 16) << 24) | (control << 16) | (mantissa & 0xFFFFu);
    return static_cast<std::int64_t>(packed);
}

}  // namespace

std::int64_t packDivisor(int decimals) {
    std::int64_t d = 1;
    for (int i = 0; i < std::clamp(decimals, 0, 9); ++i) d *= 10;
    return d;
}

std::int64_t packNumber(double value, int decimals) {
    if (!std::isfinite(value)) return assemble(0, scaleIndex(0), false);
    decimals = std::clamp(decimals, 0, 9);
    const double magnitude = std::fabs(value);
    double scaled = std::round(magnitude * static_cast<double>(packDivisor(decimals)));
    while (decimals > 0 && scaled > static_cast<double>(kMaxMantissa)) {
        --decimals;
        scaled = std::round(magnitude * static_cast<double>(packDivisor(decimals)));
    }
    const std::int64_t mantissa =
        scaled > static_cast<double>(kMaxMantissa) ? kMaxMantissa : static_cast<std::int64_t>(scaled);
    return assemble(static_cast<std::uint64_t>(mantissa), scaleIndex(decimals),
                    value < 0 && mantissa != 0);
}

std::int64_t packInteger(std::int64_t value) {
    const bool negative = value < 0;
    // Negating INT64_MIN would overflow; it saturates like any other too-large value.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    const std::uint64_t mantissa =
        std::min<std::uint64_t>(magnitude, static_cast<std::uint64_t>(kMaxMantissa));
    return assemble(mantissa, scaleIndex(0), negative && mantissa != 0);
}

}  // namespace qvgateway
