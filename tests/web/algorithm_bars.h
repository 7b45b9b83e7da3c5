// Hand-made bars and capital-flow samples for the algorithm window's tests.
#pragma once

#include <cstring>
#include <vector>

#include "web/algorithm/algorithm_data.h"

namespace algorithm_test {

struct BarSpec {
    std::int64_t time;
    double open, high, low, close;
    std::int64_t volume = 0;
    std::int64_t rising = 0, falling = 0;
};

inline _KLINEDATA bar(const char* code, const BarSpec& s) {
    _KLINEDATA b;
    std::memset(&b, 0, sizeof(b));
    std::strncpy(b.Obj, code, sizeof(b.Obj) - 1);
    b.ShiJian = s.time;
    b.KaiPanJia = s.open;
    b.ZuiGaoJia = s.high;
    b.ZuiDiJia = s.low;
    b.ShouPanJia = s.close;
    b.ChengJiaoLiang = s.volume;
    b.ShangZhangJiaShu = s.rising;
    b.XiaDieJiaShu = s.falling;
    return b;
}

// Bars at the given times, each open 10, high 11, low 9, close 10.5.
inline std::vector<_KLINEDATA> barsAt(const char* code, std::initializer_list<std::int64_t> times) {
    std::vector<_KLINEDATA> out;
    for (const auto t : times)
        out.push_back(bar(code, {t, 10, 11, 9, 10.5, 1000}));
    return out;
}

inline std::vector<_KLINEDATA> barsFrom(const char* code, std::int64_t first, std::int64_t last,
                                        std::int64_t step = 1) {
    std::vector<_KLINEDATA> out;
    for (auto t = first; t <= last; t += step)
        out.push_back(bar(code, {t, 10, 11, 9, 10.5, 1000}));
    return out;
}

inline void deliver(Algorithm::KLineCache& cache, const std::vector<_KLINEDATA>& bars, unsigned short kind = RequestKind::KlineBars) {
    cache.recv(1, kind, 0, reinterpret_cast<const char*>(bars.data()),
               static_cast<int>(bars.size() * sizeof(_KLINEDATA)));
}

inline Algorithm::Bars asBars(const std::vector<_KLINEDATA>& bars) { return {bars.begin(), bars.end()}; }

// A trading day's time (UTC) from the 1st of June 2026, a Monday, counted in calendar days.
inline std::int64_t day(int n) { return 1780272000LL + n * 86400LL; }

}  // namespace algorithm_test
