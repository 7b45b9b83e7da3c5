// K-line bars of every period, built from the minute paths of the days.
#include <algorithm>
#include <cmath>

#include "MarketImpl.h"

namespace qvmarket {
namespace {

// Zero marks the periods made from whole days; klines() and makeDayBarsAhead() branch on it.
int minutesPerBar(KPeriod period) {
    switch (period) {
    case KPeriod::Min1: return 1;
    case KPeriod::Min5: return 5;
    case KPeriod::Min15: return 15;
    case KPeriod::Min30: return 30;
    case KPeriod::Min60: return 60;
    case KPeriod::Min120: return 120;
    default: return 0;
    }
}

// The range must hold at least one minute: open, high and low are read from the first before the
// loop runs.
KBar barOf(const MinuteData* from, const MinuteData* to, Time time) {
    KBar bar;
    bar.time = time;
    bar.open = from->open;
    bar.high = from->high;
    bar.low = from->low;
    for (const MinuteData* m = from; m != to; ++m) {
        bar.high = std::max(bar.high, m->high);
        bar.low = std::min(bar.low, m->low);
        bar.close = m->close;
        bar.volume += m->volume;
        bar.amount += m->amount;
        bar.tradeCount += m->trades;
    }
    return bar;
}

// Folds `later` into `bar`; both are bars of consecutive stretches.
void extend(KBar& bar, const KBar& later) {
    bar.high = std::max(bar.high, later.high);
    bar.low = std::min(bar.low, later.low);
    bar.close = later.close;
    bar.time = later.time;
    bar.volume += later.volume;
    bar.amount += later.amount;
    bar.tradeCount += later.tradeCount;
}

long groupOf(KPeriod period, int date) {
    // Day 0, a Thursday, gives 3 / 7 = 0; the first Monday, day 4, gives 7 / 7 = 1.
    if (period == KPeriod::Week) return (daysFromDate(date) + 3) / 7;  // weeks start on Monday
    // 20240315 becomes 202403, so the days of one calendar month share a group.
    return date / 100;
}

}  // namespace

std::vector<KBar> Market::Impl::klines(int id, KPeriod period, Adjust adjust, const Moment& end,
                                       int count, int basisDay) const {
    const double basisFactor = prices.exFactor(id, basisDay);
    // Forward adjustment leaves the basis day's prices as they are and scales other days to it:
    // with factor 0.4 on the basis day and 0.8 on an older one, the older day's 20.00 is
    // multiplied by 0.5 to 10.00. Backward uses the day's own factor alone.
    auto multiplierOf = [&](int day) {
        if (adjust == Adjust::Forward) return basisFactor / prices.exFactor(id, day);
        if (adjust == Adjust::Backward) return 1 / prices.exFactor(id, day);
        return 1.0;
    };
    auto minutesOf = [&](int day) {
        std::vector<MinuteData> minutes;
        if (day == end.day) {
            // visible() returns a copy, so the adjustment below does not touch the cached path.
            // Older days are read in full and bypass the path cache, so a long request does not
            // push other paths out of it.
            minutes = visible(*path(id, day), end.cutoff, nullptr);
        } else {
            minutes = prices.path(id, day).minutes;
        }
        const double multiplier = multiplierOf(day);
        if (multiplier != 1) {
            for (MinuteData& m : minutes) {
                m.open = prices.roundPrice(id, m.open * multiplier);
                m.high = prices.roundPrice(id, m.high * multiplier);
                m.low = prices.roundPrice(id, m.low * multiplier);
                m.close = prices.roundPrice(id, m.close * multiplier);
            }
        }
        return minutes;
    };
    auto dayBar = [&](int day) {
        const int date = calendar.dateAt(day);
        KBar bar;
        if (day == end.day) {
            const std::vector<MinuteData> minutes = minutesOf(day);
            // Stamped 15:00 even while the day is still trading, so the stamp stays the same as
            // the bar grows.
            bar = barOf(minutes.data(), minutes.data() + minutes.size(), chinaTime(date, 1500));
        } else {
            bar = *closedDayBar(id, day);
            // The minutes' prices adjusted one by one give the same bar: the rounding keeps
            // their order.
            const double multiplier = multiplierOf(day);
            if (multiplier != 1) {
                bar.open = prices.roundPrice(id, bar.open * multiplier);
                bar.high = prices.roundPrice(id, bar.high * multiplier);
                bar.low = prices.roundPrice(id, bar.low * multiplier);
                bar.close = prices.roundPrice(id, bar.close * multiplier);
            }
        }
        if (!universe.at(id).members.empty()) {
            if (day == end.day) {
                const MemberSummary now = summarize(universe.at(id).members, end);
                bar.rising = now.rising;
                bar.falling = now.falling;
            } else {
                const DayBasics b = prices.basics(id, day);
                bar.rising = b.rising;
                bar.falling = b.falling;
            }
        }
        return bar;
    };

    std::vector<KBar> bars;  // newest first while collecting
    const int perBar = minutesPerBar(period);
    if (perBar > 0) {
        for (int day = end.day; day >= 1 && static_cast<int>(bars.size()) < count; --day) {
            const std::vector<MinuteData> minutes = minutesOf(day);
            const int date = calendar.dateAt(day);
            const int n = static_cast<int>(minutes.size());
            // Rounds up so that an unfinished bar counts: 7 minutes at 5 per bar make 2 groups,
            // the second holding minutes 5 and 6.
            const int groups = (n + perBar - 1) / perBar;
            for (int g = groups - 1; g >= 0 && static_cast<int>(bars.size()) < count; --g) {
                const int from = g * perBar;
                const int to = std::min(n, from + perBar);
                // The stamp is that of the bar's full length: the second bar of those 7 minutes
                // already carries the end of minute 9.
                bars.push_back(barOf(minutes.data() + from, minutes.data() + to, minuteEnd(date, from + perBar - 1)));
            }
        }
    } else if (period == KPeriod::Day) {
        for (int day = end.day; day >= 1 && static_cast<int>(bars.size()) < count; --day) bars.push_back(dayBar(day));
    } else {
        long group = 0;
        for (int day = end.day; day >= 1; --day) {
            const long g = groupOf(period, calendar.dateAt(day));
            if (bars.empty() || g != group) {
                // The last group wanted is complete only once a day of the next older one turns
                // up, so the count is tested here and not in the loop's condition.
                if (static_cast<int>(bars.size()) == count) break;
                group = g;
                bars.push_back(dayBar(day));
                bars.back().rising = bars.back().falling = 0;
            } else {
                KBar earlier = dayBar(day);
                // Days come newest first, so the older day is the base: it keeps its open and
                // takes close and stamp from what was gathered so far.
                extend(earlier, bars.back());
                bars.back() = earlier;
            }
        }
    }
    std::reverse(bars.begin(), bars.end());
    return bars;
}

// Kept unadjusted, so one entry serves each kind of adjustment. Ask only for days that are over:
// an entry is not rebuilt while it stays cached.
DayCache<KBar>::Entry Market::Impl::closedDayBar(int id, int day) const {
    return closedDayBars.get(id, day, [&] {
        const std::vector<MinuteData> minutes = prices.path(id, day).minutes;
        return barOf(minutes.data(), minutes.data() + minutes.size(), chinaTime(calendar.dateAt(day), 1500));
    });
}

int Market::Impl::firstDayRead(KPeriod period, int endDay, int count) const {
    if (period == KPeriod::Day) return std::max(1, endDay - count + 1);
    // As klines() gathers weeks or months: back to the first day of the count-th.
    int groups = 0;
    long group = 0;
    for (int day = endDay; day >= 1; --day) {
        const long g = groupOf(period, calendar.dateAt(day));
        if (groups > 0 && g == group) continue;
        // This day opens one group too many, so the range begins a day later.
        if (groups == count) return day + 1;
        ++groups;
        group = g;
    }
    return 1;
}

int Market::makeDayBarsAhead(const std::string& code, KPeriod period, Time end, int count, int skip,
                             int most) const {
    const int id = impl_->universe.find(code);
    const auto at = impl_->momentAt(end);
    if (id < 0 || !at || count <= 0 || minutesPerBar(period) > 0) return 0;
    // The day of `end` is made from its minutes so far, never kept.
    const int first = impl_->firstDayRead(period, at->day, count);
    int made = 0;
    // With the end on day 100, first 91, skip 0 and most 3, days 99, 98 and 97 are made; skip 3
    // then goes on from 96. Bars already cached count as made too.
    for (int day = at->day - 1 - std::max(skip, 0); day >= first && made < most; --day, ++made)
        impl_->closedDayBar(id, day);
    return made;
}

}  // namespace qvmarket
