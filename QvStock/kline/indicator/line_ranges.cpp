/*
 * Finds the lowest and highest value of each output line over a span of bars, cheaply when the
 * span slides or grows. take walks the results and keeps one Reading per output. read holds the
 * head, which is the span without its last bar, in two candidate queues and reads the last bar
 * afresh each time. A reading is continued only if its head's bars are unchanged; otherwise it
 * starts again. of computes one range with no state.
 */
#include "kline/indicator/line_ranges.h"

#include <algorithm>
#include <cmath>

namespace {

// Comparisons with NaN are false, so NaN fails here along with the infinities and ±DBL_MAX.
bool usable(double v) { return v > -DBL_MAX && v < DBL_MAX; }

}  // namespace

void LineRanges::Extremes::read(const std::vector<double>& values, int from, int to) {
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

// Usable values win over NaN: lo and hi become NaN only when the span had NaN and no usable value.
LineRanges::Range LineRanges::rangeOf(const Extremes& extremes) {
    Range range;
    range.held = true;
    if (extremes.any()) {
        range.lo = extremes.smallest;
        range.hi = extremes.largest;
    } else if (extremes.sawNaN) {
        range.lo = range.hi = std::nan("");
    }
    return range;
}

LineRanges::Range LineRanges::of(const formula::CDataArray& series, int from, int to) {
    if (series.firstValid() < 0)
        return Range();
    // The span is cut to the bars that hold values: firstValid 3 and count 10 turn 0..20 into
    // 3..9.
    from = std::max(from, series.firstValid());
    to = std::min(to, series.count() - 1);
    if (to < from || static_cast<std::size_t>(to) >= series.values().size())
        return Range();
    Extremes extremes;
    extremes.read(series.values(), from, to);
    return rangeOf(extremes);
}

// Compares the series objects by identity, not their values; an output without a line matches a
// reading without a series.
bool LineRanges::takenOver(const formula::CResults& results) const {
    if (results.empty() || results.size() != readings_.size())
        return false;
    for (std::size_t k = 0; k < results.size(); ++k) {
        const auto& line = results.at(k).line;
        if ((line != nullptr ? line->data.get() : nullptr) != readings_[k].series.get())
            return false;
    }
    return true;
}

const std::vector<LineRanges::Range>* LineRanges::take(const formula::CResults& results, int begin, int end,
                                                        int unchanged) {
    const bool drawings = std::any_of(results.begin(), results.end(), [](const auto& r) { return r.draw != nullptr; });
    if (drawings) {
        // Old readings are dropped too, so the next take without drawings starts afresh.
        readings_.clear();
        ranges_.clear();
        return nullptr;
    }
    // Must be worked out before the resize below, which makes the two sizes equal.
    const bool follows = unchanged > 0 && readings_.size() == results.size();
    readings_.resize(results.size());
    ranges_.resize(results.size());
    for (std::size_t k = 0; k < results.size(); ++k) {
        Reading& reading = readings_[k];
        const auto& line = results.at(k).line;
        if (line == nullptr) {
            // An empty reading has no series, so a line that comes back at this place is read from
            // the start.
            reading = Reading();
            ranges_[k] = Range();
            continue;
        }
        ranges_[k] = read(reading, *line->data, begin, end, follows && reading.series != nullptr, unchanged);
        reading.series = line->data;
    }
    return &ranges_;
}

void LineRanges::Candidates::dropBefore(int bar) {
    while (size_ > 0 && ring_[first_].bar < bar) {
        // The mask wraps the index only because the ring's size is a power of two: in a ring of
        // 16, slot 15 is followed by slot 0.
        first_ = (first_ + 1) & (ring_.size() - 1);
        --size_;
    }
}

// Removes the newer entries that the value beats, since they leave the span before it does and can
// no longer be the extreme. For the largest, 5, 3, 4 leaves 5, 4; when the bar of 5 drops out, 4
// is at the front. Bars must come in rising order.
void LineRanges::Candidates::push(int bar, double value) {
    // An equal value stays behind the older one: the first read of equal ones is the extreme.
    while (size_ > 0 && (largest_ ? at(size_ - 1).value < value : at(size_ - 1).value > value))
        --size_;
    if (size_ == ring_.size())
        reserve(size_ + 1);
    at(size_++) = {bar, value};
}

void LineRanges::Candidates::reserve(std::size_t bars) {
    if (bars <= ring_.size())
        return;
    // Doubling from 16 keeps the size a power of two: 40 bars in an empty ring give 16, 32, 64.
    std::size_t room = std::max<std::size_t>(16, 2 * ring_.size());
    while (room < bars)
        room *= 2;
    std::vector<Entry> grown(room);
    // Entries are copied oldest first to slot 0 onwards, which is why first_ can go back to 0.
    for (std::size_t k = 0; k < size_; ++k)
        grown[k] = at(k);
    ring_.swap(grown);
    first_ = 0;
}

void LineRanges::Sliding::reserve(std::size_t bars) {
    smallest.reserve(bars);
    largest.reserve(bars);
}

void LineRanges::Sliding::add(const std::vector<double>& values, int from, int to) {
    for (int i = from; i <= to; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        if (usable(v)) {
            smallest.push(i, v);
            largest.push(i, v);
        } else if (std::isnan(v)) {
            // The latest NaN bar is enough: the span holds a NaN exactly when this bar is not
            // before its start.
            lastNaN = i;
        }
    }
}

void LineRanges::Sliding::start(const std::vector<double>& values, int from, int to) {
    smallest.clear();
    largest.clear();
    lastNaN = -1;
    add(values, from, to);
}

// Going from 10..19 to 12..20 drops bars 10 and 11 and adds only 20. The max covers a span that
// starts beyond the last bar added, whose skipped bars are not read.
void LineRanges::Sliding::slide(const std::vector<double>& values, int from, int last, int to) {
    smallest.dropBefore(from);
    largest.dropBefore(from);
    add(values, std::max(last + 1, from), to);
}

LineRanges::Extremes LineRanges::Sliding::extremes(int from) const {
    Extremes e;
    // Testing one queue does for both: each takes the same bars and keeps the latest usable one.
    if (!smallest.empty()) {
        e.smallest = smallest.front();
        e.largest = largest.front();
    }
    e.sawNaN = lastNaN >= from;
    return e;
}

LineRanges::Range LineRanges::read(Reading& reading, const formula::CDataArray& now, int begin, int end, bool follows,
                                   int unchanged) {
    const int first = now.firstValid();
    const int from = std::max(begin, first);
    const int to = std::min(end, now.count() - 1);
    const std::vector<double>& values = now.values();
    // The last bar stays out of the queues, so a change to it alone leaves the head valid. With a
    // head of 0..98, unchanged 99 and to 100, only bar 99 is added; with unchanged 98 the head is
    // rebuilt.
    const int headTo = to - 1;
    // The last head still holds for the bars it keeps when they are as the push left them.
    const bool kept = follows && reading.firstValid == first && reading.headFrom <= from &&
                      reading.headTo < unchanged && reading.headTo <= headTo;
    if (first < 0 || to < from || static_cast<std::size_t>(to) >= values.size()) {
        // No valid series has first bar -1, so the next read cannot continue from the old head,
        // whose bounds are not updated here.
        reading.firstValid = -1;
        return Range();
    }
    if (kept) {
        reading.sliding.slide(values, from, reading.headTo, headTo);
    } else {
        reading.sliding.reserve(static_cast<std::size_t>(to - from + 1));
        reading.sliding.start(values, from, headTo);
    }
    reading.firstValid = first;
    reading.headFrom = from;
    reading.headTo = headTo;
    Extremes all = reading.sliding.extremes(from);
    // The last bar goes into this copy of the extremes, not into the queues. For a span of one bar
    // the head is empty and this is the only bar read.
    all.read(values, to, to);
    return rangeOf(all);
}
