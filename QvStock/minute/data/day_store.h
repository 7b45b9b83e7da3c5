// The minute bars of a security by trading day, as they arrive, and the copy of the days on
// show that drawing reads. Not thread-safe: the minute model guards it with its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "QvData2/records.h"

namespace minute {

// Date yyyymmdd -> that day's bars in time order. A day may be known (from the trade calendar)
// before its bars arrive; it then has none.
using DayMap = std::map<int, std::vector<_KLINEDATA>>;

class DayStore {
public:
    // Files one reply's bars under the local date of its first bar. The day's stored bars from
    // the first received minute on are replaced (a push repeats the minutes that changed), so a
    // push that starts at a stored minute, or between two, keeps the day in time order; a push
    // of newer minutes is appended. count 0 does nothing.
    void store(const _KLINEDATA* bars, std::size_t count);
    // Adds a day without bars unless the date is known.
    void addDay(int date);
    void clear();

    const DayMap& days() const { return received; }

    // Makes shown the last `count` days held, copying only the bars that changed since the last
    // call (the usual push copies one bar). shown must be changed by nothing but this call.
    //
    // Minutes of a day stamped before its first trading period opens (openingClock, HHMM: the
    // call auction pushed before the market opens) join the day's first minute: while the day
    // holds nothing later, its latest pre-open minute is shown as the first minute, stamped with
    // the opening time; once a minute of the trading periods has come, that one is the day's first
    // minute and the pre-open ones are left out. Bars are never added together.
    void copyLatestDays(DayMap& shown, int count, int openingClock);

private:
    void markChanged(int date, std::size_t from);
    // Copies the day's bars from index `from` on (the bars before it are those copied last time).
    void copyDay(int date, const std::vector<_KLINEDATA>& bars, std::vector<_KLINEDATA>& shown, std::size_t from);
    // Seconds of the local clock time hhmm on the date (cached: the same dates come at every push).
    std::int64_t clockTime(int date, int hhmm);

    DayMap received;
    // Date -> the first bar index changed since the last copy.
    std::map<int, std::size_t> changedFrom;
    // The opening clock (HHMM) the shown days were copied with; -1 before the first copy.
    int opening = -1;
    std::map<std::int64_t, std::int64_t> clockTimes;
};

// The largest and smallest bar price over all days; false when the days hold no bar.
bool priceExtremes(const DayMap& days, double& high, double& low);

}  // namespace minute
