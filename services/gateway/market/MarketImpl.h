// Internals shared by the Market implementation files.
#pragma once

#include <optional>

#include "Calendar.h"
#include "Market.h"
#include "News.h"
#include "DayCache.h"
#include "PriceModel.h"
#include "Universe.h"

namespace qvmarket {

// A trading day and how far into it the data reaches.
struct Moment {
    int day = 0;       // calendar position
    Time cutoff = 0;   // trades up to and including this time are visible
};

// What the members of a block or index do together.
struct MemberSummary {
    unsigned rising = 0;
    unsigned falling = 0;
    unsigned unchanged = 0;
    Leader leader;
    double amount = 0;
    double netInflow = 0;
    double floatValue = 0;
    double totalValue = 0;
    double floatShares = 0;
};

struct Market::Impl {
    explicit Impl(std::uint64_t seed);

    std::uint64_t seed;
    TradingCalendar calendar;
    Universe universe;
    PriceModel prices;
    NewsDesk newsDesk;
    mutable DayCache<DayPath> cache;
    // The bars of days that have closed, unadjusted: a long daily K-line makes each day's
    // minutes only once.
    mutable DayCache<KBar> closedDayBars;

    // The day whose data stands at `now`; none outside the simulated calendar.
    std::optional<Moment> momentAt(Time now) const;
    Moment closeOf(int day) const;
    DayCache<DayPath>::Entry path(int id, int day) const;
    // The minutes traded by `cutoff`; the last may be partly traded. `last`
    // receives the last visible trade.
    std::vector<MinuteData> visible(const DayPath& path, Time cutoff, Trade* last) const;

    double totalShares(int id, int day) const;
    double floatShares(int id, int day) const;

    Quote quote(int id, const Moment& at) const;
    OrderBook book(int id, double last, const DayBasics& day, Time at) const;
    Financials financials(int id, double price, int day) const;
    MemberSummary summarize(const std::vector<int>& ids, const Moment& at) const;

    // Blocks and block folders ("股票/zov自定义/行业板块").
    std::optional<Block> block(const std::string& path) const;
    std::vector<int> idsOf(const std::vector<std::string>& codes) const;

    // Forward-adjusted prices are scaled to the price basis of `basisDay`.
    std::vector<KBar> klines(int id, KPeriod period, Adjust adjust, const Moment& end, int count,
                             int basisDay) const;
    // The bar of a closed day, unadjusted, made once and kept in closedDayBars.
    DayCache<KBar>::Entry closedDayBar(int id, int day) const;
    // The oldest day that a daily, weekly or monthly series of `count` bars ending on `endDay`
    // reads.
    int firstDayRead(KPeriod period, int endDay, int count) const;
};

}  // namespace qvmarket
