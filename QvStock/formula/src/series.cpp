/*
 * Holds one value per bar, with a bar count and the index of the first valid bar that together
 * decide which bars can be read. Storage may be longer than the count. Single reads pass through
 * holdsBar and give kMissing outside the valid range.
 */
#include "formula/series.h"

#include <algorithm>
#include <cmath>

namespace formula {

CDataArray::CDataArray(int n) : values_(std::max(n, 0), kMissing), count_(std::max(n, 0)), firstValid_(0) {}

void CDataArray::assign(const CDataArray* other) {
    if (other && other != this) *this = *other;
}

void CDataArray::setSize(int n) {
    n = std::max(n, 0);
    // Storage never shrinks, and only newly added bars become 0: going from 10 bars to 5 and then
    // to 8 brings back the old values of bars 5 to 7.
    if (values_.size() < static_cast<std::size_t>(n)) values_.resize(n, 0.0);
    count_ = n;
    firstValid_ = n > 0 ? 0 : -1;
}

void CDataArray::fill(double v) {
    std::fill(values_.begin(), values_.end(), v);
    firstValid_ = 0;
}

void CDataArray::fillRange(int from, int to, double v) {
    const int size = static_cast<int>(values_.size());
    from = std::clamp(from, 0, size);
    // to is exclusive, and a negative one means the end of the storage, which may lie beyond
    // count_.
    to = to < 0 ? size : std::min(to, size);
    if (from < to) std::fill(values_.begin() + from, values_.begin() + to, v);
}

// Index tests use unsigned values: with first valid -1 no bar holds a value.
bool CDataArray::holdsBar(int i) const {
    return static_cast<unsigned>(i) >= static_cast<unsigned>(firstValid_) &&
           static_cast<unsigned>(i) < static_cast<unsigned>(count_) &&
           static_cast<std::size_t>(i) < values_.size();
}

double CDataArray::valueAt(int i) const { return holdsBar(i) ? values_[i] : kMissing; }

double CDataArray::lastValue() const { return count_ > 0 ? valueAt(count_ - 1) : kMissing; }

bool CDataArray::getMinMax(double& min, double& max, int from, int to) const {
    min = kMissing;
    max = kDrawNothing;
    if (values_.empty() || count_ <= 0 || to < from || !holdsBar(from) || !holdsBar(to)) return false;
    for (int i = from; i <= to; ++i) {
        const double v = values_[i];
        // A NaN passes this test, but fmin and fmax then prefer the other number.
        if (v <= kMissing || v >= kDrawNothing) continue;
        if (min == kMissing) {
            min = max = v;
        } else {
            min = std::fmin(min, v);
            max = std::fmax(max, v);
        }
    }
    // True does not promise a value: when each bar was skipped, min is still kMissing and max
    // kDrawNothing.
    return true;
}

CDataArray::const_iterator CDataArray::validBegin() const {
    // The clamp turns a first valid of -1 into 0 and keeps the start from passing end().
    const int start = std::clamp(firstValid_, 0, count_);
    return values_.begin() + std::min<std::size_t>(start, values_.size());
}

CDataArray::const_iterator CDataArray::end() const {
    return values_.begin() + std::min<std::size_t>(count_, values_.size());
}

}  // namespace formula
