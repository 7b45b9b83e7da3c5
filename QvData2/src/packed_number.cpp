#include "packed_number.h"

namespace qvdata {

std::int64_t toInt64(double value) {
    // 2^63 is exact in double; the range is [-2^63, 2^63).
    constexpr double kLimit = 9223372036854775808.0;
    if (!(value >= -kLimit && value < kLimit)) return 0;
    return static_cast<std::int64_t>(value);
}

std::int32_t toInt32(double value) {
    // Cutting toward zero keeps everything strictly between -2^31 - 1 and 2^31.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
    return static_cast<std::int32_t>(value);
}

}  // namespace qvdata
