/*
 * Gives the strip the visible bars as calendar days with pixel centres, read from the model at
 * each call. Days are cached by bar time, as the same bars are asked for at every layout.
 */
#include "kline/news/news_bars.h"

#include <algorithm>
#include <ctime>

#include "kline/view/bar_geometry.h"

bool KDataNewsBars::isIndex() const { return model.getSecurity().isIndex(); }

int KDataNewsBars::dayOf(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0: 118, 5 and 1 give 20180601.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int KDataNewsBars::cachedDay(std::int64_t seconds) {
    if (seconds == lastTime)
        return lastDay;
    // Inserting at the lower bound keeps the times sorted and unique, which the next search relies
    // on.
    auto at = std::lower_bound(days.begin(), days.end(), seconds,
                               [](const std::pair<std::int64_t, int>& d, std::int64_t s) { return d.first < s; });
    if (at == days.end() || at->first != seconds)
        at = days.insert(at, {seconds, dayOf(seconds)});
    lastTime = seconds;
    lastDay = at->second;
    return lastDay;
}

bool KDataNewsBars::visibleBars(int width, std::vector<Bar>& out) {
    out.clear();
    const int visible = model.getVisibleCount();
    if (visible <= 0 || visible > model.getViewInfo().wantedBars)
        return false;
    float barWidth = 0, gap = 0;
    computeBarGeometry(width, model.getCount(), model.isAtNewest(), barWidth, gap);
    const auto& bars = model.getBars();
    const int begin = std::max(0, model.getBeginIndex());
    // The end index is inclusive, hence the last valid index as its limit.
    const int end = std::min(model.getEndIndex(), static_cast<int>(bars.size()) - 1);
    for (int i = begin; i <= end; ++i) {
        const int k = i - begin;
        // Slots count from the first visible bar: width 5, gap 2 and k = 3 give 23.5, cut to 23.
        const auto x = static_cast<int>((barWidth + gap) * static_cast<float>(k) + barWidth / 2);
        out.push_back({cachedDay(bars[static_cast<size_t>(i)].ShiJian), x});
    }
    return !out.empty();
}
