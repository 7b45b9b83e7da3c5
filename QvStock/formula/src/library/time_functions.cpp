// Dates and times: the calendar fields of each bar in local time, day numbers and seconds of
// the day, the present date and time, and the conversions between the date form
// (year - 1900)·10000 + month·100 + day, the time form hour·10000 + minute·100 + second,
// day numbers and seconds.
#include "function_ids.h"
#include "library_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace formula::library {
namespace {

// Day numbers and seconds of the day are counted in China time.
constexpr std::int64_t kDayNumberOffset = 28800;
constexpr std::int64_t kSecondsPerDay = 86400;

bool localCalendar(std::int64_t seconds, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

double dateForm(const std::tm& t) { return t.tm_year * 10000.0 + (t.tm_mon + 1) * 100.0 + t.tm_mday; }
double timeForm(const std::tm& t) { return t.tm_hour * 10000.0 + t.tm_min * 100.0 + t.tm_sec; }

// Local midnight of a date form, through the C library's normalisation of the fields.
std::int64_t timeOfDate(std::int64_t date) {
    std::tm t{};
    t.tm_year = static_cast<int>(std::clamp<std::int64_t>(date / 10000, -100000, 100000));
    t.tm_mon = static_cast<int>((date / 100) % 100) - 1;
    t.tm_mday = static_cast<int>(date % 100);
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// ---- Calendar fields of the bars ----------------------------------------------------------

double dayOf(const std::tm& t) { return t.tm_mday; }
double weekdayOf(const std::tm& t) { return t.tm_wday; }
double monthOf(const std::tm& t) { return t.tm_mon + 1; }
double yearOf(const std::tm& t) { return t.tm_year + 1900.0; }
double hourOf(const std::tm& t) { return t.tm_hour; }
double minuteOf(const std::tm& t) { return t.tm_min; }

// A field of each bar's local time, valid from bar 0; a time that does not convert gives 0.
// Intraday fields are 0 at every bar of a period of a day or longer.
template <double (*Field)(const std::tm&), bool kIntraday>
void calendarField(FunctionCall& fc) {
    const SeriesCall call(fc);
    const BarTimes times = fc.data().barSet->times();
    const int c = std::min(call.bars(), static_cast<int>(times.size()));
    if (c == 0) return returnNoValue(fc);
    double* y = call.out();
    if (kIntraday && fc.period() >= kDayPeriod) {
        std::fill(y, y + c, 0.0);
        return call.finish(0);
    }
    for (int i = 0; i < c; ++i) {
        std::tm t;
        y[i] = localCalendar(times[i], t) ? Field(t) : 0;
    }
    call.finish(0);
}

template <bool kDayNumber>
void dayCount(FunctionCall& fc) {
    const SeriesCall call(fc);
    const BarTimes times = fc.data().barSet->times();
    const int c = std::min(call.bars(), static_cast<int>(times.size()));
    if (c == 0) return returnNoValue(fc);
    for (int i = 0; i < c; ++i) {
        const std::int64_t t = times[i] + kDayNumberOffset;
        call.out()[i] = static_cast<double>(kDayNumber ? t / kSecondsPerDay : t % kSecondsPerDay);
    }
    call.finish(0);
}

template <double (*Form)(const std::tm&)>
void now(FunctionCall& fc) {
    std::tm t;
    fc.returnValue(localCalendar(std::time(nullptr), t) ? Form(t) : 0);
}

// ---- DATEDIFF -----------------------------------------------------------------------------

// Days from date a to date b; each date is first nudged up by the given amount and truncated.
double daysBetween(double a, double b, double nudge) {
    const auto from = timeOfDate(truncToInt64(a + nudge));
    const auto to = timeOfDate(truncToInt64(b + nudge));
    return static_cast<double>(to - from) / kSecondsPerDay;
}

void dateDiff(FunctionCall& fc) {
    if (fc.allConstant()) return fc.returnValue(daysBetween(fc.constant(0), fc.constant(1), 0.2));
    const SeriesCall call(fc);
    const ArgView a = call.arg(0), b = call.arg(1);
    if (!a.valid() || !b.valid()) return returnNoValue(fc);
    const int s = std::max(a.first(), b.first());
    for (int i = s; i < call.bars(); ++i) call.out()[i] = daysBetween(a[i], b[i], 0.1);
    call.finish(s);
}

// ---- Conversions: the series forms nudge by 0.3 and truncate, the constant forms round ----

std::int64_t nudged(double x) { return truncToInt64(x + 0.3); }
std::int64_t rounded(double x) { return truncToInt64(std::round(x)); }

// The date of a time, never earlier than that of day 1.
double dateOfSeconds(std::int64_t seconds) {
    std::tm t;
    return localCalendar(std::max(seconds, kSecondsPerDay), t) ? dateForm(t) : 0;
}
double dayToDateSeries(double x) { return dateOfSeconds(truncToInt64((x + 0.3) * kSecondsPerDay)); }
double dayToDateConstant(double x) { return dateOfSeconds(truncToInt64(std::round(x) * kSecondsPerDay)); }

template <std::int64_t (*Whole)(double)>
double dateToDay(double x) {
    return static_cast<double>((timeOfDate(Whole(x)) + kDayNumberOffset) / kSecondsPerDay);
}

template <std::int64_t (*Whole)(double)>
double secondsToTime(double x) {
    const std::int64_t s = Whole(x);
    return static_cast<double>(s / 3600) * 10000 + static_cast<double>((s / 60) % 60 * 100 + s % 60);
}

template <std::int64_t (*Whole)(double)>
double timeToSeconds(double x) {
    const std::int64_t t = Whole(x);
    return static_cast<double>(t / 10000 * 3600 + (t / 100) % 100 * 60 + t % 100);
}

// OPENMINUTES has no trading calendar to count with: 0.
double zero(double) { return 0; }

}  // namespace

void registerTimeFunctions(FunctionRegistry& registry) {
    registry.add(kDay, calendarField<dayOf, false>);
    registry.add(kWeekday, calendarField<weekdayOf, false>);
    registry.add(kMonth, calendarField<monthOf, false>);
    registry.add(kYear, calendarField<yearOf, false>);
    registry.add(kDate, calendarField<dateForm, false>);
    registry.add(kHour, calendarField<hourOf, true>);
    registry.add(kMinute, calendarField<minuteOf, true>);
    registry.add(kTime, calendarField<timeForm, true>);
    registry.add(kDays1970, dayCount<true>);
    registry.add(kTime0, dayCount<false>);
    registry.add(kCurrentDate, now<dateForm>);
    registry.add(kCurrentTime, now<timeForm>);
    registry.add(kDateDiff, dateDiff);
    registry.add(kD1970ToDate, elementWise<dayToDateSeries, dayToDateConstant>);
    registry.add(kDateToD1970, elementWise<dateToDay<nudged>, dateToDay<rounded>>);
    registry.add(kT0ToTime, elementWise<secondsToTime<nudged>, secondsToTime<rounded>>);
    registry.add(kTimeToT0, elementWise<timeToSeconds<nudged>, timeToSeconds<rounded>>);
    registry.add(kOpenMinutes, elementWise<zero>);
}

}  // namespace formula::library
