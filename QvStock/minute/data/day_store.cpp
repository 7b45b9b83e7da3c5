#include "minute/data/day_store.h"

#include "minute/data/local_time.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace minute {

void DayStore::store(const _KLINEDATA* bars, std::size_t count) {
    if (count == 0) return;
    const int date = localDateOf(bars[0].ShiJian);
    auto& day = received[date];
    const std::int64_t first = bars[0].ShiJian;
    const auto from = std::lower_bound(day.begin(), day.end(), first,
                                       [](const _KLINEDATA& bar, std::int64_t t) { return bar.ShiJian < t; });
    const auto index = static_cast<std::size_t>(from - day.begin());
    day.erase(from, day.end());
    day.insert(day.end(), bars, bars + count);
    markChanged(date, index);
}

void DayStore::addDay(int date) {
    if (received.emplace(date, std::vector<_KLINEDATA>()).second) markChanged(date, 0);
}

void DayStore::clear() {
    received.clear();
    changedFrom.clear();
}

void DayStore::markChanged(int date, std::size_t from) {
    const auto [it, added] = changedFrom.emplace(date, from);
    if (!added) it->second = std::min(it->second, from);
}

void DayStore::copyLatestDays(DayMap& shown, int count) {
    const auto keep = static_cast<std::size_t>(std::max(count, 0));
    auto firstShown = received.begin();
    if (received.size() > keep) std::advance(firstShown, received.size() - keep);
    const int firstDate = firstShown == received.end() ? INT_MAX : firstShown->first;
    for (auto it = shown.begin(); it != shown.end();)
        it = it->first < firstDate || received.count(it->first) == 0 ? shown.erase(it) : std::next(it);
    for (auto it = firstShown; it != received.end(); ++it) {
        const auto& bars = it->second;
        const auto [target, added] = shown.try_emplace(it->first);
        std::size_t from = 0;
        if (!added) {
            const auto changed = changedFrom.find(it->first);
            if (changed == changedFrom.end()) continue;
            from = std::min(changed->second, target->second.size());
        }
        target->second.resize(from);
        target->second.insert(target->second.end(), bars.begin() + static_cast<std::ptrdiff_t>(from), bars.end());
    }
    changedFrom.clear();
}

bool priceExtremes(const DayMap& days, double& high, double& low) {
    bool any = false;
    for (const auto& [date, bars] : days) {
        for (const _KLINEDATA& bar : bars) {
            high = any ? std::max(high, bar.ChengJiaoJia) : bar.ChengJiaoJia;
            low = any ? std::min(low, bar.ChengJiaoJia) : bar.ChengJiaoJia;
            any = true;
        }
    }
    return any;
}

}  // namespace minute
