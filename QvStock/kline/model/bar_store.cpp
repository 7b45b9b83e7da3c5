#include "kline/model/bar_store.h"

#include "kline/model/bar_periods.h"

#include <algorithm>
#include <iterator>

namespace {

bool barBefore(const _KLINEDATA& bar, std::int64_t time) { return bar.ShiJian < time; }
bool timeBefore(std::int64_t time, const _KLINEDATA& bar) { return time < bar.ShiJian; }

}  // namespace

void BarStore::merge(BarRun run, int period) {
    if (run.empty())
        return;
    auto from = static_cast<std::size_t>(
        std::lower_bound(bars.begin(), bars.end(), run.front().ShiJian, barBefore) - bars.begin());
    if (from == bars.size() && from > 0 && kline::inSameCalendarBar(period, bars.back().ShiJian, run.front().ShiJian))
        --from;
    const auto to = static_cast<std::size_t>(
        std::upper_bound(bars.begin() + static_cast<std::ptrdiff_t>(from), bars.end(), run.back().ShiJian, timeBefore) -
        bars.begin());

    run.front().ZuoShouPanJia = from > 0 ? bars[from - 1].ShouPanJia : run.front().KaiPanJia;
    for (std::size_t i = 1; i < run.size(); ++i)
        run[i].ZuoShouPanJia = run[i - 1].ShouPanJia;

    const auto at = bars.begin() + static_cast<std::ptrdiff_t>(from);
    if (to - from == run.size()) {
        std::copy(run.begin(), run.end(), at);
    } else {
        bars.erase(at, bars.begin() + static_cast<std::ptrdiff_t>(to));
        bars.insert(bars.begin() + static_cast<std::ptrdiff_t>(from), run.begin(), run.end());
    }
    const std::size_t follower = from + run.size() < bars.size() ? 1 : 0;
    if (follower != 0)
        bars[from + run.size()].ZuoShouPanJia = run.back().ShouPanJia;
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
    const auto head = static_cast<std::ptrdiff_t>(unchangedHead);
    const auto tail = static_cast<std::ptrdiff_t>(unchangedTail);
    copy.erase(copy.begin() + head, copy.end() - tail);
    copy.insert(copy.begin() + head, bars.begin() + head, bars.end() - tail);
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
