/*
 * Converts between epoch seconds and local yyyymmdd dates or HHMM clock times through the C
 * library's time zone rules.
 */
#include "minute/data/local_time.h"

#include <ctime>

namespace minute {

int localDateOf(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    // localtime_r fills this local struct, so calls on different threads share no buffer; a failed
    // conversion gives date 0.
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int localToday() { return localDateOf(static_cast<std::int64_t>(std::time(nullptr))); }

std::int64_t toEpochSeconds(int date, int hhmm) {
    std::tm local{};
    local.tm_year = date / 10000 - 1900;
    local.tm_mon = (date % 10000) / 100 - 1;
    local.tm_mday = date % 100;
    local.tm_hour = hhmm / 100;
    local.tm_min = hhmm % 100;
    // -1 lets mktime work out whether daylight saving applies at that time.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

}  // namespace minute
