#include "response/packed_number.h"

namespace qvdata {

std::int32_t toInt32(double value) {
    // Cutting toward zero keeps everything strictly between -2^31 - 1 and 2^31.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
    return static_cast<std::int32_t>(value);
}

}  // namespace qvdata
