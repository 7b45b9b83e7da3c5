// The bars of one K-line series as they arrive: runs of bars (a subscription's first reply, its
// pushes, pages of older bars) merged into one store ordered by bar time, with the previous
// close of every bar filled in, and the hand-over of what changed to a copy kept elsewhere.
//
// Not thread-safe: the owner holds its lock around every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QvData2/records.h"
#include "formula/bar_sequence.h"

using BarRun = std::vector<_KLINEDATA>;

class BarStore {
public:
    // Merges a run of bars, oldest first, by bar time: the run replaces every stored bar whose
    // time lies within the run's first and last time, wherever that is. The first bar of the run
    // gets the close of the stored bar before it as previous close (its own open when there is
    // none), every later bar the close of the bar before it, and the stored bar right after the
    // run the run's last close. An empty run changes nothing.
    // For a week or month period (index; see bar_periods.h), a run starting after the newest
    // stored bar but in that bar's calendar week or month replaces that bar too: it is the same
    // bar under the stamp of a later trading day. Any other period (-1 for none) joins by time
    // alone.
    void merge(const BarRun& run, int period = -1);

    // Makes `copy` equal to the store by copying only the bars that changed since the previous
    // hand-over. `copy` must be what the previous hand-over (or clear, for an empty copy) left.
    // Returns the index of the first bar that changed, or the store's size when none did.
    std::size_t handOver(BarSequence& copy);

    void clear();
    bool empty() const { return bars.empty(); }
    std::size_t size() const { return bars.size(); }
    const BarSequence& contents() const { return bars; }

private:
    // Records that `removed` bars at `at` gave way to `inserted` bars.
    void noteSplice(std::size_t at, std::size_t removed, std::size_t inserted);

    BarSequence bars;
    // Since the previous hand-over: bars at the front and at the back of the store that the copy
    // holds unchanged, and the copy's size then.
    bool changed = false;
    std::size_t unchangedHead = 0;
    std::size_t unchangedTail = 0;
};

// Binary search for a bar with exactly this time; -1 when there is none.
int findBarIndexByTime(const BarSequence& bars, std::int64_t time);
