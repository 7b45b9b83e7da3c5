/*
 * Computes closes, daily figures, minute paths and single trades for each security from hashes of
 * the seed, so the same arguments give the same prices. The constructor must keep its order: keys
 * and volatility scales, then member weights, then limit-day picks, then events by date, because
 * weights read the keys and events read the picks. After that the price tables no longer change,
 * and queries write only the map of composite days, under its mutex. A query goes from level to
 * close, on to the day's basics, then to a minute path whose amounts are summed from its trades.
 */
#include "PriceModel.h"

#include <algorithm>
#include <cmath>

#include "Random.h"

namespace qvmarket {
namespace {

// The slow components are bridges over this many calendar positions.
constexpr int kBridgeSpan = 1 << 14;
constexpr int kKnotSpacing = 4;
constexpr double kSqrt3 = 1.7320508075688772;

// Market-wide factor.
constexpr double kMarketTrend = 0.007;
constexpr double kMarketNoise = 0.007;

// Intraday volatility of a bridge path over a whole day.
constexpr double kStockDaySigma = 0.012;
constexpr double kCompositeDaySigma = 0.006;

// minuteTrades needs at least four trades, for open, close, high and low, and each takes a whole
// lot.
constexpr int kMinLotsPerMinute = 4;

enum Salt : std::uint64_t { kNoise = 1, kOpen, kVolume, kPath, kTrades, kMarket, kLimitUp, kLimitDown, kLimitMinute };

// A limit day reaches its limit with the close of a minute between 13:16 and 14:35.
constexpr int kFirstLimitMinute = 135;
constexpr int kLimitMinutes = 80;

// Stocks of the 20% boards (ChiNext, STAR) make the limit days: at their limit
// they lead the day's change ranking, which no other stock can reach.
bool makesLimitDays(const Security& s) {
    return s.type == kTypeStock && s.subType == kSubTypeA && !s.special && s.limitRate >= 0.2;
}

// Midpoint-displacement bridge pinned to 0 at both ends of the span; the
// displacement at each level is uniform with the variance of a Brownian
// bridge, which bounds the slope between knots by about 2.1 * sigma.
double bridge(std::uint64_t key, int day, double sigma) {
    // Narrows [lo, hi] to the knots around the day. A displacement is hashed from the knot's
    // position alone, so days sharing a knot agree on its value. Day 5 ends between knots 4 and 8
    // and takes a quarter of the way from the first to the second.
    int lo = 0;
    int hi = kBridgeSpan;
    double wlo = 0;
    double whi = 0;
    while (hi - lo > kKnotSpacing) {
        const int mid = (lo + hi) / 2;
        const double half = kSqrt3 * sigma * std::sqrt(static_cast<double>(hi - lo)) / 2;
        const double wmid = (wlo + whi) / 2 + half * signedUnitOf(hashOf(key, static_cast<std::uint64_t>(mid)));
        if (day < mid) {
            hi = mid;
            whi = wmid;
        } else {
            lo = mid;
            wlo = wmid;
        }
    }
    return wlo + (whi - wlo) * (day - lo) / (hi - lo);
}

double noise(std::uint64_t key, int day, double amplitude) {
    return amplitude * signedUnitOf(hashOf(key, static_cast<std::uint64_t>(day), kNoise));
}

double volatilityScale(const Security& s) {
    if (s.limitRate >= 0.2) return 1.8;
    if (s.limitRate > 0 && s.limitRate < 0.1) return 0.4;
    return 1.0;
}

// Relative trading activity over the day: busy after the open and before the close.
double activity(int minute) {
    if (minute < 120) return 1.0 + 1.4 * std::exp(-minute / 12.0);
    return 0.8 + 0.3 * std::exp(-(minute - 120) / 15.0) + 0.6 * std::exp(-(239 - minute) / 12.0);
}

}  // namespace

PriceModel::PriceModel(std::uint64_t seed, const Universe& universe, const TradingCalendar& calendar)
    : seed_(seed), universe_(universe), calendar_(calendar), referenceDay_(calendar.indexOf(20240102)) {
    const auto& list = universe.securities();
    keys_.resize(list.size());
    scale_.resize(list.size());
    weights_.resize(list.size());
    actions_.resize(list.size());
    // Keys and scales are filled for the whole list first, because the weights below call
    // stockLevel on members at any position.
    for (size_t id = 0; id < list.size(); ++id) {
        keys_[id] = hashOf(seed, hashText(list[id].code));
        scale_[id] = volatilityScale(list[id]);
    }
    for (size_t id = 0; id < list.size(); ++id) {
        const Security& s = list[id];
        if (s.members.empty()) continue;
        // Indices weight by total value, blocks by float value, on the reference day.
        const bool index = s.type == kTypeIndex;
        double total = 0;
        for (int m : s.members) {
            const Security& member = universe.at(m);
            total += (index ? member.totalShares : member.floatShares) * stockLevel(m, referenceDay_);
        }
        // Dividing by the total makes the weighted member levels add up to 1 on the reference day,
        // so a composite then stands at its own s.level.
        for (int m : s.members) {
            const Security& member = universe.at(m);
            weights_[id].push_back((index ? member.totalShares : member.floatShares) / total);
        }
    }
    pickLimitDays();
    settleEvents();
}

void PriceModel::pickLimitDays() {
    std::vector<int> pool;
    for (int id = 0; id < static_cast<int>(universe_.securities().size()); ++id)
        if (makesLimitDays(universe_.at(id))) pool.push_back(id);
    limitPicks_.assign(static_cast<size_t>(calendar_.size()), LimitPicks());
    jumps_.resize(universe_.securities().size());
    // The tables are sized before this return, so with fewer than two candidates lookups still
    // work and find no picks.
    if (pool.size() < 2) return;
    const auto count = static_cast<std::uint64_t>(pool.size());
    // Day 0 has no previous close to take a limit from.
    for (int day = 1; day < calendar_.size(); ++day) {
        const auto up = hashOf(seed_, static_cast<std::uint64_t>(day), kLimitUp) % count;
        // Drawing from one fewer and stepping over up keeps the two stocks different: with five in
        // the pool and up = 2, draws 0 to 3 become 0, 1, 3, 4.
        auto down = hashOf(seed_, static_cast<std::uint64_t>(day), kLimitDown) % (count - 1);
        if (down >= up) ++down;
        limitPicks_[static_cast<size_t>(day)] = LimitPicks{pool[up], pool[down]};
    }
}

// Corporate actions and limit days in date order, an action before a limit day of
// the same date: each needs the closes before it, which the earlier ones shape.
void PriceModel::settleEvents() {
    struct Event {
        int day;
        int id;
        const Action* action;  // null for a limit day
    };
    std::vector<Event> events;
    for (int id = 0; id < static_cast<int>(universe_.securities().size()); ++id)
        for (const Action& action : universe_.at(id).actions)
            events.push_back(Event{calendar_.indexOf(action.date), id, &action});
    for (int day = 1; day < calendar_.size(); ++day) {
        const LimitPicks& picks = limitPicks_[static_cast<size_t>(day)];
        for (int id : {picks.up, picks.down})
            if (id >= 0) events.push_back(Event{day, id, nullptr});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.day != b.day ? a.day < b.day : (a.action != nullptr) > (b.action != nullptr);
    });
    for (const Event& e : events) {
        if (e.action != nullptr)
            settleAction(e.id, *e.action);
        else
            settleJump(e.id, e.day);
    }
}

// Appends the ratio of the limit price to the close the stock would have had, earlier fading jumps
// included: 12.00 against 10.00 gives 1.2. Because events come in date order, each stock's list
// stays sorted by day, which jumpFactor relies on to stop early.
void PriceModel::settleJump(int id, int day) {
    const double level = stockLevel(id, day) * exFactor(id, day) * jumpFactor(id, day);
    jumps_[static_cast<size_t>(id)].push_back(Jump{day, limitPrice(id, day, limitSide(id, day)) / level});
}

// Multiplies what is left of past jumps; a jump does not count on its own day, when close returns
// the limit price itself. A factor of 1.2 gives 1.19 one trading day later, 1.10 after ten and 1
// from the twentieth on.
double PriceModel::jumpFactor(int id, int day) const {
    double factor = 1;
    for (const Jump& jump : jumps_[static_cast<size_t>(id)]) {
        if (jump.day >= day) break;
        const int since = day - jump.day;
        if (since < kLimitJumpDays)
            factor *= 1 + (jump.factor - 1) * (1 - static_cast<double>(since) / kLimitJumpDays);
    }
    return factor;
}

int PriceModel::limitSide(int id, int day) const {
    if (day < 0 || day >= static_cast<int>(limitPicks_.size())) return 0;
    const LimitPicks& picks = limitPicks_[static_cast<size_t>(day)];
    return picks.up == id ? 1 : picks.down == id ? -1 : 0;
}

LimitPicks PriceModel::limitPicks(int day) const {
    if (day < 0 || day >= static_cast<int>(limitPicks_.size())) return {};
    return limitPicks_[static_cast<size_t>(day)];
}

int PriceModel::limitMinute(int id, int day) const {
    const auto h = hashOf(keys_[static_cast<size_t>(id)], static_cast<std::uint64_t>(day), kLimitMinute);
    return kFirstLimitMinute + static_cast<int>(h % kLimitMinutes);
}

// Uses the same arithmetic as limitUp and limitDown in stockBasics, so a limit-day close equals
// the limit exactly and tests such as last >= limitUp hold.
double PriceModel::limitPrice(int id, int day, int side) const {
    return roundPrice(id, prevClose(id, day) * (1 + side * universe_.at(id).limitRate));
}

double PriceModel::tickSize(int id) const { return std::pow(10.0, -universe_.at(id).decimals); }

double PriceModel::roundPrice(int id, double price) const {
    const double unit = std::pow(10.0, universe_.at(id).decimals);
    return std::round(price * unit) / unit;
}

// Turns a summed log move into a price above a floor, so with basePrice above floorPrice a long
// fall flattens out towards the floor. With floor 2, base 10 and exponent 0.1 the level is 2 + 8 *
// 1.105 = 10.84. Ex-rights factors and limit jumps are left out; close applies them.
double PriceModel::stockLevel(int id, int day) const {
    const Security& s = universe_.at(id);
    const std::uint64_t market = hashOf(seed_, kMarket);
    const std::uint64_t key = keys_[static_cast<size_t>(id)];
    const double scale = scale_[static_cast<size_t>(id)];
    const double marketMove = bridge(market, day, kMarketTrend) + noise(market, day, kMarketNoise);
    const double ownMove = bridge(key, day, s.trendSigma) + noise(key, day, s.noiseAmp);
    return s.floorPrice + (s.basePrice - s.floorPrice) * std::exp(scale * (s.beta * marketMove + ownMove));
}

// Sums raw member levels, so neither a member's ex-rights drop nor its limit jump moves the
// composite.
double PriceModel::compositeLevel(int id, int day) const {
    const Security& s = universe_.at(id);
    const auto& w = weights_[static_cast<size_t>(id)];
    double sum = 0;
    for (size_t i = 0; i < s.members.size(); ++i) sum += w[i] * stockLevel(s.members[i], day);
    return s.level * sum;
}

double PriceModel::level(int id, int day) const {
    return universe_.at(id).members.empty() ? stockLevel(id, day) : compositeLevel(id, day);
}

double PriceModel::exFactor(int id, int day) const {
    const int date = calendar_.dateAt(day);
    double factor = 1;
    for (const AppliedAction& a : actions_[static_cast<size_t>(id)])
        if (a.date <= date) factor *= a.factor;
    return factor;
}

double PriceModel::shareMultiplier(int id, int day) const {
    const int date = calendar_.dateAt(day);
    double multiplier = 1;
    for (const AppliedAction& a : actions_[static_cast<size_t>(id)])
        if (a.date <= date) multiplier *= 1 + a.bonusRatio;
    return multiplier;
}

const std::vector<AppliedAction>& PriceModel::actions(int id) const { return actions_[static_cast<size_t>(id)]; }

// Settled in date order: each reference price depends on the earlier ones.
void PriceModel::settleAction(int id, const Action& action) {
    const int day = calendar_.indexOf(action.date);
    // With a last close of 20, cashYield 0.02 and bonusRatio 0.4, cash is 0.40, the reference (20
    // - 0.4) / 1.4 = 14.00 and the factor 0.7. The last close already carries earlier factors, so
    // the factors multiply.
    const double last = close(id, day - 1);
    AppliedAction a;
    a.date = action.date;
    a.cashPerShare = std::round(action.cashYield * last * 1000) / 1000;
    a.bonusRatio = last >= 12 ? action.bonusRatio : 0;  // bonus issues only for dear shares
    a.reference = roundPrice(id, (last - a.cashPerShare) / (1 + a.bonusRatio));
    a.factor = a.reference / last;
    actions_[static_cast<size_t>(id)].push_back(a);
}

double PriceModel::close(int id, int day) const {
    if (!universe_.at(id).members.empty()) return roundPrice(id, compositeLevel(id, day));
    // Comes before the level formula, since the limit price replaces it. limitPrice asks for the
    // previous close, so consecutive limit days recurse backwards; day 0 has no pick, which ends
    // the chain.
    if (const int side = limitSide(id, day)) return limitPrice(id, day, side);
    return roundPrice(id, stockLevel(id, day) * exFactor(id, day) * jumpFactor(id, day));
}

// On an ex-date the reference price stands in for yesterday's close, so limits and changes are
// measured from the price after the action.
double PriceModel::prevClose(int id, int day) const {
    const int date = calendar_.dateAt(day);
    for (const AppliedAction& a : actions_[static_cast<size_t>(id)])
        if (a.date == date) return a.reference;
    return close(id, day - 1);
}

std::int64_t PriceModel::stockVolume(int id, int day, double prev, double close) const {
    const Security& s = universe_.at(id);
    const std::uint64_t h = hashOf(keys_[static_cast<size_t>(id)], static_cast<std::uint64_t>(day), kVolume);
    // Larger moves trade more: at scale 1, a rise from 10 to 11 gives a swing of 0.095 and
    // multiplies volume by about 2.14. Dividing by the scale measures the move against the stock's
    // usual size.
    const double swing = std::abs(std::log(close / prev)) / scale_[static_cast<size_t>(id)];
    const double shares = s.floatShares * shareMultiplier(id, day) * s.turnover *
                          std::exp(0.5 * signedUnitOf(h)) * (1 + 12 * swing);
    // At least 4 * 240 * 2 = 1920 lots, twice what path hands out as the per-minute minimum, so
    // its spare cannot go negative.
    const std::int64_t lots = std::max<std::int64_t>(kMinLotsPerMinute * kMinutesPerDay * 2,
                                                     static_cast<std::int64_t>(shares / 100));
    return lots * 100;
}

DayBasics PriceModel::stockBasics(int id, int day) const {
    const Security& s = universe_.at(id);
    DayBasics b;
    b.day = day;
    b.date = calendar_.dateAt(day);
    b.prevClose = prevClose(id, day);
    b.close = close(id, day);
    b.limitUp = roundPrice(id, b.prevClose * (1 + s.limitRate));
    b.limitDown = roundPrice(id, b.prevClose * (1 - s.limitRate));
    const double u = signedUnitOf(hashOf(keys_[static_cast<size_t>(id)], static_cast<std::uint64_t>(day), kOpen));
    const double gap = 0.3 * std::log(b.close / b.prevClose) + 0.006 * scale_[static_cast<size_t>(id)] * u;
    b.open = std::clamp(roundPrice(id, b.prevClose * std::exp(gap)), b.limitDown, b.limitUp);
    b.volume = stockVolume(id, day, b.prevClose, b.close);
    // An estimate from the mean of open and close. For stocks, path replaces it with the sum of
    // the trades; composites add up the estimates.
    b.amount = static_cast<double>(b.volume) * (b.open + b.close) / 2;
    return b;
}

// Visits each member, so results are kept per id and day. The work is done outside the lock; two
// threads may both do it, but they get equal values and emplace keeps the first. Limits stay 0.
DayBasics PriceModel::compositeBasics(int id, int day) const {
    const std::uint64_t cacheKey = (static_cast<std::uint64_t>(id) << 32) | static_cast<std::uint32_t>(day);
    {
        std::lock_guard<std::mutex> lock(compositeLock_);
        auto it = compositeDays_.find(cacheKey);
        if (it != compositeDays_.end()) return it->second;
    }
    DayBasics b;
    b.day = day;
    b.date = calendar_.dateAt(day);
    b.prevClose = close(id, day - 1);
    b.close = close(id, day);
    const double u = signedUnitOf(hashOf(keys_[static_cast<size_t>(id)], static_cast<std::uint64_t>(day), kOpen));
    b.open = roundPrice(id, b.prevClose * std::exp(0.3 * std::log(b.close / b.prevClose) + 0.002 * u));
    for (int m : universe_.at(id).members) {
        const DayBasics mb = stockBasics(m, day);
        b.volume += mb.volume;
        b.amount += mb.amount;
        if (mb.close > mb.prevClose) ++b.rising;
        else if (mb.close < mb.prevClose) ++b.falling;
        else ++b.unchanged;
    }
    std::lock_guard<std::mutex> lock(compositeLock_);
    compositeDays_.emplace(cacheKey, b);
    return b;
}

DayBasics PriceModel::basics(int id, int day) const {
    return universe_.at(id).members.empty() ? stockBasics(id, day) : compositeBasics(id, day);
}

DayPath PriceModel::path(int id, int day) const {
    const bool composite = !universe_.at(id).members.empty();
    DayPath p;
    p.id = id;
    p.basics = basics(id, day);
    const DayBasics& b = p.basics;
    const std::uint64_t key = hashOf(keys_[static_cast<size_t>(id)], static_cast<std::uint64_t>(day), kPath);
    Rng rng(key);

    const double sigma = composite ? kCompositeDaySigma : kStockDaySigma * scale_[static_cast<size_t>(id)];
    const double step = sigma / std::sqrt(static_cast<double>(kMinutesPerDay));
    std::vector<double> walk(kMinutesPerDay + 1, 0.0);
    for (int i = 1; i <= kMinutesPerDay; ++i) walk[static_cast<size_t>(i)] = walk[static_cast<size_t>(i) - 1] + step * rng.normal();

    const double tick = tickSize(id);
    // Composites carry limits of 0, and clamping to those would flatten the price to 0.
    auto limit = [&](double price) {
        return composite ? price : std::clamp(price, b.limitDown, b.limitUp);
    };
    // On a limit day the bridge ends at the limit (the day's close) with the minute that
    // reaches it, touching it nowhere before; from then on the stock stays there.
    const int side = composite ? 0 : limitSide(id, day);
    const int end = side != 0 ? limitMinute(id, day) + 1 : kMinutesPerDay;
    auto inside = [&](double price) {
        if (side > 0) return std::min(limit(price), b.limitUp - tick);
        if (side < 0) return std::max(limit(price), b.limitDown + tick);
        return limit(price);
    };
    const double lo = std::log(b.open);
    const double lc = std::log(b.close);
    p.minutes.resize(kMinutesPerDay);
    double previous = b.open;
    std::vector<double> weight(kMinutesPerDay);
    double weightSum = 0;
    for (int i = 0; i < kMinutesPerDay; ++i) {
        MinuteData& m = p.minutes[static_cast<size_t>(i)];
        m.open = previous;
        if (i >= end) {
            // Held at the limit: one price, and little traded.
            m.high = m.low = m.close = b.close;
            weight[static_cast<size_t>(i)] = activity(i) * rng.uniform(0.2, 0.5);
            weightSum += weight[static_cast<size_t>(i)];
            continue;
        }
        const double f = (i + 1.0) / end;
        // At f = 1 the two walk terms cancel and the log price is lc; halfway it is the mean of lo
        // and lc plus the walk there less half of its final value.
        const double x = lo + f * (lc - lo) + walk[static_cast<size_t>(i) + 1] - f * walk[static_cast<size_t>(end)];
        const bool last = i == end - 1;
        // The final close is assigned, not computed, because on a limit day inside would hold it
        // one tick off the limit.
        m.close = last ? b.close : inside(roundPrice(id, std::exp(x)));
        // Scale of the overshoot beyond open and close in ticks, 0.08% of the price: at 20.00 with
        // a 0.01 tick it is 1.6, and a uniform draw of 0.5 gives 0.693 * 1.6, floored to 1 tick.
        const double reach = m.close * 0.0008 / tick;
        const double up = std::max(m.open, m.close) + tick * std::floor(-std::log(1 - rng.uniform()) * reach);
        const double down = std::min(m.open, m.close) - tick * std::floor(-std::log(1 - rng.uniform()) * reach);
        m.high = last ? limit(up) : inside(up);
        m.low = last ? limit(down) : inside(down);
        previous = m.close;
        weight[static_cast<size_t>(i)] =
            activity(i) * rng.uniform(0.6, 1.4) * (1 + 40 * std::abs(std::log(m.close / m.open)));
        weightSum += weight[static_cast<size_t>(i)];
    }

    // Share the day's lots out over the minutes, at least a few lots each.
    const std::int64_t lots = b.volume / 100;
    const std::int64_t spare = lots - kMinLotsPerMinute * kMinutesPerDay;
    std::int64_t given = 0;
    for (int i = 0; i < kMinutesPerDay; ++i) {
        const auto extra = static_cast<std::int64_t>(static_cast<double>(spare) * weight[static_cast<size_t>(i)] / weightSum);
        p.minutes[static_cast<size_t>(i)].volume = (kMinLotsPerMinute + extra) * 100;
        given += kMinLotsPerMinute + extra;
    }
    // Hands out the lots lost to truncation one at a time. 97 shares no factor with 240, so the
    // minutes 0, 97, 194, 51 and so on do not repeat until all 240 have had one.
    for (std::int64_t k = 0; given < lots; ++k, ++given)
        p.minutes[static_cast<size_t>((k * 97) % kMinutesPerDay)].volume += 100;

    // Composite prices are points, not money per share, so minuteTrades values their volume at
    // this average; 0 marks a stock, whose trades use their own price. Must be set before
    // fillTrades.
    p.valuePerShare = composite ? b.amount / static_cast<double>(b.volume) : 0;
    fillTrades(p, key);
    return p;
}

// Builds each minute's trades and keeps only the sums. minuteTrades reseeds from id, day and
// minute, so later calls return the same trades and agree with these totals; prices, volumes and
// valuePerShare must already be filled in.
void PriceModel::fillTrades(DayPath& path, std::uint64_t key) const {
    double amount = 0;
    for (int i = 0; i < kMinutesPerDay; ++i) {
        MinuteData& m = path.minutes[static_cast<size_t>(i)];
        m.amount = m.buyVolume = m.trades = 0;
        m.buyAmount = 0;
        for (const Trade& t : minuteTrades(path, i)) {
            m.amount += t.amount;
            m.trades += t.orders;
            if (t.direction > 0) {
                m.buyVolume += t.volume;
                m.buyAmount += t.amount;
            }
        }
        amount += m.amount;
    }
    if (path.valuePerShare == 0) path.basics.amount = amount;
}

std::vector<Trade> PriceModel::minuteTrades(const DayPath& path, int minute) const {
    const MinuteData& m = path.minutes[static_cast<size_t>(minute)];
    const DayBasics& b = path.basics;
    Rng rng(hashOf(keys_[static_cast<size_t>(path.id)], static_cast<std::uint64_t>(b.day),
                   static_cast<std::uint64_t>(minute), kTrades));
    const std::int64_t lots = m.volume / 100;
    // The volume floor gives at least four lots, so n is at least 4 and the positions 1 to n - 2
    // have room for both the high and the low.
    const int n = static_cast<int>(std::min<std::int64_t>(lots, 4 + rng.range(0, 8)));
    const double tick = tickSize(path.id);

    std::vector<Trade> trades(static_cast<size_t>(n));
    // First trade at the minute's open, last at its close; the high and the
    // low each once in between; the rest anywhere in the range.
    const int highAt = rng.range(1, n - 2);
    int lowAt = rng.range(1, n - 2);
    if (lowAt == highAt) lowAt = highAt == 1 ? 2 : highAt - 1;
    const long steps = std::lround((m.high - m.low) / tick);
    for (int k = 0; k < n; ++k) {
        double price = m.low + tick * static_cast<double>(rng.range(0, static_cast<int>(steps)));
        if (k == 0) price = m.open;
        else if (k == n - 1) price = m.close;
        else if (k == highAt) price = m.high;
        else if (k == lowAt) price = m.low;
        trades[static_cast<size_t>(k)].price = roundPrice(path.id, price);
    }

    std::vector<double> share(static_cast<size_t>(n));
    double shareSum = 0;
    for (double& s : share) shareSum += (s = rng.uniform(0.2, 1.0));
    // Each trade gets one lot up front and the last takes what truncation leaves, so the volumes
    // add up to the minute's exactly.
    std::int64_t left = lots - n;
    for (int k = 0; k < n; ++k) {
        const std::int64_t extra = k == n - 1 ? left : static_cast<std::int64_t>(static_cast<double>(lots - n) * share[static_cast<size_t>(k)] / shareSum);
        left -= extra;
        trades[static_cast<size_t>(k)].volume = (1 + extra) * 100;
    }

    const Time start = minuteStart(b.date, minute);
    const Time windowStart = minute == 0 ? chinaTime(b.date, 930) : start;
    double reference = minute == 0 ? b.prevClose : path.minutes[static_cast<size_t>(minute) - 1].close;
    for (int k = 0; k < n; ++k) {
        Trade& t = trades[static_cast<size_t>(k)];
        if (minute == 0 && k == 0) {
            t.time = start;  // the opening auction
        } else {
            const int slot = minute == 0 ? k - 1 : k;
            const int slots = minute == 0 ? n - 1 : n;
            // Each trade has its own slice of the minute, which keeps times in order. With six
            // slots, slot 2 and a draw of 0.5 give 25, so the trade falls 26 seconds after the
            // window starts.
            t.time = windowStart + 1 + static_cast<Time>((slot + rng.uniform()) * 60 / slots);
        }
        // Compares with the trade before, or for the first with the previous minute's close or the
        // previous day's; an unchanged price is decided by a draw.
        t.direction = t.price > reference ? 1 : t.price < reference ? -1 : (rng.chance(0.5) ? 1 : -1);
        t.amount = static_cast<double>(t.volume) * (path.valuePerShare > 0 ? path.valuePerShare : t.price);
        t.orders = 1 + t.volume / 100 / rng.range(3, 15);
        reference = t.price;
    }
    return trades;
}

}  // namespace qvmarket
