// Quotes, order books, financial figures and member summaries.
#include <algorithm>
#include <cmath>

#include "MarketImpl.h"
#include "Names.h"
#include "Random.h"

namespace qvmarket {
namespace {

double percent(double part, double whole) { return whole != 0 ? part / whole * 100 : 0; }

}  // namespace

// Bonus issues multiply the share count, so the same price gives a larger value after one: 100
// shares with a 0.4 bonus count as 140.
double Market::Impl::totalShares(int id, int day) const {
    return universe.at(id).totalShares * prices.shareMultiplier(id, day);
}

double Market::Impl::floatShares(int id, int day) const {
    return universe.at(id).floatShares * prices.shareMultiplier(id, day);
}

OrderBook Market::Impl::book(int id, double last, const DayBasics& day, Time at) const {
    OrderBook b;
    b.time = at;
    b.prevClose = day.prevClose;
    b.limitUp = day.limitUp;
    b.limitDown = day.limitDown;
    // Indices and blocks get the previous close and limits only, with no price levels.
    if (universe.at(id).type != kTypeStock) return b;

    // Times are grouped by integer division, so 99, 100 and 101 share one seed and, for the same
    // arguments, one book.
    Rng rng(hashOf(seed, hashText(universe.at(id).code), static_cast<std::uint64_t>(at / 3)));
    const double tick = prices.tickSize(id);
    const bool atTop = last >= day.limitUp;
    const bool atBottom = last <= day.limitDown;
    // Last lies on one side of a one-tick spread: at 10.00 the book is 10.00 / 10.01 or 9.99 /
    // 10.00. At a limit only one side exists; the 0 on the other keeps its levels from being
    // filled.
    double bid = atTop ? last : atBottom ? 0 : (rng.chance(0.5) ? last : last - tick);
    double ask = atBottom ? last : atTop ? 0 : bid + tick;
    const double lotsPerMinute = static_cast<double>(day.volume) / kMinutesPerDay / 100;
    std::int64_t bids = 0;
    std::int64_t asks = 0;
    for (int k = 0; k < 5; ++k) {
        const double depth = 1 + 0.3 * k;
        if (bid > 0 && bid >= day.limitDown) {
            b.bidPrice[k] = prices.roundPrice(id, bid);
            // The depth factor grows from 1 to 2.2 over the five levels, and the queue at a
            // reached limit is 20 times as large; the leading 1 keeps a filled level from showing
            // zero volume.
            b.bidVolume[k] = 100 * (1 + static_cast<std::int64_t>(lotsPerMinute * rng.uniform(0.1, 2.5) * depth * (atTop ? 20 : 1)));
            bids += b.bidVolume[k];
            bid -= tick;
        }
        if (ask > 0 && ask <= day.limitUp) {
            b.askPrice[k] = prices.roundPrice(id, ask);
            b.askVolume[k] = 100 * (1 + static_cast<std::int64_t>(lotsPerMinute * rng.uniform(0.1, 2.5) * depth * (atBottom ? 20 : 1)));
            asks += b.askVolume[k];
            ask += tick;
        }
    }
    b.orderDiff = static_cast<double>(bids - asks);
    b.orderRatio = percent(b.orderDiff, static_cast<double>(bids + asks));
    return b;
}

Financials Market::Impl::financials(int id, double price, int day) const {
    const Security& s = universe.at(id);
    // The seed leaves out the day, so per-share figures stay the same over time while totals
    // follow the share count and valuations the price. The draws are consumed in sequence;
    // inserting one shifts those after it.
    Rng rng(hashOf(seed, hashText(s.code), 0x66696e));
    const bool bank = s.industry >= 0 && industries()[static_cast<size_t>(s.industry)].mainBoardOnly;
    Financials f;
    f.code = s.code;
    f.totalShares = totalShares(id, day);
    f.floatAShares = s.subType == kSubTypeA ? floatShares(id, day) : 0;
    f.floatBShares = s.subType == kSubTypeB ? floatShares(id, day) : 0;

    f.bookPerShare = s.basePrice / (bank ? rng.uniform(0.5, 1.1) : rng.uniform(1.0, 6.0));
    f.roe = s.special ? rng.uniform(-40, 2) : rng.uniform(-3, 22);
    f.eps = f.bookPerShare * f.roe / 100;
    f.adjustedBookPerShare = f.bookPerShare * rng.uniform(0.97, 1.0);
    f.cashFlowPerShare = f.eps * rng.uniform(0.3, 1.8);
    f.reservePerShare = f.bookPerShare * rng.uniform(0.1, 0.4);
    f.undistributedPerShare = f.bookPerShare * rng.uniform(0.1, 0.5);

    // Derived top down so that the balance adds up: equity 40 at a ratio of 40% gives assets of
    // 100, liabilities of 60 and a debt ratio of 60%.
    f.equity = f.bookPerShare * f.totalShares;
    f.equityRatio = bank ? rng.uniform(6, 10) : rng.uniform(30, 75);
    f.totalAssets = f.equity / (f.equityRatio / 100);
    f.totalLiabilities = f.totalAssets - f.equity;
    f.debtRatio = percent(f.totalLiabilities, f.totalAssets);
    f.currentLiabilities = f.totalLiabilities * rng.uniform(0.5, 0.85);
    f.longTermLiabilities = f.totalLiabilities - f.currentLiabilities;
    f.currentAssets = f.totalAssets * rng.uniform(0.3, 0.7);
    f.fixedAssets = f.totalAssets * rng.uniform(0.05, 0.4);
    f.capitalReserve = f.reservePerShare * f.totalShares;
    f.undistributedProfit = f.undistributedPerShare * f.totalShares;

    f.netProfit = f.eps * f.totalShares;
    const double margin = rng.uniform(0.04, 0.25);
    // The absolute profit and the share of assets keep revenue positive when the company makes a
    // loss.
    f.revenue = std::abs(f.netProfit) / margin + f.totalAssets * 0.02;
    f.grossMargin = rng.uniform(12, 60);
    f.totalProfit = f.netProfit * rng.uniform(1.1, 1.3);
    f.operatingProfit = f.totalProfit * rng.uniform(0.8, 1.05);
    f.investmentIncome = f.totalProfit - f.operatingProfit;
    f.profitGrowth = rng.uniform(-50, 80);
    f.revenueGrowth = rng.uniform(-20, 40);

    f.totalValue = price * f.totalShares;
    f.floatValue = price * floatShares(id, day);
    // A loss has no meaningful ratio, so pe is 0 unless earnings are positive.
    f.pe = f.eps > 0 ? price / f.eps : 0;
    f.pb = f.bookPerShare > 0 ? price / f.bookPerShare : 0;
    return f;
}

MemberSummary Market::Impl::summarize(const std::vector<int>& ids, const Moment& at) const {
    MemberSummary sum;
    // Low enough that the first security leads even when all fall; ties keep the earlier one, and
    // an empty list leaves the leader as constructed.
    double best = -1e300;
    for (int id : ids) {
        const Quote q = quote(id, at);
        if (q.last > q.prevClose) ++sum.rising;
        else if (q.last < q.prevClose) ++sum.falling;
        else ++sum.unchanged;
        if (q.changePct > best) {
            best = q.changePct;
            sum.leader = Leader{q.code, q.name, q.last, q.changePct};
        }
        sum.amount += q.amount;
        sum.netInflow += q.netInflow;
        sum.floatValue += q.floatValue;
        sum.totalValue += q.totalValue;
        sum.floatShares += q.floatShares;
    }
    return sum;
}

Quote Market::Impl::quote(int id, const Moment& at) const {
    const Security& s = universe.at(id);
    const DayCache<DayPath>::Entry p = path(id, at.day);
    const DayBasics& day = p->basics;
    Trade lastTrade;
    // At least one minute must be visible: the last one's close is the quoted price and their
    // number is a divisor below.
    const std::vector<MinuteData> minutes = visible(*p, at.cutoff, &lastTrade);

    Quote q;
    q.code = s.code;
    q.name = s.name;
    q.tradeDate = day.date;
    q.time = lastTrade.time;
    q.prevClose = day.prevClose;
    q.limitUp = day.limitUp;
    q.limitDown = day.limitDown;
    q.open = day.open;
    q.high = q.low = day.open;
    std::int64_t buyVolume = 0;
    double buyAmount = 0;
    double closeSum = 0;
    for (const MinuteData& m : minutes) {
        q.high = std::max(q.high, m.high);
        q.low = std::min(q.low, m.low);
        q.volume += m.volume;
        q.amount += m.amount;
        q.tradeCount += m.trades;
        buyVolume += m.buyVolume;
        buyAmount += m.buyAmount;
        closeSum += m.close;
    }
    q.last = minutes.back().close;
    const bool composite = !s.members.empty();
    // Amount over volume would be money per share, not points, so composites average their minute
    // closes instead.
    q.average = composite ? closeSum / static_cast<double>(minutes.size())
                          : q.amount / static_cast<double>(std::max<std::int64_t>(q.volume, 1));
    q.lastVolume = lastTrade.volume;
    q.sharesPerTrade = q.tradeCount > 0 ? q.volume / q.tradeCount : 0;
    q.change = q.last - q.prevClose;
    q.changePct = percent(q.change, q.prevClose);
    q.amplitude = percent(q.high - q.low, q.prevClose);
    q.outsideVolume = static_cast<double>(buyVolume);
    q.insideVolume = static_cast<double>(q.volume - buyVolume);
    // Buying less selling: of an amount of 100 with 60 bought, 40 was sold and the inflow is 20.
    q.netInflow = buyAmount - (q.amount - buyAmount);

    const int elapsed = static_cast<int>(minutes.size());
    for (int k = 1; k <= 5; ++k) {
        // The close k minutes before the latest; early in the day, when there is none, the open
        // stands in.
        const int before = elapsed - 1 - k;
        const double then = before >= 0 ? minutes[static_cast<size_t>(before)].close : day.open;
        q.riseSpeed[k - 1] = percent(q.last - then, then);
    }
    double pastVolume = 0;
    for (int d = 1; d <= 5; ++d) pastVolume += static_cast<double>(prices.basics(id, at.day - d).volume);
    // Today's volume per elapsed minute over the five-day average per minute: 1,200,000 in 120
    // minutes is 10,000, against 5,000 for days of 1,200,000, giving 2.
    q.volumeRatio = (static_cast<double>(q.volume) / elapsed) / (pastVolume / 5 / kMinutesPerDay);

    // Changes over several days compare prices on today's ex-rights basis.
    auto comparable = [&](int back) {
        // A close of 20 before an action with factor 0.7 compares as 14, so an ex-rights drop does
        // not count as a loss.
        return prices.close(id, at.day - back) * prices.exFactor(id, at.day) / prices.exFactor(id, at.day - back);
    };
    q.change5Day = percent(q.last - comparable(5), comparable(5));
    q.avgChange3Day = (q.changePct + percent(comparable(1) - comparable(2), comparable(2)) +
                       percent(comparable(2) - comparable(3), comparable(3))) / 3;

    if (composite) {
        // Quotes every member at the same moment, and the inflow found above gives way to the
        // members' sum. Members must not lead back to this composite, or the calls would not end.
        const MemberSummary members = summarize(s.members, at);
        q.rising = members.rising;
        q.falling = members.falling;
        q.unchanged = members.unchanged;
        q.leader = members.leader;
        q.netInflow = members.netInflow;
        q.totalValue = members.totalValue;
        q.floatValue = members.floatValue;
        q.turnover = percent(static_cast<double>(q.volume), members.floatShares);
        return q;
    }

    q.totalShares = totalShares(id, at.day);
    q.floatShares = floatShares(id, at.day);
    q.totalValue = q.last * q.totalShares;
    q.floatValue = q.last * q.floatShares;
    q.turnover = percent(static_cast<double>(q.volume), q.floatShares);
    q.orderRatio = book(id, q.last, day, at.cutoff).orderRatio;
    const Financials f = financials(id, q.last, at.day);
    q.eps = f.eps;
    q.pe = f.pe;
    q.pb = f.pb;
    q.revenue = f.revenue;
    return q;
}

}  // namespace qvmarket
