/*
 * Works out window times from the UTC day that holds the given second, with plain arithmetic and
 * no clock of its own.
 */
#include "request/refresh_schedule.h"

namespace qvdata {

namespace {

constexpr std::int64_t kDaySeconds = 24 * 60 * 60;
constexpr std::int64_t kWindowStart = 60 * 60;  // 01:00 UTC
constexpr std::int64_t kWindowEnd = 75 * 60;    // 01:15 UTC

std::int64_t dayStartOf(std::int64_t nowSeconds) {
    // The double remainder keeps times before 1970 right: for -1 it is 86399, so the day starts at
    // -86400.
    return nowSeconds - ((nowSeconds % kDaySeconds) + kDaySeconds) % kDaySeconds;
}

}  // namespace

std::int64_t RefreshSchedule::secondsUntilNextDay(std::int64_t nowSeconds) {
    return dayStartOf(nowSeconds) + kDaySeconds + kWindowStart - nowSeconds;
}

std::int64_t RefreshSchedule::secondsUntilWindow(std::int64_t nowSeconds) {
    const std::int64_t dayStart = dayStartOf(nowSeconds);
    const std::int64_t start = dayStart + kWindowStart;
    if (nowSeconds >= start && nowSeconds <= dayStart + kWindowEnd) return 0;
    return nowSeconds < start ? start - nowSeconds : start + kDaySeconds - nowSeconds;
}

}  // namespace qvdata
