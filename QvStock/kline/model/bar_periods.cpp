#include "kline/model/bar_periods.h"

#include <ctime>

namespace kline {

namespace {

// The market's clock: Beijing time, UTC+8 all year round.
constexpr std::int64_t kBeijingOffset = 8 * 3600;
constexpr std::int64_t kSecondsPerDay = 24 * 3600;

// Days since 1970-01-01 in Beijing time, rounded down also before 1970.
std::int64_t beijingDay(std::int64_t time) {
    const std::int64_t local = time + kBeijingOffset;
    return local / kSecondsPerDay - (local % kSecondsPerDay < 0 ? 1 : 0);
}

// Weeks since the Monday before 1970-01-01 (a Thursday).
std::int64_t beijingWeek(std::int64_t time) {
    const std::int64_t shifted = beijingDay(time) + 3;
    return shifted / 7 - (shifted % 7 < 0 ? 1 : 0);
}

// Year * 12 + month in Beijing time.
std::int64_t beijingMonth(std::int64_t time) {
    const std::time_t local = static_cast<std::time_t>(time + kBeijingOffset);
    std::tm fields{};
    gmtime_r(&local, &fields);
    return static_cast<std::int64_t>(fields.tm_year) * 12 + fields.tm_mon;
}

}  // namespace

bool inSameCalendarBar(int period, std::int64_t a, std::int64_t b) {
    switch (period) {
        case kWeekPeriod:
            return beijingWeek(a) == beijingWeek(b);
        case kMonthPeriod:
            return beijingMonth(a) == beijingMonth(b);
        default:
            return false;
    }
}

}  // namespace kline
