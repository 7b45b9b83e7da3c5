// The series type of the formula engine: one double per bar, bar 0 the oldest. Bars below
// the first valid index count as missing whatever the array holds there.
#pragma once

#include <cfloat>
#include <cstddef>
#include <vector>

namespace formula {

// Marks a value that does not exist.
constexpr double kMissing = -DBL_MAX;
// Asks the chart to draw nothing at a bar; scans of minimum and maximum skip it.
constexpr double kDrawNothing = DBL_MAX;

// Room for n bars and the bars a line of pushes appends after them: arrays made with it take
// pushes without moving their contents for an eighth of the bars, and at least for a week of
// one-minute bars (five sessions of 240), so that a short history is not copied within its
// first days either.
inline std::size_t roomForPushes(std::size_t n) { return n + n / 8 + 1200; }

// Makes sure items has room for n elements. When it has not, it gets room for roomForPushes(n)
// and that room is written once now (with default elements, its size kept): the pushes to come
// then write memory already mapped instead of taking a page fault every few bars.
template <class T>
void reserveForPushes(std::vector<T>& items, std::size_t n) {
    if (items.capacity() >= n) return;
    const std::size_t size = items.size();
    items.reserve(roomForPushes(n));
    items.resize(items.capacity());
    items.resize(size);
}

class CDataArray {
public:
    using const_iterator = std::vector<double>::const_iterator;

    // No bars: count 0, first valid -1.
    CDataArray() = default;
    // n missing values; count n, first valid 0.
    explicit CDataArray(int n);

    // Copies values, count and first valid index; a null source changes nothing.
    void assign(const CDataArray* other);

    // Grows the array to at least n values (new ones 0.0, it never shrinks); count n,
    // first valid 0 when n > 0 and -1 otherwise.
    void setSize(int n);
    // Sets every element of the array to v; first valid 0.
    void fill(double v);
    // Sets elements [from, to) to v; to < 0 means up to the end of the array. The first
    // valid index is left as it is.
    void fillRange(int from, int to, double v);

    // values[i] when first valid <= i < count, else kMissing.
    double valueAt(int i) const;
    // The value of the last bar, or kMissing.
    double lastValue() const;

    // Smallest and largest value of bars from..to inclusive, skipping missing and
    // draw-nothing values. False (min kMissing, max kDrawNothing) when the range is not
    // inside [first valid, count). A range without usable values returns true with min
    // left at kMissing.
    bool getMinMax(double& min, double& max, int from, int to) const;

    int count() const { return count_; }
    int firstValid() const { return firstValid_; }
    void setFirstValid(int index) { firstValid_ = index; }

    std::vector<double>& values() { return values_; }
    const std::vector<double>& values() const { return values_; }

    // At the first valid bar (at the start when there is none), and at bar count.
    const_iterator validBegin() const;
    const_iterator end() const;

private:
    bool holdsBar(int i) const;

    std::vector<double> values_;
    int count_ = 0;
    int firstValid_ = -1;
};

}  // namespace formula
