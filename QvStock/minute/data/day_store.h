// The minute bars of a security by trading day, as they arrive, and the copy of the days on
// show that drawing reads. Not thread-safe: the minute model guards it with its lock.
#pragma once

#include <cstddef>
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
    void copyLatestDays(DayMap& shown, int count);

private:
    void markChanged(int date, std::size_t from);

    DayMap received;
    // Date -> the first bar index changed since the last copy.
    std::map<int, std::size_t> changedFrom;
};

// The largest and smallest bar price over all days; false when the days hold no bar.
bool priceExtremes(const DayMap& days, double& high, double& low);

}  // namespace minute
