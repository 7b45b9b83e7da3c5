/*
 * Hands out one shared converter; its getInitials answers whatever text it is given with length 0,
 * count 1 and a buffer holding just a terminator.
 */
#include "HZ2PY.h"

namespace qvdata {

HZ2PY& HZ2PY::instance() {
    static HZ2PY converter;
    return converter;
}

HZ2PY::Initials HZ2PY::lookup(char16_t unit) const {
    Initials result;
    result.character = unit;
    return result;
}

std::unique_ptr<char[]> HZ2PY::getInitials(const char16_t* text, int& length, int& count) const {
    length = 0;
    count = 1;
    auto buffer = std::make_unique<char[]>(1);
    buffer[0] = 0;
    return buffer;
}

}  // namespace qvdata
