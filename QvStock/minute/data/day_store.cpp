/*
 * Keeps received bars by day and brings a second map, the shown days, up to date with as little
 * copying as possible. store() and addDay() note in changedFrom the first index that differs from
 * the last copy; copyLatestDays() reads these notes, recopies from there and then clears them.
 * This works only while one shown map is used with a store, since the notes describe the
 * difference from that map alone.
 */
#include "minute/data/day_store.h"

#include "minute/data/local_time.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace minute {

namespace {

constexpr std::size_t clockTimeLimit = 64;

// The number of the day's bars stamped before t.
std::size_t countBefore(const std::vector<_KLINEDATA>& bars, std::int64_t t) {
    const auto at = std::lower_bound(bars.begin(), bars.end(), t,
                                     [](const _KLINEDATA& bar, std::int64_t time) { return bar.ShiJian < time; });
    return static_cast<std::size_t>(at - bars.begin());
}

}  // namespace

void DayStore::store(const _KLINEDATA* bars, std::size_t count) {
    if (count == 0) return;
    // The whole reply goes to this one day, even bars stamped after midnight.
    const int date = localDateOf(bars[0].ShiJian);
    auto& day = received[date];
    const std::int64_t first = bars[0].ShiJian;
    const auto from = std::lower_bound(day.begin(), day.end(), first,
                                       [](const _KLINEDATA& bar, std::int64_t t) { return bar.ShiJian < t; });
    const auto index = static_cast<std::size_t>(from - day.begin());
    // With 09:30, 09:31 and 09:32 stored, a push of 09:32 and 09:33 gives index 2: the old 09:32
    // is erased, both new bars are appended, and copying later resumes at 2.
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

std::int64_t DayStore::clockTime(int date, int hhmm) {
    // A yyyymmdd date times 10000 exceeds 32 bits, hence the widening before the multiplication.
    const std::int64_t key = static_cast<std::int64_t>(date) * 10000 + hhmm;
    if (const auto cached = clockTimes.find(key); cached != clockTimes.end()) return cached->second;
    if (clockTimes.size() >= clockTimeLimit) clockTimes.clear();
    return clockTimes[key] = toEpochSeconds(date, hhmm);
}

void DayStore::markChanged(int date, std::size_t from) {
    const auto [it, added] = changedFrom.emplace(date, from);
    // Several pushes may come between two copies; the lowest index covers them all.
    if (!added) it->second = std::min(it->second, from);
}

void DayStore::copyLatestDays(DayMap& shown, int count, int openingClock) {
    // The opening time decides where each day is split, so a new one makes earlier copies useless
    // and every held day is copied from its start.
    if (openingClock != opening) {
        opening = openingClock;
        for (const auto& day : received) markChanged(day.first, 0);
    }
    const auto keep = static_cast<std::size_t>(std::max(count, 0));
    auto firstShown = received.begin();
    if (received.size() > keep) std::advance(firstShown, received.size() - keep);
    // With no day to show, INT_MAX makes the loop below erase everything in shown.
    const int firstDate = firstShown == received.end() ? INT_MAX : firstShown->first;
    for (auto it = shown.begin(); it != shown.end();)
        it = it->first < firstDate || received.count(it->first) == 0 ? shown.erase(it) : std::next(it);
    for (auto it = firstShown; it != received.end(); ++it) {
        // A day new to shown is copied whole even without a change note. That is why the notes of
        // days outside the shown range can be cleared at the end.
        const auto [target, added] = shown.try_emplace(it->first);
        std::size_t from = 0;
        if (!added) {
            const auto changed = changedFrom.find(it->first);
            if (changed == changedFrom.end()) continue;
            from = changed->second;
        }
        copyDay(it->first, it->second, target->second, from);
    }
    changedFrom.clear();
}

// The day's bars lie in two runs: its pre-open minutes, then the minutes of its trading periods
// (and whatever later bars were filed with the day). A change after the first trading minute
// leaves the pre-open run as it was copied: only the tail is copied then, shifted by the pre-open
// minutes left out.
void DayStore::copyDay(int date, const std::vector<_KLINEDATA>& bars, std::vector<_KLINEDATA>& shown,
                       std::size_t from) {
    const std::int64_t openingTime = clockTime(date, opening);
    const std::size_t preOpen = bars.empty() || bars.front().ShiJian >= openingTime ? 0 : countBefore(bars, openingTime);
    if (from > preOpen && from - preOpen <= shown.size()) {
        shown.resize(from - preOpen);
        shown.insert(shown.end(), bars.begin() + static_cast<std::ptrdiff_t>(from), bars.end());
        return;
    }
    if (preOpen > 0 && preOpen == bars.size()) {
        shown.assign(1, bars.back());
        shown.back().ShiJian = openingTime;
    } else {
        shown.assign(bars.begin() + static_cast<std::ptrdiff_t>(preOpen), bars.end());
    }
}

bool priceExtremes(const DayMap& days, double& high, double& low) {
    // Until the first bar is met, high and low are left as the caller passed them.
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
