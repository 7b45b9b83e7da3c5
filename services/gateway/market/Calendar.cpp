#include "Calendar.h"

#include <algorithm>
#include <set>

namespace qvmarket {
namespace {

constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2035;

// Weekday closures for the Chinese public holidays (New Year, Spring
// Festival, Qingming, Labour Day, Dragon Boat, Mid-Autumn, National Day).
struct Closure {
    int from;
    int to;
};
constexpr Closure kClosures[] = {
    {20240101, 20240101}, {20240209, 20240216}, {20240404, 20240405}, {20240501, 20240503},
    {20240610, 20240610}, {20240916, 20240917}, {20241001, 20241007},
    {20250101, 20250101}, {20250128, 20250204}, {20250404, 20250404}, {20250501, 20250505},
    {20250602, 20250602}, {20251001, 20251008},
    {20260101, 20260102}, {20260216, 20260223}, {20260406, 20260406}, {20260501, 20260505},
    {20260619, 20260619}, {20260925, 20260925}, {20261001, 20261007},
    {20270101, 20270101}, {20270205, 20270212}, {20270405, 20270405}, {20270503, 20270505},
    {20270609, 20270609}, {20270915, 20270915}, {20271001, 20271007},
};

bool isClosure(int date) {
    for (const Closure& c : kClosures)
        if (date >= c.from && date <= c.to) return true;
    return false;
}

}  // namespace

long daysFromDate(int date) {
    // Civil-from-days inverse, proleptic Gregorian.
    int y = date / 10000;
    const int m = date / 100 % 100;
    const int d = date % 100;
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int dateFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp + (mp < 10 ? 3 : -9);
    const long y = yoe + era * 400 + (m <= 2);
    return static_cast<int>(y * 10000 + m * 100 + d);
}

int weekdayOf(int date) {
    const long days = daysFromDate(date);
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

TradingCalendar::TradingCalendar() {
    const long from = daysFromDate(kFirstYear * 10000 + 101);
    const long to = daysFromDate(kLastYear * 10000 + 1231);
    for (long d = from; d <= to; ++d) {
        const int date = dateFromDays(d);
        const int wd = weekdayOf(date);
        if (wd == 0 || wd == 6 || isClosure(date)) continue;
        days_.push_back(date);
    }
}

bool TradingCalendar::isTradingDay(int date) const {
    return std::binary_search(days_.begin(), days_.end(), date);
}

int TradingCalendar::indexOf(int date) const {
    auto it = std::upper_bound(days_.begin(), days_.end(), date);
    return static_cast<int>(it - days_.begin()) - 1;
}

int TradingCalendar::dateAt(int index) const {
    if (index < 0 || index >= size()) return 0;
    return days_[static_cast<size_t>(index)];
}

int TradingCalendar::previous(int date) const {
    auto it = std::lower_bound(days_.begin(), days_.end(), date);
    return it == days_.begin() ? 0 : *(it - 1);
}

std::vector<int> TradingCalendar::upTo(int endDate, int count) const {
    const int last = indexOf(endDate);
    const int first = std::max(0, last - count + 1);
    std::vector<int> out;
    for (int i = first; i <= last && count > 0; ++i) out.push_back(days_[static_cast<size_t>(i)]);
    return out;
}

Time minuteEnd(int date, int minute) {
    if (minute < 120) return chinaTime(date, 930) + 60 * (minute + 1);
    return chinaTime(date, 1300) + 60 * (minute - 119);
}

Time minuteStart(int date, int minute) {
    if (minute == 0) return chinaTime(date, 925);
    return minuteEnd(date, minute) - 60;
}

int minuteAt(int date, Time t) {
    if (t < chinaTime(date, 925)) return -1;
    if (t > chinaTime(date, 1500)) return kMinutesPerDay;
    const Time noon = chinaTime(date, 1130);
    if (t <= noon) {
        const Time open = chinaTime(date, 930);
        if (t <= open) return 0;
        return static_cast<int>((t - open - 1) / 60);
    }
    const Time afternoon = chinaTime(date, 1300);
    if (t <= afternoon) return 119;
    return 120 + static_cast<int>((t - afternoon - 1) / 60);
}

}  // namespace qvmarket
