// Incremental state of windows: windows of a constant length n whose right end moves one bar
// at a time, in O(1) amortised per bar, and windows whose left end moves freely (windows of a
// variable length), where each step costs the bars that enter or leave.
#pragma once

#include <functional>
#include <vector>

namespace formula::library {

// The length of the run of equal values that ends at the latest bar: a window of n bars holds
// one value exactly when the run is at least n long.
class EqualRun {
public:
    // The run after bar i, the first call starting it.
    int advance(const double* x, int i) {
        run_ = (run_ > 0 && x[i] == x[i - 1]) ? run_ + 1 : 1;
        return run_;
    }

private:
    int run_ = 0;
};

// The extreme of the last n bars through a queue of candidate positions whose values get
// worse from front to back (a monotonic queue): every bar enters and leaves once. Better is a
// strict order; among equal extremes the oldest bar wins.
template <class Better>
class MonotonicWindow {
public:
    MonotonicWindow(const double* x, int n) : x_(x), n_(n) {
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(n)) size *= 2;
        ring_.resize(size);
        mask_ = size - 1;
    }

    // Takes bar i (one more than the bar before) and returns the position of the extreme
    // over the last n bars taken.
    int push(int i) {
        if (size_ > 0 && at(0) <= i - n_) {
            ++head_;
            --size_;
        }
        while (size_ > 0 && better_(x_[i], x_[at(size_ - 1)])) --size_;
        ring_[(head_ + size_) & mask_] = i;
        ++size_;
        return at(0);
    }

private:
    int at(std::size_t k) const { return ring_[(head_ + k) & mask_]; }

    const double* x_;
    int n_;
    Better better_;
    std::vector<int> ring_;
    std::size_t mask_ = 0;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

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
