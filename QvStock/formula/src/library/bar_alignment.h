// Matching the bars of another security (the market index, a referenced security) to the
// bars of a run: every run bar gets one partner bar, the one of the same period or, when the
// other security has none there, its next bar.
#pragma once

#include "QvData2/records.h"
#include "formula/bar_set.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace formula {

// Orders two bar times (seconds since 1970) for a period code: 0 when both fall in the same
// period (minute for 0, five-minute slot for 1 to 4, day for 6, week for 7, month for 8, year
// for 10; other codes only for equal times), else -1 when t1 is earlier and 1 when it is
// later. Times within the first day of 1970 sort before all others. Days, months and years
// are those of the local calendar.
int comparePeriodTimes(std::int64_t t1, std::int64_t t2, int period);

// For each run bar, the index in other of its partner: walking both lists from the oldest
// bar, a run bar before the current other bar takes that other bar, a run bar in the same
// period takes it and both move on, a run bar after it skips the other bar. Run bars left
// when other is used up take its last bar. The result has one index per run bar; it is
// empty when other has no bars.
std::vector<int> alignBars(BarTimes runBars, BarTimes other, int period);

}  // namespace formula
