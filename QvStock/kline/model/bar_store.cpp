#include "kline/model/bar_store.h"

#include "formula/series.h"
#include "kline/model/bar_periods.h"

#include <algorithm>
#include <iterator>

namespace {

bool barBefore(const _KLINEDATA& bar, std::int64_t time) { return bar.ShiJian < time; }
bool timeBefore(std::int64_t time, const _KLINEDATA& bar) { return time < bar.ShiJian; }

// Writes the bars over those from out on, bar by bar: a push is one bar, which the deque's
// segment-wise std::copy handles slowly.
template <typename Bars, typename Out>
void overwrite(Bars begin, Bars end, Out out) {
    for (; begin != end; ++begin)
        *out++ = *begin;
}

// Room for the pushes to come. A deque filled by one insert keeps only a few free map slots past
// its newest bar (a slot for every two bars), and the push that finds none copies the whole map
// into one twice its size; growing the deque once over the room and back leaves the map that
// room, the bars where they are, and the blocks of the room written and kept by this thread for
// the pushes (BarSequence).
void makeRoomForPushes(BarSequence& bars) {
    const std::size_t size = bars.size();
    bars.resize(formula::roomForPushes(size));
    bars.resize(size);
}

}  // namespace

void BarStore::merge(const BarRun& run, int period) {
    if (run.empty())
        return;
    if (run.size() == 1 && !bars.empty() && run.front().ShiJian == bars.back().ShiJian) {
        // A push on the newest bar, the usual case: replaced in place, without a look-up. Its
        // previous close stays (the close of the bar before it; its own open when it is alone).
        _KLINEDATA& newest = bars.back();
        const std::size_t at = bars.size() - 1;
        const double previousClose = at > 0 ? newest.ZuoShouPanJia : run.front().KaiPanJia;
        newest = run.front();
        newest.ZuoShouPanJia = previousClose;
        noteSplice(at, 1, 1);
        return;
    }
    const std::int64_t first = run.front().ShiJian;
    std::size_t from = bars.size();
    // A push lands on the newest bar or after it: only a run that starts earlier is looked up.
    if (!bars.empty() && first <= bars.back().ShiJian)
        from = first == bars.back().ShiJian
                   ? bars.size() - 1
                   : static_cast<std::size_t>(std::lower_bound(bars.begin(), bars.end(), first, barBefore) - bars.begin());
    if (from == bars.size() && from > 0 && kline::inSameCalendarBar(period, bars.back().ShiJian, first))
        --from;
    const auto to = static_cast<std::size_t>(
        std::upper_bound(bars.begin() + static_cast<std::ptrdiff_t>(from), bars.end(), run.back().ShiJian, timeBefore) -
        bars.begin());

    const double previousClose = from > 0 ? bars[from - 1].ShouPanJia : run.front().KaiPanJia;
    const auto at = bars.begin() + static_cast<std::ptrdiff_t>(from);
    if (to - from == run.size()) {
        overwrite(run.begin(), run.end(), at);
    } else {
        // A run that is the whole series now (a subscription's first reply) is followed by pushes.
        const bool whole = from == 0 && to == bars.size();
        bars.erase(at, bars.begin() + static_cast<std::ptrdiff_t>(to));
        bars.insert(bars.begin() + static_cast<std::ptrdiff_t>(from), run.begin(), run.end());
        if (whole)
            makeRoomForPushes(bars);
    }
    bars[from].ZuoShouPanJia = previousClose;
    const std::size_t end = std::min(bars.size(), from + run.size() + 1);
    for (std::size_t i = from + 1; i < end; ++i)
        bars[i].ZuoShouPanJia = bars[i - 1].ShouPanJia;
    const std::size_t follower = end - (from + run.size());
    noteSplice(from, to - from + follower, run.size() + follower);
}

void BarStore::noteSplice(std::size_t at, std::size_t removed, std::size_t inserted) {
    const std::size_t sizeBefore = bars.size() + removed - inserted;
    const std::size_t tail = sizeBefore - (at + removed);
    if (!changed) {
        changed = true;
        unchangedHead = at;
        unchangedTail = tail;
        return;
    }
    unchangedHead = std::min(unchangedHead, at);
    unchangedTail = std::min(unchangedTail, tail);
}

std::size_t BarStore::handOver(BarSequence& copy) {
    if (!changed)
        return bars.size();
    changed = false;
    const std::size_t size = bars.size();
    if (copy.size() == size && unchangedTail == 0 && unchangedHead + 1 == size) {
        // Only the newest bar changed (a push on it, the usual case).
        copy.back() = bars.back();
        return unchangedHead;
    }
    const auto head = static_cast<std::ptrdiff_t>(unchangedHead);
    const auto tail = static_cast<std::ptrdiff_t>(unchangedTail);
    const auto changedBegin = bars.begin() + head, changedEnd = bars.end() - tail;
    if (copy.size() == bars.size()) {
        // The same bars changed in place.
        overwrite(changedBegin, changedEnd, copy.begin() + head);
    } else {
        copy.erase(copy.begin() + head, copy.end() - tail);
        copy.insert(copy.begin() + head, changedBegin, changedEnd);
        if (head == 0 && tail == 0)
            makeRoomForPushes(copy);
    }
    return unchangedHead;
}

void BarStore::clear() {
    bars.clear();
    changed = false;
    unchangedHead = unchangedTail = 0;
}

int findBarIndexByTime(const BarSequence& bars, std::int64_t time) {
    const auto found = std::lower_bound(bars.begin(), bars.end(), time, barBefore);
    if (found == bars.end() || found->ShiJian != time)
        return -1;
    return static_cast<int>(found - bars.begin());
}
