// Which bars of a long period are one bar although their stamps differ. A week or month bar is
// stamped at the close of its latest trading day so far, so the bar of the week or month under
// way comes again under a later stamp when a new trading day begins.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>

namespace kline {

constexpr int kWeekPeriod = 7;
constexpr int kMonthPeriod = 8;

// Whether bar times a and b (seconds since 1970) lie in the same bar of this period index:
// the same calendar week, Monday to Sunday, for the week, the same calendar month for the
// month, both in Beijing time whatever the computer's time zone. False for every other period
// (their bars are one bar only under one stamp).
bool inSameCalendarBar(int period, std::int64_t a, std::int64_t b);

}  // namespace kline
