// Trading calendar of the Shanghai and Shenzhen exchanges and the layout of a
// trading day: 240 one-minute bars, 09:31-11:30 and 13:01-15:00, each stamped
// with its end. The first bar also holds the 09:25 opening auction.
#pragma once

#include <vector>

#include "Market.h"

namespace qvmarket {

constexpr int kMinutesPerDay = 240;

// Days since 1970-01-01 of a yyyymmdd date, and back.
long daysFromDate(int date);
int dateFromDays(long days);
int weekdayOf(int date);  // 0 Sunday .. 6 Saturday

class TradingCalendar {
public:
    TradingCalendar();

    bool isTradingDay(int date) const;
    // Position of a trading day in the calendar; for another date the position
    // of the last trading day before it.
    int indexOf(int date) const;
    int dateAt(int index) const;
    int size() const { return static_cast<int>(days_.size()); }
    int first() const { return days_.front(); }
    int last() const { return days_.back(); }
    // The trading day strictly before `date` (0 if none).
    int previous(int date) const;
    std::vector<int> upTo(int endDate, int count) const;

private:
    std::vector<int> days_;
};

// End time of minute bar `minute` (0..239) of `date`.
Time minuteEnd(int date, int minute);
// Start of the window whose trades make up `minute`: 09:25 for the first bar.
Time minuteStart(int date, int minute);
// Index of the minute bar whose window holds `t` on `date`: -1 before 09:25,
// 240 after 15:00; during the lunch break the last morning bar.
int minuteAt(int date, Time t);

}  // namespace qvmarket
