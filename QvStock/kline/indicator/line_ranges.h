// The value ranges of an indicator's output lines over the visible bars, kept from run to run.
// Each line keeps the range of the bars it reads before the newest one: after a push that
// changed only the newest bars, that part is brought up to date from the bars that came into
// view or left it, and the newest bar is read alone, instead of every visible bar. The part is
// read afresh only when a bar that left the view held one of its extremes, a bar inside it
// changed, or the view moved back. Either way the range holds the bits a fresh reading gives.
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
    // The smallest and largest usable value read, the first read of equal ones.
    struct Extremes {
        double smallest = DBL_MAX;
        double largest = -DBL_MAX;
        bool sawNaN = false;

        void read(const std::vector<double>& values, int from, int to);
        bool any() const { return smallest <= largest; }
    };
    // What a line's last reading kept: the array it read (held, so that a new array is never
    // taken for it), its first valid bar, and the extremes of the bars it read before the newest
    // one, headFrom..headTo.
    struct Reading {
        std::shared_ptr<const formula::CDataArray> series;
        int firstValid = -1;
        int headFrom = 0;
        int headTo = -1;
        Extremes head;
    };

    static Range rangeOf(const Extremes& extremes);
    // Reads now over begin..end into reading and returns its range; when follows, the reading
    // is the last one of a line that now equals below bar unchanged.
    static Range read(Reading& reading, const formula::CDataArray& now, int begin, int end, bool follows,
                      int unchanged);

    std::vector<Reading> readings_;
    std::vector<Range> ranges_;
};
