// When the daily code-table refresh runs.
#pragma once

#include <cstdint>

namespace qvdata {

// When the daily code-table refresh runs: 01:00 to 01:15 UTC (09:00 to 09:15 China time).
struct RefreshSchedule {
    // 0 when now (seconds since 1970 UTC) lies in the window, both ends included, else the
    // seconds until the window's next start.
    static std::int64_t secondsUntilWindow(std::int64_t nowSeconds);
    // Seconds from now until the start of the next day's window, so that the time a refresh
    // takes never pushes the following one later.
    static std::int64_t secondsUntilNextDay(std::int64_t nowSeconds);
};

}  // namespace qvdata
