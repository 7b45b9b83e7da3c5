#include "kline/indicator/line_ranges.h"

#include <algorithm>
#include <cmath>

namespace {

bool usable(double v) { return v > -DBL_MAX && v < DBL_MAX; }

// The smallest and largest usable value read, the first read of equal ones.
struct Extremes {
    double smallest = DBL_MAX;
    double largest = -DBL_MAX;
    bool sawNaN = false;

    void read(const std::vector<double>& values, int from, int to) {
        for (int i = from; i <= to; ++i) {
            const double v = values[static_cast<std::size_t>(i)];
            if (usable(v)) {
                smallest = v < smallest ? v : smallest;
                largest = v > largest ? v : largest;
            } else if (std::isnan(v)) {
                sawNaN = true;
            }
        }
    }
    bool any() const { return smallest <= largest; }
};

// Whether one of bars from..to holds a value equal to v.
bool holds(const std::vector<double>& values, int from, int to, double v) {
    for (int i = from; i <= to; ++i)
        if (values[static_cast<std::size_t>(i)] == v)
            return true;
    return false;
}

}  // namespace

LineRanges::Range LineRanges::of(const formula::CDataArray& series, int from, int to) {
    Range range;
    if (series.firstValid() < 0)
        return range;
    from = std::max(from, series.firstValid());
    to = std::min(to, series.count() - 1);
    if (to < from || static_cast<std::size_t>(to) >= series.values().size())
        return range;
    range.held = true;
    Extremes extremes;
    extremes.read(series.values(), from, to);
    if (extremes.any()) {
        range.lo = extremes.smallest;
        range.hi = extremes.largest;
    } else if (extremes.sawNaN) {
        range.lo = range.hi = std::nan("");
    }
    return range;
}

bool LineRanges::takenOver(const formula::CResults& results) const {
    if (results.empty() || results.size() != series_.size())
        return false;
    for (std::size_t k = 0; k < results.size(); ++k) {
        const auto& line = results.at(k).line;
        if ((line != nullptr ? line->data.get() : nullptr) != series_[k].get())
            return false;
    }
    return true;
}

const std::vector<LineRanges::Range>* LineRanges::take(const formula::CResults& results, int begin, int end,
                                                        int unchanged) {
    const bool drawings = std::any_of(results.begin(), results.end(), [](const auto& r) { return r.draw != nullptr; });
    if (drawings) {
        series_.clear();
        ranges_.clear();
        return nullptr;
    }
    const bool follows = unchanged > 0 && series_.size() == results.size();
    series_.resize(results.size());
    ranges_.resize(results.size());
    for (std::size_t k = 0; k < results.size(); ++k) {
        const auto& line = results.at(k).line;
        if (line == nullptr) {
            series_[k].reset();
            ranges_[k] = Range();
            continue;
        }
        const formula::CDataArray& now = *line->data;
        ranges_[k] = follows && series_[k] != nullptr ? moved(ranges_[k], *series_[k], now, unchanged, begin, end)
                                                      : of(now, begin, end);
        series_[k] = line->data;
    }
    begin_ = begin;
    end_ = end;
    return &ranges_;
}

LineRanges::Range LineRanges::moved(const Range& old, const formula::CDataArray& earlier,
                                    const formula::CDataArray& now, int unchanged, int begin, int end) const {
    const int first = now.firstValid();
    if (!old.held || !usable(old.lo) || !usable(old.hi) || earlier.firstValid() != first || begin < begin_ ||
        end < end_)
        return of(now, begin, end);
    // The bars each reading takes, and those both take as the push left them.
    const int oldFrom = std::max(begin_, first);
    const int oldTo = std::min(end_, earlier.count() - 1);
    const int from = std::max(begin, first);
    const int to = std::min(end, now.count() - 1);
    const int keptTo = std::min({oldTo, to, unchanged - 1});
    if (keptTo < from || static_cast<std::size_t>(to) >= now.values().size())
        return of(now, begin, end);
    // The kept bars hold every extreme of the last reading unless a bar that left the view or
    // changed held one; then a new value must pass it for the extreme to be known.
    const std::vector<double>& before = earlier.values();
    const auto lost = [&](double extreme) {
        return holds(before, oldFrom, from - 1, extreme) || holds(before, keptTo + 1, oldTo, extreme);
    };
    Extremes added;
    added.read(now.values(), keptTo + 1, to);
    if (lost(old.lo) && !(added.any() && added.smallest < old.lo))
        return of(now, begin, end);
    if (lost(old.hi) && !(added.any() && added.largest > old.hi))
        return of(now, begin, end);
    Range range = old;
    if (added.any()) {
        range.lo = added.smallest < range.lo ? added.smallest : range.lo;
        range.hi = added.largest > range.hi ? added.largest : range.hi;
    }
    return range;
}
