// Incremental state of windows whose right end moves one bar at a time while the left end
// moves freely (windows of a variable length). Each step costs the bars that enter or leave.
#pragma once

#include <functional>

namespace formula::library {

// Sum of term(x[j]) over a window [a, i].
template <class Term>
class SlidingSum {
public:
    SlidingSum(const double* x, Term term) : x_(x), term_(term) {}

    // The sum over [a, i]; i never decreases from call to call, a <= i.
    double over(int a, int i) {
        if (lo_ < 0 || a > i_ || a - lo_ > i - a + 1) {
            // A fresh window, or one that has lost more bars than it keeps: summing anew costs
            // no more than removing, and sheds the rounding of the removed terms.
            sum_ = 0;
            for (int j = a; j <= i; ++j) sum_ += term_(x_[j]);
            lo_ = a;
            i_ = i;
            return sum_;
        }
        for (int j = i_ + 1; j <= i; ++j) sum_ += term_(x_[j]);
        for (; lo_ < a; ++lo_) sum_ -= term_(x_[lo_]);
        while (lo_ > a) sum_ += term_(x_[--lo_]);
        i_ = i;
        return sum_;
    }

private:
    const double* x_;
    Term term_;
    double sum_ = 0;
    int lo_ = -1;
    int i_ = -1;
};

// Position of the extreme of x over a window [a, i]; Better is a strict order (std::greater
// for the maximum, std::less for the minimum). Among equal extremes the oldest bar wins.
template <class Better>
class WindowExtreme {
public:
    explicit WindowExtreme(const double* x) : x_(x) {}

    // i never decreases from call to call, a <= i.
    int over(int a, int i) {
        if (pos_ < a || a > i_) {
            pos_ = a;
            for (int j = a + 1; j <= i; ++j)
                if (better_(x_[j], x_[pos_])) pos_ = j;
        } else {
            for (int j = lo_ - 1; j >= a; --j)
                if (!better_(x_[pos_], x_[j])) pos_ = j;
            for (int j = i_ + 1; j <= i; ++j)
                if (better_(x_[j], x_[pos_])) pos_ = j;
        }
        lo_ = a;
        i_ = i;
        return pos_;
    }

private:
    const double* x_;
    Better better_;
    int pos_ = -1;
    int lo_ = -1;
    int i_ = -1;
};

using WindowMaximum = WindowExtreme<std::greater<double>>;
using WindowMinimum = WindowExtreme<std::less<double>>;

}  // namespace formula::library
