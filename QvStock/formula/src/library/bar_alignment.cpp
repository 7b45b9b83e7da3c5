/*
 * Pairs two bar lists in one forward pass, so both must run from oldest to newest. The pass steps
 * on the sign of comparePeriodTimes, which settles equal and first-day times itself, then tests
 * for a shared period and otherwise falls back on plain time order.
 */
#include "library/bar_alignment.h"

#include "formula/formula_data.h"

#include <ctime>

namespace formula {
namespace {

constexpr std::int64_t kFirstDay = 86400;
constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kFiveMinutes = 300;
constexpr std::int64_t kWeek = 604800;
// Weeks are counted from Sunday 4 January 1970, 00:00 UTC, three days after the epoch.
constexpr std::int64_t kFirstSunday = 259200;

constexpr int kMinutePeriod = 0;
constexpr int kLastFiveMinuteSlotPeriod = 4;
constexpr int kWeekPeriod = 7;
constexpr int kMonthPeriod = 8;
constexpr int kYearPeriod = 10;

int order(std::int64_t t1, std::int64_t t2) { return t1 < t2 ? -1 : 1; }

bool localFields(std::int64_t t, std::tm& out) {
    const std::time_t time = static_cast<std::time_t>(t);
    return localtime_r(&time, &out) != nullptr;
}

bool samePeriod(std::int64_t t1, std::int64_t t2, int period, const std::tm& f1, const std::tm& f2) {
    if (period == kMinutePeriod) return t1 / kMinute == t2 / kMinute;
    // A slot includes its end and not its start: 86401 to 86700 all give 288, while 86701 gives
    // 289.
    if (period <= kLastFiveMinuteSlotPeriod) return (t1 - 1) / kFiveMinutes == (t2 - 1) / kFiveMinutes;
    switch (period) {
        case kDayPeriod: return f1.tm_year == f2.tm_year && f1.tm_yday == f2.tm_yday;
        case kWeekPeriod: return (t1 - kFirstSunday) / kWeek == (t2 - kFirstSunday) / kWeek;
        case kMonthPeriod: return f1.tm_year == f2.tm_year && f1.tm_mon == f2.tm_mon;
        case kYearPeriod: return f1.tm_year == f2.tm_year;
        default: return false;
    }
}

}  // namespace

int comparePeriodTimes(std::int64_t t1, std::int64_t t2, int period) {
    if (t1 == t2) return 0;
    if (t1 <= kFirstDay) return -1;
    if (t2 <= kFirstDay) return 1;
    std::tm f1{}, f2{};
    // Shorter periods leave the calendar fields zero, as samePeriod does not read them there. If a
    // conversion fails, plain time order decides.
    if (period >= kDayPeriod && !(localFields(t1, f1) && localFields(t2, f2))) return order(t1, t2);
    // Without the lower bound a negative code would pass as a five-minute one.
    if (period >= 0 && samePeriod(t1, t2, period, f1, f2)) return 0;
    return order(t1, t2);
}

std::vector<int> alignBars(BarTimes runBars, BarTimes other, int period) {
    std::vector<int> partners;
    if (other.empty()) return partners;
    partners.reserve(runBars.size());
    const int otherCount = static_cast<int>(other.size());
    std::size_t run = 0;
    int next = 0;
    while (run < runBars.size() && next < otherCount) {
        const int c = comparePeriodTimes(runBars[run], other[static_cast<std::size_t>(next)], period);
        if (c <= 0) {
            partners.push_back(next);
            ++run;
            // A matched bar is used up, so a second run bar in that period is compared with the
            // following one.
            if (c == 0) ++next;
        } else {
            ++next;
        }
    }
    // Daily run bars 2, 3, 5 against 1, 3, 4 give 1, 1 in the loop, and this adds 2.
    partners.resize(runBars.size(), otherCount - 1);
    return partners;
}

}  // namespace formula
