// The value ranges of an indicator's output lines over the visible bars, kept from run to run.
// Each line follows the bars it reads before the newest one bar by bar (the bars that hold or may
// come to hold that part's extremes are kept): after a push that changed only the newest bars,
// the part is brought up to date from the bars that came into view or left it, and the newest bar
// is read alone, instead of every visible bar, so that a view sliding along a rising or falling
// line does not read every visible bar at each push. The part is read afresh, and its following
// made ready for the pushes, when the lines are first taken (a chart opening), a bar inside it
// changed or the view moved back: no push pays for starting to follow it. Either way the range
// holds the bits a fresh reading gives.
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
    // The bars of a sliding part that hold its smallest (or largest) usable value, or may come to
    // hold it once the bars before them have left: oldest first, their values rising (falling), the
    // first of equal values kept, as a fresh reading keeps it. A ring that keeps its room.
    class Candidates {
    public:
        explicit Candidates(bool largest) : largest_(largest) {}

        void clear() { first_ = size_ = 0; }
        bool empty() const { return size_ == 0; }
        // The part's extreme: the oldest candidate's value.
        double front() const { return ring_[first_].value; }
        void dropBefore(int bar);
        // Bar, newer than every candidate, joins; the candidates it outdoes leave.
        void push(int bar, double value);
        // Room for candidates of `bars` bars, the candidates kept.
        void reserve(std::size_t bars);

    private:
        struct Entry {
            int bar;
            double value;
        };
        Entry& at(std::size_t k) { return ring_[(first_ + k) & (ring_.size() - 1)]; }

        bool largest_;
        std::vector<Entry> ring_;  // a power of two long, or empty
        std::size_t first_ = 0;
        std::size_t size_ = 0;
    };
    // A part followed bar by bar: the candidates for its extremes and its newest NaN bar.
    struct Sliding {
        Candidates smallest{false};
        Candidates largest{true};
        int lastNaN = -1;

        // Reads bars from..to afresh.
        void start(const std::vector<double>& values, int from, int to);
        // The part moved on to from..to from a part that ended at bar last.
        void slide(const std::vector<double>& values, int from, int last, int to);
        void add(const std::vector<double>& values, int from, int to);
        Extremes extremes(int from) const;
        // Room for a part of `bars` bars, made when the part is read afresh: the pushes after
        // it then take no memory for its candidates.
        void reserve(std::size_t bars);
    };
    // What a line's last reading kept: the array it read (held, so that a new array is never
    // taken for it), its first valid bar, and the bars it read before the newest one,
    // headFrom..headTo, followed bar by bar.
    struct Reading {
        std::shared_ptr<const formula::CDataArray> series;
        int firstValid = -1;
        int headFrom = 0;
        int headTo = -1;
        Sliding sliding;
    };

    static Range rangeOf(const Extremes& extremes);
    // Reads now over begin..end into reading and returns its range; when follows, the reading
    // is the last one of a line that now equals below bar unchanged.
    static Range read(Reading& reading, const formula::CDataArray& now, int begin, int end, bool follows,
                      int unchanged);

    std::vector<Reading> readings_;
    std::vector<Range> ranges_;
};
