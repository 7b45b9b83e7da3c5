/*
 * Does arithmetic on clock times packed as hours * 100 + minutes, so hours and minutes are split
 * before adding or subtracting.
 */
#include "minute/axes/trading_period_table.h"

#include <cstdlib>

namespace {

// The hour on the cycle 1 to 24.
int cycleHour(int hour) {
    const int h = hour % 24;
    return h == 0 ? 24 : h;
}

}  // namespace

int TradingPeriodTable::minutesBetween(int start, int end) {
    start = std::abs(start);
    end = std::abs(end);
    if (start == end) return 0;
    if (start < end && start / 100 == end / 100) return end % 100 - start % 100;
    int hours = (cycleHour(end / 100) - cycleHour(start / 100) + 24) % 24;
    // From 10:30 to 10:15 the hours differ by 0, which means a full turn: 1440 - 30 + 15 = 1425.
    if (hours == 0) hours = 24;
    return 60 * hours - start % 100 + end % 100;
}

int TradingPeriodTable::addMinutes(int hhmm, int m) {
    int minutes = hhmm % 100 + m % 60;
    const int hours = hhmm / 100 + m / 60;
    if (minutes < 60) return hours * 100 + minutes;
    minutes -= 60;
    // 23:50 plus 20 minutes carries to 00:10.
    return hours > 22 ? minutes : (hours + 1) * 100 + minutes;
}

int TradingPeriodTable::totalMinutes() const {
    int total = 0;
    for (const auto& [start, end] : periods) total += minutesBetween(start, end);
    return total;
}
