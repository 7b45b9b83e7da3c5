// The missing-value marker of the intraday chart's series and ranges, and the test of a previous
// close that prices can be measured against in percent.
#pragma once

#include <cfloat>
#include <cmath>

namespace minute {

// A value that does not exist; also the unset upper bound of a range.
constexpr double kMissing = -DBL_MAX;
// The unset lower bound of a range.
constexpr double kUnsetLow = DBL_MAX;

// True for a previous close that percentages can be taken against: a positive finite price. A
// missing previous close (kMissing, before any static record) and 0 are not.
inline bool isUsableBase(double previousClose) { return std::isfinite(previousClose) && previousClose > 0; }

}  // namespace minute
