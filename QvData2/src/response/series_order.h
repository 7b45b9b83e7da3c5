// The rows of one series (K-line bars, minute bars, trades) as a reply brings them, made fit for
// a chart before they are handed on: oldest first, a row sent twice once (of two bars with one
// time the one sent last, the newer state of that bar), and at most as many as a view can use,
// the newest. A reply that needed any of this is logged with what was done.
//
// Runs on the response worker; no state.
#pragma once

#include "QvData2/records.h"
#include "module_log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace qvdata {

// The most rows of one series a reply hands on: what one request may ask of the gateway for
// K-line bars and trades, and the minutes of a whole day for minute bars.
constexpr std::size_t kMostKlineBars = 10000;
constexpr std::size_t kMostTicks = 20000;
constexpr std::size_t kMostMinuteBars = 24 * 60;

// The part of a run of rows that is kept: rows[begin, end).
struct KeptRows {
    std::size_t begin;
    std::size_t end;
    std::size_t size() const { return end - begin; }
};

// How the rows of a series are ordered and which two are one row sent twice.
struct BarOrder {
    static std::int64_t key(const _KLINEDATA& bar) { return bar.ShiJian; }
    // One bar a time: a later row of the same time is the newer state of that bar.
    static bool same(const _KLINEDATA& a, const _KLINEDATA& b) { return a.ShiJian == b.ShiJian; }
};
struct TradeOrder {
    // Trades of one second follow the day's running volume, which every trade adds to; trades
    // without one keep the order they came in.
    static std::tuple<std::int64_t, std::int64_t> key(const TickItem& t) { return {t.ShiJian, t.ChengJiaoLiang}; }
    static bool same(const TickItem& a, const TickItem& b) {
        return std::tie(a.ShiJian, a.ChengJiaoJia, a.ChengJiaoLiang, a.ChengJiaoE, a.ChengJiaoDanBiShu, a.DanCiChengJiaoLiang,
                        a.DanCiChengJiaoE, a.DanCiChengJiaoDanBiShu, a.MaiMaiFangXiang) ==
               std::tie(b.ShiJian, b.ChengJiaoJia, b.ChengJiaoLiang, b.ChengJiaoE, b.ChengJiaoDanBiShu, b.DanCiChengJiaoLiang,
                        b.DanCiChengJiaoE, b.DanCiChengJiaoDanBiShu, b.MaiMaiFangXiang);
    }
};

// Orders rows[0, n) by Order::key, oldest first (a stable sort, and none for rows already in
// order), keeps the last of neighbours that Order::same calls one row, and keeps the newest
// `most` of the rest. `what` names the series in the log.
template <typename Order, typename Row>
KeptRows orderSeries(Row* rows, std::size_t n, std::size_t most, const char* what) {
    const auto before = [](const Row& a, const Row& b) { return Order::key(a) < Order::key(b); };
    const bool ordered = std::is_sorted(rows, rows + n, before);
    if (!ordered)
        std::stable_sort(rows, rows + n, before);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 < n && Order::same(rows[i], rows[i + 1]))
            continue;
        if (kept != i)
            rows[kept] = rows[i];
        ++kept;
    }
    const std::size_t begin = kept > most ? kept - most : 0;
    if (!ordered || kept < n || begin > 0)
        QVLOG_WARN(what << ": a reply of " << n << " rows" << (ordered ? "" : " out of order") << ", " << (n - kept)
                        << " sent twice dropped, " << begin << " oldest dropped, " << (kept - begin) << " kept");
    return {begin, kept};
}

}  // namespace qvdata
