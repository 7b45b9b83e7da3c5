// Dates and clock times of the intraday chart in the machine's local time: dates are yyyymmdd
// integers, trading clock times HHMM integers, times 64-bit seconds since 1970 (as in the data
// module's bar records).
#pragma once

#include <cstdint>

namespace minute {

// The local date of a time.
int localDateOf(std::int64_t seconds);
// Today's local date.
int localToday();
// The local date and clock time as seconds since 1970. Out-of-range fields carry over (hour 24
// of a date is 00:00 of the next day).
std::int64_t toEpochSeconds(int date, int hhmm);

}  // namespace minute
