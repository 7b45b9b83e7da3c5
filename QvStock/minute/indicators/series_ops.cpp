/*
 * Implements the element-wise, windowed and recursive operations that the minute indicators chain
 * together. The operations skip the leading missing values through firstValid and write into a
 * fresh series prefilled with kMissing, so positions not reached stay missing. Two private
 * templates, pairwise and recurrence, hold the loops that several operations share.
 */
#include "minute/indicators/series_ops.h"

#include "minute/price_base.h"

#include <algorithm>
#include <cmath>

namespace minute::series {
namespace {

bool valid(double v) { return v != kMissing; }

Series missing(std::size_t n) { return Series(n, kMissing); }

// result[i] = f(a[i], b[i]) from the later first valid index on, within both inputs.
template <class F>
Series pairwise(const Series& a, const Series& b, F f) {
    if (a.empty()) return a;
    Series result = missing(a.size());
    const std::size_t end = std::min(a.size(), b.size());
    // An input without a valid value has its length as start index, which is not below end, so the
    // loop does not run.
    for (std::size_t i = std::max(firstValid(a), firstValid(b)); i < end; ++i) result[i] = f(a[i], b[i]);
    return result;
}

// result[f] = x[f], result[i] = step(result[i - 1], x[i]) after the first valid index f.
template <class Step>
Series recurrence(const Series& x, Step step) {
    if (x.empty()) return x;
    Series result = missing(x.size());
    const std::size_t f = firstValid(x);
    // An all-missing series must stop here, because x[f] would read past the end.
    if (f == x.size()) return result;
    double previous = x[f];
    result[f] = previous;
    for (std::size_t i = f + 1; i < x.size(); ++i) {
        previous = step(previous, x[i]);
        result[i] = previous;
    }
    return result;
}

}  // namespace

std::size_t firstValid(const Series& x) {
    const auto it = std::find_if(x.begin(), x.end(), valid);
    return static_cast<std::size_t>(it - x.begin());
}

Series shift(const Series& x, int k) {
    if (x.empty()) return x;
    Series result = missing(x.size());
    if (k < 0 || static_cast<std::size_t>(k) >= x.size()) return result;
    // Since k is below the length, end() - k stays in range: {3, 5, 9} with k = 1 gives {missing,
    // 3, 5}.
    std::copy(x.begin(), x.end() - k, result.begin() + k);
    return result;
}

Series subtract(const Series& a, const Series& b) {
    return pairwise(a, b, [](double l, double r) { return l - r; });
}

// pairwise checks only where the inputs begin, so the lambda itself has to catch zero or missing
// divisors further on.
Series divide(const Series& a, const Series& b) {
    return pairwise(a, b, [](double l, double r) { return !valid(r) || r == 0 ? kMissing : l / r; });
}

Series scale(const Series& x, double c) {
    if (x.empty()) return x;
    Series result = missing(x.size());
    for (std::size_t i = firstValid(x); i < x.size(); ++i) result[i] = x[i] * c;
    return result;
}

// Missing values must be passed over: kMissing is a huge negative number, and its absolute value
// would count as valid.
Series absolute(const Series& x) {
    Series result(x);
    for (double& v : result)
        if (valid(v)) v = std::fabs(v);
    return result;
}

// Without the validity test a missing value would be raised to c and look like a real one.
Series atLeast(const Series& x, int c) {
    const double floor = c;
    Series result(x);
    for (double& v : result)
        if (valid(v)) v = std::max(v, floor);
    return result;
}

Series movingAverage(const Series& x, int n) {
    if (x.empty()) return x;
    Series result = missing(x.size());
    const std::size_t s = firstValid(x);
    // This also catches a series without valid values, where the remaining length is 0 and n is at
    // least 1.
    if (n < 1 || static_cast<std::size_t>(n) > x.size() - s) return result;
    const std::size_t first = s + static_cast<std::size_t>(n) - 1;
    const double divisor = n;
    double sum = 0;
    // Preloads n - 1 values, so that the loop below completes the window. With s = 1 and n = 3 it
    // adds x[1] and x[2]; at i = 3 x[3] joins, the mean is written and x[1] leaves.
    for (std::size_t i = s; i < first; ++i) sum += x[i];
    for (std::size_t i = first; i < x.size(); ++i) {
        sum += x[i];
        result[i] = sum / divisor;
        sum -= x[i + 1 - static_cast<std::size_t>(n)];
    }
    return result;
}

Series addConstant(const Series& x, double c) {
    Series result(x.size(), kMissing);
    if (!valid(c)) return result;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (valid(x[i])) result[i] = x[i] + c;
    return result;
}

double stdDev(const Series& x) {
    if (x.empty() || std::find_if_not(x.begin(), x.end(), valid) != x.end()) return kMissing;
    const double n = static_cast<double>(x.size());
    double sum = 0;
    for (double v : x) sum += v;
    const double mean = sum / n;
    double squares = 0;
    for (double v : x) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / n);
}

// The weights m and n - m add up to n. With n = 6 and m = 1, a previous 2 and a new 8 give (2 * 5
// + 8) / 6 = 3.
Series smoothAverage(const Series& x, int n, int m) {
    const double keep = n - m;
    const double weight = m;
    const double divisor = n;
    return recurrence(x, [=](double previous, double v) { return (previous * keep + v * weight) / divisor; });
}

}  // namespace minute::series
