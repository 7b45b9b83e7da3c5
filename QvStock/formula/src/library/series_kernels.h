// The arithmetic of the results a built-in function may hand back for later: a linear
// recurrence (EMA, SMA) and an element-wise map (the operators, the one-value functions, MAX,
// MIN). Computed at once or later in blocks, a result runs through the same code here, so both
// give the same bits.
#pragma once

namespace formula {

// y[i] = (y[i-1]·keep + x[i]·weight) / divisor.
struct LinearRecurrence {
    double keep = 0;
    double weight = 0;
    double divisor = 1;

    double next(double previous, double x) const { return (previous * keep + x * weight) / divisor; }

    // y[start] = x[start], then the recurrence up to bar count - 1: the bits of one chain from
    // bar start, computed in stretches side by side where the series is long enough
    // (series_kernels.cpp).
    void run(const double* x, int start, int count, double* y) const;

    // y[i] = next(y[i - 1], x[i]) for the bars [from, to), y[from - 1] being previous; the last
    // value.
    double chain(const double* x, int from, int to, double previous, double* y) const {
        for (int i = from; i < to; ++i) {
            previous = next(previous, x[i]);
            y[i] = previous;
        }
        return previous;
    }
};

// y[i] = f(a[i], b[i]) for i in [0, count). An operand given without values (a null pointer)
// holds its constant at every bar; at least a is given with values or b is. A kernel of one
// operand ignores b. y may be a itself; the bars are independent of one another and run in
// SIMD lanes.
using MapKernel = void (*)(const double* a, double constantA, const double* b, double constantB, double* y,
                           int count);

// A window function over windows of `length` bars of x laid out from bar start on (a
// function of its own kind decides how): y[k] = its value at bar from + k, for the bars
// [from, to) within [start, count). It may read x anywhere in [0, count), so x is whole.
using WindowKernel = void (*)(const double* x, int start, int count, int length, int from, int to, double* y);

}  // namespace formula
