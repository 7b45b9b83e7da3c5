// The wall clock as the data module reads it: time since 1970 UTC. Intervals are measured
// with std::chrono::steady_clock instead.
#pragma once

#include <chrono>
#include <cstdint>

namespace qvdata {

inline std::int64_t secondsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

inline std::int64_t millisecondsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace qvdata
