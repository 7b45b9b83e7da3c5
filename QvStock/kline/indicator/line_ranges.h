// The value ranges of an indicator's output lines over the visible bars, kept from run to run.
// After a push that changed only the newest bars, a line's range is brought up to date from the
// bars that changed, came into view or left it, instead of reading every visible bar; it is read
// afresh only when a bar that held one of its extremes left the view, or changed without a new
// value passing that extreme. Either way the range holds the bits a fresh reading gives.
//
// Message thread only (the indicator's data model).
#pragma once

#include <cfloat>
#include <memory>
#include <vector>

#include "formula/results.h"

class LineRanges {
public:
    // A series' range over bars from..to: whether it holds one of those bars, and its smallest
    // and largest usable value, passing over missing values (-DBL_MAX, DBL_MAX) and NaN. With no
    // usable value both stay missing (NaN when the bars held NaN).
    struct Range {
        bool held = false;
        double lo = -DBL_MAX;
        double hi = DBL_MAX;
    };
    static Range of(const formula::CDataArray& series, int from, int to);

    // Whether the ranges were last taken over the lines of results.
    bool takenOver(const formula::CResults& results) const;
    // The ranges of the lines of results over bars begin..end, output by output (an output
    // without a line holds no bar); null, and nothing kept, when results hold a drawing. When
    // unchanged > 0 the ranges were last taken over lines that results' lines equal below bar
    // unchanged.
    const std::vector<Range>* take(const formula::CResults& results, int begin, int end, int unchanged);

private:
    // The range of now over begin..end from old, its range over the last window, where now
    // equals earlier below bar unchanged.
    Range moved(const Range& old, const formula::CDataArray& earlier, const formula::CDataArray& now, int unchanged,
                int begin, int end) const;

    // The arrays the ranges were taken over (held, so that a new array is never taken for one
    // of them), and the window.
    std::vector<std::shared_ptr<const formula::CDataArray>> series_;
    std::vector<Range> ranges_;
    int begin_ = 0;
    int end_ = -1;
};
