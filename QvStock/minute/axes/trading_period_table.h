// The trading periods of one day as HHMM pairs (09:30-11:30, 13:00-15:00) and the minute
// arithmetic of the trading clock. Hours count on the cycle 1 to 24, 24 being midnight; hour 0
// counts as 24, so a night period 21:00-02:30 lasts 330 minutes.
#pragma once

#include <utility>
#include <vector>

struct TradingPeriodTable {
    std::vector<std::pair<int, int>> periods;

    // Minutes from start forward to end (a whole day when both lie in the same hour with end
    // earlier); 0 when they are equal.
    static int minutesBetween(int start, int end);
    // The clock time m minutes after hhmm. Minutes that carry into the next hour after hour 22
    // fold it back to 00; otherwise the hour counts on past 24 (21:00 + 195 minutes is 24:15).
    static int addMinutes(int hhmm, int m);
    // The sum of minutesBetween over the periods.
    int totalMinutes() const;
};
