// Operations on series of doubles for the built-in minute indicators. A series holds one value
// per minute bar; kMissing (price_base.h) marks a value that does not exist. Every operation
// returns a new series of its (first) input's length and never reads or writes outside its
// inputs: an input without any valid value, or a window length below 1, gives missing values.
#pragma once

#include <cstddef>
#include <vector>

namespace minute::series {

using Series = std::vector<double>;

// Index of the first valid value; the length when there is none.
std::size_t firstValid(const Series& x);

// result[i + k] = x[i]; the first k values, and all of them for k < 0 or k >= length, missing.
Series shift(const Series& x, int k);
// a[i] - b[i] and a[i] / b[i] from the later of the two first valid indexes on; a division by a
// missing value or by 0 is missing.
Series subtract(const Series& a, const Series& b);
Series divide(const Series& a, const Series& b);
// x[i] * c from x's first valid index on.
Series scale(const Series& x, double c);
// |x[i]|, and max(x[i], c), where x[i] is valid.
Series absolute(const Series& x);
Series atLeast(const Series& x, int c);
// Mean of the n values ending at i, from the first valid index + n - 1 on, kept as a running sum.
Series movingAverage(const Series& x, int n);
// x[i] + c at every index; missing where x[i] or c is missing.
Series addConstant(const Series& x, double c);
// The population standard deviation of the whole series (no window); missing for an empty series
// or one holding a missing value.
double stdDev(const Series& x);
// From the first valid value f: result[f] = x[f], then (m x[i] + (n - m) result[i-1]) / n.
Series smoothAverage(const Series& x, int n, int m);

}  // namespace minute::series
