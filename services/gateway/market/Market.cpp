/*
 * Answers queries about securities, blocks and news as they stand at a time the caller passes in.
 * Most queries about one security turn its code into an id and the time into a Moment, a trading
 * day with a cutoff, and return an empty result when either fails. The day's path is then read
 * only up to the cutoff, so later trades do not show. Paths go through a bounded cache that const
 * methods fill as they run. Lists of securities come from block(), which resolves unions, market
 * segments, single blocks and folders, and feeds both ranking and block statistics.
 */
#include "Market.h"

#include <algorithm>
#include <functional>
#include <map>

#include "MarketImpl.h"

namespace qvmarket {
namespace {

constexpr size_t kCachedPaths = 6000;  // about one day of every security
constexpr size_t kCachedDayBars = 50000;  // about a hundred long daily K-lines

// Block folders the client asks for under a second name.
const std::map<std::string, std::string> kFolderAliases = {
    {"股票/zov自定义/行业板块", "股票/zov自定义/指数板块/行业板块"},
    {"股票/zov自定义/热门概念", "股票/zov自定义/指数板块/热门概念"},
};

// The stamp of minute bar `minute` of `date` with trades up to `cutoff`: the end of its minute,
// also while it is still being traded, so that every push of it carries the stamp it keeps once
// done. Before the market opens the first bar holds only the call auction's trade and carries
// the auction's time; from the open on it is stamped as every other minute is.
Time minuteStamp(int date, int minute, Time cutoff) {
    // A cutoff of exactly 09:30:00 still gives the early stamp; one second later the bar carries
    // the end of its minute.
    if (minute == 0 && cutoff <= chinaTime(date, 930)) return minuteStart(date, 0);
    return minuteEnd(date, minute);
}

// Two or more blocks asked for as one: "A or block=B".
constexpr const char* kBlockUnion = " or block=";

// The market segments: every security of a market and board, by path.
bool isAShare(const Security& s) { return s.type == kTypeStock && s.subType == kSubTypeA; }
// The segments take every code without this prefix as Shenzhen, so a third market would need its
// own test there.
bool onShanghai(const Security& s) { return s.code.compare(0, 2, "SH") == 0; }

// A segment has no stored member list: `holds` is run over all securities each time block() is
// asked for the path.
struct Segment {
    const char* path;
    std::function<bool(const Security&)> holds;
};

// Built once, on first use. Several segments stand under two roots because block() compares the
// complete path.
const std::vector<Segment>& segments() {
    static const std::vector<Segment> all = {
        {"市场/沪深市场/上证A股", [](const Security& s) { return isAShare(s) && onShanghai(s); }},
        {"市场/沪深市场/深证A股", [](const Security& s) { return isAShare(s) && !onShanghai(s); }},
        {"市场/沪深市场/上证B股", [](const Security& s) { return s.board == Board::ShB; }},
        {"市场/沪深市场/深证B股", [](const Security& s) { return s.board == Board::SzB; }},
        {"市场/沪深市场/沪深指数", [](const Security& s) { return s.board == Board::Index; }},
        {"市场/沪深市场/上证指数", [](const Security& s) { return s.board == Board::Index && onShanghai(s); }},
        {"市场/沪深市场/深证指数", [](const Security& s) { return s.board == Board::Index && !onShanghai(s); }},
        {"股票/市场分类/全部A股", [](const Security& s) { return isAShare(s); }},
        {"股票/市场分类/上证A股", [](const Security& s) { return isAShare(s) && onShanghai(s); }},
        {"股票/市场分类/深证A股", [](const Security& s) { return isAShare(s) && !onShanghai(s); }},
        {"股票/市场分类/上证B股", [](const Security& s) { return s.board == Board::ShB; }},
        {"股票/市场分类/深证B股", [](const Security& s) { return s.board == Board::SzB; }},
        {"股票/市场分类/中小企业板", [](const Security& s) { return s.board == Board::Sme; }},
        {"股票/市场分类/创业板", [](const Security& s) { return s.board == Board::ChiNext; }},
    };
    return all;
}

// Only a complete path is replaced; one that leads further down from an aliased folder comes back
// unchanged.
std::string unalias(const std::string& path) {
    auto it = kFolderAliases.find(path);
    return it == kFolderAliases.end() ? path : it->second;
}

// The slash test keeps a sibling with the same beginning out: "A/B" is below "A", while "AB", "A/"
// and "A" itself are not.
bool isBelow(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

using FieldOf = std::function<double(const Quote&)>;

// The keys are the field names clients may sort by, and isRankField() accepts exactly these.
// Integer fields are converted to double so that all share one signature. The numbered
// FenZhongZhangFu keys count from 1, the array they read from 0.
const std::map<std::string, FieldOf>& rankFields() {
    static const std::map<std::string, FieldOf> fields = {
        {"ZhangFu", [](const Quote& q) { return q.changePct; }},
        {"ZhangDie", [](const Quote& q) { return q.change; }},
        {"ZuiXinJia", [](const Quote& q) { return q.last; }},
        {"KaiPanJia", [](const Quote& q) { return q.open; }},
        {"ZuiGaoJia", [](const Quote& q) { return q.high; }},
        {"ZuiDiJia", [](const Quote& q) { return q.low; }},
        {"ZuoShou", [](const Quote& q) { return q.prevClose; }},
        {"JunJia", [](const Quote& q) { return q.average; }},
        {"ChengJiaoLiang", [](const Quote& q) { return static_cast<double>(q.volume); }},
        {"ChengJiaoE", [](const Quote& q) { return q.amount; }},
        {"XianShou", [](const Quote& q) { return static_cast<double>(q.lastVolume); }},
        {"HuanShou", [](const Quote& q) { return q.turnover; }},
        {"LiangBi", [](const Quote& q) { return q.volumeRatio; }},
        {"ZhenFu", [](const Quote& q) { return q.amplitude; }},
        {"WeiBi", [](const Quote& q) { return q.orderRatio; }},
        {"NeiPan", [](const Quote& q) { return q.insideVolume; }},
        {"WaiPan", [](const Quote& q) { return q.outsideVolume; }},
        {"ZongShiZhi", [](const Quote& q) { return q.totalValue; }},
        {"LiuTongShiZhi", [](const Quote& q) { return q.floatValue; }},
        {"ShiYingLv", [](const Quote& q) { return q.pe; }},
        {"ShiJingLv", [](const Quote& q) { return q.pb; }},
        {"ZiJinJingE", [](const Quote& q) { return q.netInflow; }},
        {"RiZhangFu5", [](const Quote& q) { return q.change5Day; }},
        {"RiPingJunZhangFu3", [](const Quote& q) { return q.avgChange3Day; }},
        {"FenZhongZhangFu1", [](const Quote& q) { return q.riseSpeed[0]; }},
        {"FenZhongZhangFu2", [](const Quote& q) { return q.riseSpeed[1]; }},
        {"FenZhongZhangFu3", [](const Quote& q) { return q.riseSpeed[2]; }},
        {"FenZhongZhangFu4", [](const Quote& q) { return q.riseSpeed[3]; }},
        {"FenZhongZhangFu5", [](const Quote& q) { return q.riseSpeed[4]; }},
    };
    return fields;
}

// Fills in only what does not depend on the time; info() adds the day's prices and the share
// counts.
SecurityInfo describe(const Security& s) {
    SecurityInfo info;
    info.code = s.code;
    info.name = s.name;
    info.type = s.type;
    info.subType = s.subType;
    // The type is tested before the subtype, so an index or block is named as such whatever its
    // subtype. What matches no test is called an A share.
    info.typeName = s.type == kTypeIndex     ? "指数"
                    : s.type == kTypeBlock   ? "板块"
                    : s.subType == kSubTypeB ? "B股"
                    : s.subType == kSubTypeFund ? "基金"
                                             : "A股";
    info.decimals = s.decimals;
    info.periods = {{930, 1130}, {1300, 1500}};
    return info;
}

}  // namespace

// ---- Impl basics ------------------------------------------------------------

Market::Impl::Impl(std::uint64_t s)
    : seed(s), universe(s, calendar), prices(s, universe, calendar), newsDesk(s, universe), cache(kCachedPaths), closedDayBars(kCachedDayBars) {}

// Finds the trading day whose data is shown at `now` and how far into it one may look. At 09:24 on
// a trading day that is the day before, up to its 15:00; at 10:30 it is the same day up to 10:30;
// at 20:00 the same day up to 15:00. On a date without trading the index from the calendar is used
// with no step back.
std::optional<Moment> Market::Impl::momentAt(Time now) const {
    const int date = chinaDate(now);
    int day = calendar.indexOf(date);
    if (calendar.isTradingDay(date) && now < chinaTime(date, 925)) --day;
    // Day 0 has no previous close, and the last day nothing after it.
    if (day < 1 || day >= calendar.size() - 1) return std::nullopt;
    Moment m = closeOf(day);
    // closeOf() set the cutoff to 15:00, so this lowers it only while the day is still running.
    m.cutoff = std::min(m.cutoff, now);
    return m;
}

Moment Market::Impl::closeOf(int day) const { return Moment{day, chinaTime(calendar.dateAt(day), 1500)}; }

// The entry shares ownership, so a path stays valid for its holder even after the cache has
// dropped it. Hold on to the entry for as long as references into it are used.
DayCache<DayPath>::Entry Market::Impl::path(int id, int day) const {
    return cache.get(id, day, [&] { return prices.path(id, day); });
}

// Returns the finished minutes as stored, plus the running minute rebuilt from its trades up to
// the cutoff. `last` may be null; otherwise it receives the latest visible trade, and is left
// alone when nothing is visible.
std::vector<MinuteData> Market::Impl::visible(const DayPath& p, Time cutoff, Trade* last) const {
    const int date = p.basics.date;
    // The index of the running minute is also the number of finished ones. The cap makes a cutoff
    // at or after the end of the day return all minutes and skip the partial one.
    const int current = std::min(minuteAt(date, cutoff), kMinutesPerDay);
    std::vector<MinuteData> out(p.minutes.begin(), p.minutes.begin() + current);
    if (current < kMinutesPerDay) {
        MinuteData partial;
        Trade lastSeen;
        bool any = false;
        for (const Trade& t : prices.minuteTrades(p, current)) {
            // A trade at exactly the cutoff still counts. Stopping here instead of skipping relies
            // on the trades being in time order.
            if (t.time > cutoff) break;
            // The first trade sets all three, since max and min below need a real price to start
            // from: 10.00, 10.05, 9.98 end as open 10.00, high 10.05, low 9.98.
            if (!any) partial.open = partial.high = partial.low = t.price;
            any = true;
            partial.high = std::max(partial.high, t.price);
            partial.low = std::min(partial.low, t.price);
            partial.close = t.price;
            partial.volume += t.volume;
            partial.amount += t.amount;
            partial.trades += t.orders;
            // Only a positive direction counts as buying; other trades go into the totals alone.
            if (t.direction > 0) {
                partial.buyVolume += t.volume;
                partial.buyAmount += t.amount;
            }
            lastSeen = t;
        }
        // A running minute without a trade so far adds no bar, and the last trade is then looked
        // up in the minute before it.
        if (any) {
            out.push_back(partial);
            if (last) *last = lastSeen;
            return out;
        }
    }
    // No partial bar was added here, so the last element is a finished minute and its index is
    // size - 1. Such a minute is taken to hold at least one trade.
    if (last && !out.empty()) *last = prices.minuteTrades(p, static_cast<int>(out.size()) - 1).back();
    return out;
}

// Tries the readings of a path in a fixed order: a union, a market segment, a single block, then a
// folder with blocks below it. Unions come first because their text would match none of the
// others. Returns nothing when no reading fits.
std::optional<Block> Market::Impl::block(const std::string& requested) const {
    // Splits at the first separator and leaves the rest to the recursion: "A or block=B or
    // block=C" becomes A and "B or block=C".
    const size_t split = requested.find(kBlockUnion);
    if (split != std::string::npos) {
        // The union of both, in code order; unknown when either is.
        const auto first = block(requested.substr(0, split));
        const auto rest = block(requested.substr(split + std::char_traits<char>::length(kBlockUnion)));
        if (!first || !rest) return std::nullopt;
        Block both = *first;
        both.path = requested;
        // A union is no single block, so it must not answer to the first one's code; name and kind
        // do stay those of the first.
        both.code.clear();
        both.members.insert(both.members.end(), rest->members.begin(), rest->members.end());
        std::sort(both.members.begin(), both.members.end());
        // unique() drops only neighbouring duplicates, so the sort has to come first. A security
        // in both blocks is then counted once in sums and rankings.
        both.members.erase(std::unique(both.members.begin(), both.members.end()), both.members.end());
        return both;
    }
    for (const Segment& segment : segments()) {
        if (requested != segment.path) continue;
        Block market;
        market.path = requested;
        // The name is the part after the last slash.
        market.name = requested.substr(requested.rfind('/') + 1);
        for (const Security& s : universe.securities())
            if (segment.holds(s)) market.members.push_back(s.code);
        std::sort(market.members.begin(), market.members.end());
        return market;
    }
    const std::string path = unalias(requested);
    const int b = universe.findBlock(path);
    if (b >= 0) return universe.blocks()[static_cast<size_t>(b)];
    // The members of a folder are the codes of the blocks below it, at any depth, and not the
    // securities in those blocks. Ranking a folder therefore ranks its blocks against each other.
    Block folder;
    folder.path = path;
    folder.name = path.substr(path.rfind('/') + 1);
    bool any = false;
    for (const Block& child : universe.blocks()) {
        if (!isBelow(child.path, path)) continue;
        // Set before the code is looked at: a folder whose blocks all lack a code still exists,
        // with no members.
        any = true;
        // The folder ends up with the kind of the last block found below it.
        folder.kind = child.kind;
        if (!child.code.empty()) folder.members.push_back(child.code);
    }
    if (!any) return std::nullopt;
    return folder;
}

// Keeps order and length of `codes`; an unknown code stays in the list as the negative id from
// find().
std::vector<int> Market::Impl::idsOf(const std::vector<std::string>& codes) const {
    std::vector<int> ids;
    for (const std::string& code : codes) ids.push_back(universe.find(code));
    return ids;
}

// ---- public interface ---------------------------------------------------------

Market::Market(std::uint64_t seed) : impl_(std::make_unique<Impl>(seed)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Market::~Market() = default;

std::uint64_t Market::seed() const { return impl_->seed; }

// The market "B$" lists all blocks and ignores `type`. Any other market lists the securities of
// that type, and never blocks, even when `type` asks for them.
std::vector<std::string> Market::codes(const std::string& market, int type) const {
    std::vector<std::string> out;
    for (const Security& s : impl_->universe.securities()) {
        if (market == "B$") {
            if (s.type == kTypeBlock) out.push_back(s.code);
        } else if (s.type == type && s.type != kTypeBlock && s.code.compare(0, 2, market) == 0) {
            out.push_back(s.code);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Market::has(const std::string& code) const { return impl_->universe.find(code) >= 0; }

std::optional<SecurityInfo> Market::info(const std::string& code, Time now) const {
    const int id = impl_->universe.find(code);
    const auto at = impl_->momentAt(now);
    if (id < 0 || !at) return std::nullopt;
    SecurityInfo info = describe(impl_->universe.at(id));
    const DayBasics day = impl_->prices.basics(id, at->day);
    info.tradeDate = day.date;
    info.prevClose = day.prevClose;
    info.limitUp = day.limitUp;
    info.limitDown = day.limitDown;
    // Share counts are filled in for stocks only; other types keep the initial values of
    // SecurityInfo.
    if (impl_->universe.at(id).type == kTypeStock) {
        info.totalShares = impl_->totalShares(id, at->day);
        info.floatShares = impl_->floatShares(id, at->day);
    }
    return info;
}

std::optional<Block> Market::block(const std::string& path) const { return impl_->block(path); }

std::optional<Block> Market::blockByCode(const std::string& code) const {
    // Blocks without a code are passed over, so an empty `code` does not match them.
    for (const Block& b : impl_->universe.blocks())
        if (!b.code.empty() && b.code == code) return b;
    return std::nullopt;
}

// Includes the block at `prefix` itself, if there is one. For an aliased folder the returned paths
// begin with the folder's real path, not with `prefix`.
std::vector<std::string> Market::blockPaths(const std::string& prefix) const {
    const std::string folder = unalias(prefix);
    std::vector<std::string> out;
    for (const Block& b : impl_->universe.blocks())
        if (b.path == folder || isBelow(b.path, folder)) out.push_back(b.path);
    return out;
}

std::vector<Block> Market::blocks(BlockKind kind) const {
    std::vector<Block> out;
    for (const Block& b : impl_->universe.blocks())
        if (b.kind == kind) out.push_back(b);
    return out;
}

std::vector<Block> Market::blocksOf(const std::string& code) const {
    const int id = impl_->universe.find(code);
    std::vector<Block> out;
    if (id < 0) return out;
    for (int b : impl_->universe.blocksOf(id)) out.push_back(impl_->universe.blocks()[static_cast<size_t>(b)]);
    return out;
}

// Returns an empty string when the index has no constituent block; blockStat() relies on this to
// tell index codes from paths.
std::string Market::constituentPath(const std::string& indexCode) const {
    for (const Block& b : impl_->universe.blocks())
        if (b.kind == BlockKind::IndexConstituents && b.indexCode == indexCode) return b.path;
    return {};
}

bool Market::isTradingDay(int date) const { return impl_->calendar.isTradingDay(date); }

// Before 09:25 on a trading day this is still the previous trading day, as in momentAt(); 0 means
// there is no day to show.
int Market::tradingDayAt(Time now) const {
    const auto at = impl_->momentAt(now);
    return at ? impl_->calendar.dateAt(at->day) : 0;
}

std::vector<int> Market::tradeDates(int endDate, int count) const { return impl_->calendar.upTo(endDate, count); }

std::optional<Quote> Market::quote(const std::string& code, Time now) const {
    const int id = impl_->universe.find(code);
    const auto at = impl_->momentAt(now);
    if (id < 0 || !at) return std::nullopt;
    return impl_->quote(id, *at);
}

std::optional<MinuteDay> Market::minutes(const std::string& code, int date, Time now) const {
    const int id = impl_->universe.find(code);
    auto at = impl_->momentAt(now);
    if (id < 0 || !at) return std::nullopt;
    // A `date` of 0 asks for the day shown at `now`. That day keeps its cutoff, while an earlier
    // one is shown up to its close.
    if (date != 0 && date != impl_->calendar.dateAt(at->day)) {
        if (!impl_->calendar.isTradingDay(date)) return std::nullopt;
        const int day = impl_->calendar.indexOf(date);
        // Refuses days later than the one shown at `now`, and day 0, which has no previous close.
        if (day < 1 || day > at->day) return std::nullopt;
        at = impl_->closeOf(day);
    }
    const DayCache<DayPath>::Entry p = impl_->path(id, at->day);
    // A security with members is treated as composite: its average and leading line are worked out
    // differently below.
    const bool composite = !impl_->universe.at(id).members.empty();

    MinuteDay out;
    out.code = code;
    out.date = p->basics.date;
    out.prevClose = p->basics.prevClose;
    out.periods = {{930, 1130}, {1300, 1500}};
    std::int64_t volume = 0;
    std::int64_t buy = 0;
    double amount = 0;
    double closeSum = 0;
    const std::vector<MinuteData> minutes = impl_->visible(*p, at->cutoff, nullptr);
    for (size_t i = 0; i < minutes.size(); ++i) {
        const MinuteData& m = minutes[i];
        volume += m.volume;
        amount += m.amount;
        buy += m.buyVolume;
        closeSum += m.close;
        MinuteBar bar;
        const Time end = minuteEnd(out.date, static_cast<int>(i));
        bar.time = minuteStamp(out.date, static_cast<int>(i), at->cutoff);
        bar.price = m.close;
        bar.volume = m.volume;
        bar.amount = m.amount;
        // For a composite this is the plain mean of the closes so far: 10, 12 and 11 give 11. For
        // others it is amount over volume: 1000 at 10 and 3000 at 12 give 46000 / 4000 = 11.5.
        bar.average = composite ? closeSum / static_cast<double>(i + 1) : amount / static_cast<double>(volume);
        // Stretches the distance from the previous close by a fifth: with 3000 before and 3010 now
        // it is 3012.
        if (composite) bar.leading = out.prevClose + 1.2 * (m.close - out.prevClose);
        // The surplus of buying over the rest, in percent of the day's volume so far: 600 bought
        // out of 1000 gives (1200 - 1000) / 1000 * 100 = 20.
        bar.longShort = static_cast<double>(2 * buy - volume) / static_cast<double>(volume) * 100;
        // A finished minute takes the book at its end; the running one takes it at the cutoff, so
        // that it does not look ahead.
        const OrderBook book = impl_->book(id, m.close, p->basics, std::min(end, at->cutoff));
        for (int k = 0; k < 5; ++k) {
            bar.bidTotal += book.bidVolume[k];
            bar.askTotal += book.askVolume[k];
        }
        out.bars.push_back(bar);
    }
    return out;
}

std::vector<KBar> Market::klines(const std::string& code, KPeriod period, Adjust adjust, Time end,
                                 int count, std::optional<Time> basis) const {
    const int id = impl_->universe.find(code);
    const auto at = impl_->momentAt(end);
    if (id < 0 || !at || count <= 0) return {};
    // The adjustment basis falls back to the day of `end` when no basis is given or none can be
    // found for its time.
    const auto basisAt = basis ? impl_->momentAt(*basis) : at;
    return impl_->klines(id, period, adjust, *at, count, basisAt ? basisAt->day : at->day);
}

// Returns the newest `count` trades, oldest first, each with the day's running totals including
// itself. It walks back minute by minute and builds the trades of only as many minutes as it
// needs.
std::vector<Tick> Market::ticks(const std::string& code, Time now, int count) const {
    const int id = impl_->universe.find(code);
    const auto at = impl_->momentAt(now);
    if (id < 0 || !at || count <= 0) return {};
    const DayCache<DayPath>::Entry p = impl_->path(id, at->day);
    // Capped because it is used as an index: once the day is over, the last minute is the one to
    // start from.
    const int last = std::min(minuteAt(p->basics.date, at->cutoff), kMinutesPerDay - 1);

    // Day totals before each minute, to carry the running sums.
    std::int64_t volume = 0;
    double amount = 0;
    std::int64_t trades = 0;
    for (int i = 0; i < last; ++i) {
        volume += p->minutes[static_cast<size_t>(i)].volume;
        amount += p->minutes[static_cast<size_t>(i)].amount;
        trades += p->minutes[static_cast<size_t>(i)].trades;
    }
    std::vector<Tick> out;  // newest first while collecting
    for (int i = last; i >= 0 && static_cast<int>(out.size()) < count; --i) {
        // The sums start without minute `last`, so nothing is taken off for it. With volumes 100,
        // 200 and 300 and last = 2 they begin at 300; going to minute 1 takes off 200 and leaves
        // 100, the total before that minute.
        if (i < last) {
            volume -= p->minutes[static_cast<size_t>(i)].volume;
            amount -= p->minutes[static_cast<size_t>(i)].amount;
            trades -= p->minutes[static_cast<size_t>(i)].trades;
        }
        // Running totals can only be built forward, so each minute is collected in time order and
        // then appended from its end.
        std::vector<Tick> minute;
        std::int64_t v = volume;
        double a = amount;
        std::int64_t n = trades;
        for (const Trade& t : impl_->prices.minuteTrades(*p, i)) {
            if (t.time > at->cutoff) break;
            v += t.volume;
            a += t.amount;
            n += t.orders;
            minute.push_back(Tick{t.time, t.price, v, a, n, t.volume, t.amount, t.orders, t.direction});
        }
        // May stop inside a minute, which drops its older trades once `count` is reached.
        for (auto it = minute.rbegin(); it != minute.rend() && static_cast<int>(out.size()) < count; ++it)
            out.push_back(*it);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<OrderBook> Market::book(const std::string& code, Time now) const {
    const int id = impl_->universe.find(code);
    const auto at = impl_->momentAt(now);
    if (id < 0 || !at) return std::nullopt;
    const Quote q = impl_->quote(id, *at);
    // The book is built around the last price of the quote at the same moment, so both answers
    // agree. The path entry is a temporary that lives until this call returns.
    return impl_->book(id, q.last, impl_->path(id, at->day)->basics, at->cutoff);
}

std::optional<Financials> Market::financials(const std::string& code, Time now) const {
    const int id = impl_->universe.find(code);
    const auto at = impl_->momentAt(now);
    // Only stocks have financials here; indexes, blocks and funds of another type get none.
    if (id < 0 || !at || impl_->universe.at(id).type != kTypeStock) return std::nullopt;
    return impl_->financials(id, impl_->quote(id, *at).last, at->day);
}

std::optional<BlockStat> Market::blockStat(const std::string& pathOrIndexCode, Time now) const {
    const auto at = impl_->momentAt(now);
    if (!at) return std::nullopt;
    // An index code is first turned into the path of its constituent block; anything else is taken
    // as a path as it stands.
    const std::string indexPath = constituentPath(pathOrIndexCode);
    const auto b = impl_->block(indexPath.empty() ? pathOrIndexCode : indexPath);
    if (!b) return std::nullopt;
    const MemberSummary sum = impl_->summarize(impl_->idsOf(b->members), *at);
    BlockStat stat;
    stat.amount = sum.amount;
    stat.floatValue = sum.floatValue;
    stat.totalValue = sum.totalValue;
    stat.rising = sum.rising;
    stat.falling = sum.falling;
    stat.unchanged = sum.unchanged;
    stat.leader = sum.leader;
    stat.netInflow = sum.netInflow;
    return stat;
}

bool Market::isRankField(const std::string& field) { return rankFields().count(field) > 0; }

// "SH", "SZ" and "SHSZ" rank stocks only; any other target is looked up as a block path, and an
// unknown one gives an empty list. An unknown field leaves the quotes in code order.
std::vector<Quote> Market::rank(const std::string& target, const std::string& field, bool descending,
                                int start, int count, Time now) const {
    const auto at = impl_->momentAt(now);
    if (!at) return {};
    std::vector<int> ids;
    if (target == "SH" || target == "SZ" || target == "SHSZ") {
        for (int id = 0; id < static_cast<int>(impl_->universe.securities().size()); ++id) {
            const Security& s = impl_->universe.at(id);
            if (s.type == kTypeStock && (target == "SHSZ" || s.code.compare(0, 2, target) == 0)) ids.push_back(id);
        }
    } else if (const auto b = impl_->block(target)) {
        ids = impl_->idsOf(b->members);
    }
    std::vector<Quote> quotes;
    // Every candidate needs its quote before sorting, so a short page costs as much as the full
    // list.
    for (int id : ids) quotes.push_back(impl_->quote(id, *at));
    std::sort(quotes.begin(), quotes.end(), [](const Quote& a, const Quote& b) { return a.code < b.code; });
    const auto it = rankFields().find(field);
    if (it != rankFields().end()) {
        const FieldOf& value = it->second;
        // Stable on top of the sort by code, so equal values keep code order in both directions
        // and pages do not shift between calls at the same moment.
        std::stable_sort(quotes.begin(), quotes.end(), [&](const Quote& a, const Quote& b) {
            return descending ? value(a) > value(b) : value(a) < value(b);
        });
    }
    // A negative start counts as 0 and one past the end gives an empty page. A negative count
    // means all that follow: of 10 quotes, start 8 with count 5 returns the last two.
    const size_t from = std::min(quotes.size(), static_cast<size_t>(std::max(start, 0)));
    const size_t to = count < 0 ? quotes.size() : std::min(quotes.size(), from + static_cast<size_t>(count));
    return std::vector<Quote>(quotes.begin() + static_cast<long>(from), quotes.begin() + static_cast<long>(to));
}

// `now` goes to the news desk as it is, without momentAt(), so news is not held back to a trading
// day's cutoff.
std::vector<NewsItem> Market::news(Time now, int start, int count) const {
    return impl_->newsDesk.market(now, start, count);
}

std::vector<NewsItem> Market::stockNews(const std::string& code, Time now, int start, int count) const {
    const int id = impl_->universe.find(code);
    if (id < 0) return {};
    return impl_->newsDesk.ofSecurity(id, now, start, count);
}

}  // namespace qvmarket
