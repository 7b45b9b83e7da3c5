// MA(X,N) with a constant N over a whole series, and the same mean at one bar computed the same
// way, so that a series brought up to date bar by bar holds the bits of a whole run.
#pragma once

#include "window_tracking.h"

#include <algorithm>
#include <cmath>

namespace formula::library {

inline double freshSum(const double* x, int from, int to) {
    double sum = 0;
    for (int j = from; j <= to; ++j) sum += x[j];
    return sum;
}

// The sum of the window of n bars ending at bar i from the sum of the window ending at the bar
// before: the leaving value taken off, the entering one added; summed afresh when a leaving
// value larger than what remains would leave its rounding behind.
inline double movedSum(const double* x, int n, int i, double sum) {
    const double out = x[i - n];
    sum -= out;
    sum += x[i];
    return std::fabs(out) > std::fabs(sum) ? freshSum(x, i - n + 1, i) : sum;
}

// Mean over the last n bars of x (valid from s) into y up to bar c - 1; the first valid bar, or
// -1. The window sum moves bar by bar and is summed afresh every n bars, so no rounding outlives
// two windows; a window of n equal values gives exactly that value.
inline int movingAverage(const double* x, int s, int c, int n, double* y) {
    if (n < 1 || n > c - s) return -1;
    const int first = s + n - 1;
    const double divisor = n;
    double sum = freshSum(x, first - n + 1, first);
    for (int block = first; block < c; block += n) {
        const int end = std::min(c, block + n);
        // Every window ending in the block holds its first bar and the bar before or after
        // it: only a block whose first bar equals one of them can hold a window of one value.
        const bool mayBeFlat = n == 1 || x[block] == x[block - 1] || (block + 1 < end && x[block] == x[block + 1]);
        if (mayBeFlat || end == c) {
            EqualRun run;
            for (int i = std::max(s, block - n + 1); i < block; ++i) run.advance(x, i);
            for (int i = block; i < end; ++i) {
                if (i > block) sum = movedSum(x, n, i, sum);
                y[i] = run.advance(x, i) >= n ? x[i] : sum / divisor;
            }
            if (end < c) sum = freshSum(x, block + 1, block + n);
            continue;
        }
        // The next block's fresh sum, x[block + 1] to x[block + n] in that order, is taken on
        // the way: a chain of additions beside the moving sum instead of after it.
        double next = 0;
        next += x[block + 1];
        y[block] = sum / divisor;
        for (int i = block + 1; i < end; ++i) {
            next += x[i + 1];
            sum = movedSum(x, n, i, sum);
            y[i] = sum / divisor;
        }
        sum = next;
    }
    return first;
}

// movingAverage's value at bar i (at least s + n - 1): the sum from the fresh one at the start
// of i's block, moved bar by bar to i as the whole run moves it. At most n steps.
inline double movingAverageAt(const double* x, int s, int n, int i) {
    const int first = s + n - 1;
    const int block = first + (i - first) / n * n;
    bool equal = i - n + 1 >= s;
    for (int j = i - n + 2; equal && j <= i; ++j) equal = x[j] == x[j - 1];
    if (equal) return x[i];
    double sum = freshSum(x, block - n + 1, block);
    for (int j = block + 1; j <= i; ++j) sum = movedSum(x, n, j, sum);
    return sum / static_cast<double>(n);
}

}  // namespace formula::library
