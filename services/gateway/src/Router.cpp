/*
 * Picks a feed by exact match on the request path, after checking the request's values with the
 * small helpers above route(). A bad or missing value throws RequestError during routing, before a
 * feed exists. Most paths wrap one of the reply builders in a closure that holds copies of the
 * checked values and takes the time as an argument; minute, tick and kline requests get feed
 * classes of their own. The closures refer to the market without owning it, so it must outlive the
 * feeds.
 */
#include "Router.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "ListReplies.h"
#include "SecurityFields.h"
#include "SeriesFeeds.h"

namespace qvgateway {
namespace {

using qvmarket::Time;

// Empty parts are dropped, so "a,,b" gives two items and an empty text gives none. The limit is
// tested after each part, which stops the split at the first item too many instead of cutting the
// list.
std::vector<std::string> splitList(const std::string& text, std::size_t limit, const char* what) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (out.size() > limit) throw RequestError(kBadQuery, std::string("too many ") + what);
    }
    return out;
}

// A key that is present but empty counts as missing.
std::string required(const Query& q, const char* key) {
    std::string v = q.text(key);
    if (v.empty()) throw RequestError(kBadQuery, std::string("missing ") + key);
    return v;
}

// A count given as "start=-N" (the last N): N cut to [1, limit].
int lastCount(const Query& q, int limit) {
    // Without a start, or with one that is not a number, the fallback 0 is refused just below.
    // With a limit of 10000, start=-200 gives 200 and start=-50000 gives 10000.
    const long long start = q.number("start", 0);
    if (start >= 0) throw RequestError(kBadQuery, "start must be negative");
    return static_cast<int>(std::min<long long>(-start, limit));
}

// A value that is absent or not a number takes the fallback, while 0 or a negative number is an
// error. Cutting to the limit comes before the cast, so the result fits an int.
int boundedCount(const Query& q, const char* key, int fallback, int limit) {
    const long long v = q.number(key, fallback);
    if (v < 1) throw RequestError(kBadQuery, std::string("bad ") + key);
    return static_cast<int>(std::min<long long>(v, limit));
}

// The block path of "gql=block=<path>".
std::string gqlBlock(const Query& q) {
    // Query::parse splits a pair at its first equals sign only, so the value arrives here as
    // "block=<path>" even when the second sign is not encoded.
    const std::string gql = required(q, "gql");
    const std::string prefix = "block=";
    if (gql.compare(0, prefix.size(), prefix) != 0 || gql.size() == prefix.size())
        throw RequestError(kBadQuery, "gql must be block=<path>");
    return gql.substr(prefix.size());
}

// "YYYYMMDD-HHMMSS" in the machine's local time zone.
Time parseEndTime(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y%m%d-%H%M%S");
    // get_time stops quietly at text it does not need, so the length check (8 + 1 + 6 = 15) is
    // what refuses trailing characters.
    if (in.fail() || text.size() != 15) throw RequestError(kBadQuery, "bad end_time");
    // A negative value makes mktime work out whether daylight saving applies; the zero from the
    // initialiser would claim that it does not.
    tm.tm_isdst = -1;
    return static_cast<Time>(std::mktime(&tm));
}

// An absent end_time means no end, but a present and empty one goes to the parser and is refused.
std::optional<Time> endTime(const Query& q) {
    if (!q.has("end_time")) return std::nullopt;
    return parseEndTime(q.text("end_time"));
}

// Words are matched exactly, including case; there is no default period.
qvmarket::KPeriod periodOf(const std::string& word) {
    static const std::pair<const char*, qvmarket::KPeriod> table[] = {
        {"1min", qvmarket::KPeriod::Min1},   {"5min", qvmarket::KPeriod::Min5},
        {"15min", qvmarket::KPeriod::Min15}, {"30min", qvmarket::KPeriod::Min30},
        {"60min", qvmarket::KPeriod::Min60}, {"120min", qvmarket::KPeriod::Min120},
        {"1day", qvmarket::KPeriod::Day},    {"week", qvmarket::KPeriod::Week},
        {"month", qvmarket::KPeriod::Month},
    };
    for (const auto& [name, period] : table)
        if (word == name) return period;
    throw RequestError(kBadQuery, "unknown period " + word);
}

qvmarket::Adjust adjustOf(long long split) {
    switch (split) {
    case 0: return qvmarket::Adjust::None;
    case 1: return qvmarket::Adjust::Forward;
    case 2: return qvmarket::Adjust::Backward;
    default: throw RequestError(kBadQuery, "bad split");
    }
}

// The whole value of obj is taken as one code; a comma-separated list is not split here and is
// looked up as it stands.
std::string security(const qvmarket::Market& market, const Query& q) {
    std::string code = required(q, "obj");
    if (!market.has(code)) throw RequestError(kNotFound, "unknown security " + code);
    return code;
}

std::vector<std::string> blockCodes(const qvmarket::Market& market, const std::string& path) {
    const auto block = market.block(path);
    if (!block) throw RequestError(kNotFound, "unknown block " + path);
    return block->members;
}

// "SHSZ" gives the Shanghai stocks followed by the Shenzhen ones.
std::vector<std::string> marketCodes(const qvmarket::Market& market, const std::string& m) {
    std::vector<std::string> codes;
    for (const char* part : {"SH", "SZ"}) {
        if (m.find(part) == std::string::npos) continue;
        const auto some = market.codes(part, qvmarket::kTypeStock);
        codes.insert(codes.end(), some.begin(), some.end());
    }
    // The loop only searches for substrings, so the exact spelling is checked here: "SZSH"
    // collects codes and is still refused. A valid market without any stocks is reported the same
    // way.
    if (codes.empty() || (m != "SH" && m != "SZ" && m != "SHSZ")) throw RequestError(kNotFound, "unknown market " + m);
    return codes;
}

// An empty field passes, as it stands for the given order; a caller that needs a field has to
// check for it afterwards.
RowOrder orderOf(const Query& q, const char* fieldKey) {
    RowOrder order;
    order.field = q.text(fieldKey);
    if (!order.field.empty() && !SecurityFields::isNumeric(order.field))
        throw RequestError(kBadQuery, "cannot order by " + order.field);
    // Only the exact text "false" gives ascending order; a missing desc or "desc=0" stays
    // descending.
    order.descending = q.text("desc") != "false";
    return order;
}

std::unique_ptr<Feed> snapshot(SnapshotFeed::Build build) {
    return std::make_unique<SnapshotFeed>(std::move(build));
}

// A list the gateway sorts by a field of the market.
std::unique_ptr<Feed> sortedSnapshot(SnapshotFeed::Build build) {
    return std::make_unique<SnapshotFeed>(std::move(build), true);
}

}  // namespace

std::unique_ptr<Feed> Router::route(const Query& q) const {
    // Capturing m by reference binds the closures to the market itself and not to this Router, so
    // a feed does not need the Router to stay alive.
    const qvmarket::Market& m = market_;
    const std::string& path = q.path();

    if (path == "/market/static") {
        const std::string marketCode = required(q, "market");
        const int type = static_cast<int>(q.number("type", qvmarket::kTypeStock));
        if (marketCode != "SH" && marketCode != "SZ" && marketCode != "B$")
            throw RequestError(kNotFound, "unknown market " + marketCode);
        return snapshot([&m, marketCode, type](Time now) { return codeTable(m, marketCode, type, now); });
    }
    if (path == "/stkdata") {
        std::vector<std::string> codes;
        if (q.has("obj")) {
            // Unknown codes are skipped without notice; the request fails only when none is left.
            for (const std::string& code : splitList(q.text("obj"), kMaxCodes, "codes"))
                if (m.has(code)) codes.push_back(code);
            if (codes.empty()) throw RequestError(kNotFound, "unknown security " + q.text("obj"));
        } else {
            // Block members are read now and copied into the closure, so the feed keeps this list.
            codes = blockCodes(m, gqlBlock(q));
        }
        const std::vector<std::string> fields = splitList(q.text("field"), kMaxFields, "fields");
        RowOrder order = orderOf(q, "orderby");
        // Here start is an offset from the top, and negative values become 0, unlike the "last N"
        // form read by lastCount.
        order.start = static_cast<int>(std::max<long long>(q.number("start", 0), 0));
        order.count = q.has("count") ? boundedCount(q, "count", kMaxRows, kMaxRows) : kMaxRows;
        SnapshotFeed::Build rows = [&m, codes, fields, order](Time now) { return fieldRows(m, codes, fields, order, now); };
        return order.field.empty() ? snapshot(std::move(rows)) : sortedSnapshot(std::move(rows));
    }
    if (path == "/quote/sort/range") {
        // When both keys are given, block wins over market.
        const std::vector<std::string> codes =
            q.has("block") ? blockCodes(m, required(q, "block")) : marketCodes(m, required(q, "market"));
        RowOrder order = orderOf(q, "field");
        if (order.field.empty()) throw RequestError(kBadQuery, "missing field");
        order.count = boundedCount(q, "count", 10, kMaxRows);
        return sortedSnapshot([&m, codes, order](Time now) { return ranking(m, codes, order, now); });
    }
    if (path == "/block/prop") {
        const std::string prefix = required(q, "find");
        return snapshot([&m, prefix](Time) { return blockPaths(m, prefix); });
    }
    if (path == "/block/obj") {
        const std::string block = gqlBlock(q);
        return snapshot([&m, block](Time) { return blockMembers(m, block); });
    }
    if (path == "/blockstat") {
        // Only the form of gql is checked while routing; the block itself is looked up when the
        // reply is built.
        const std::string block = gqlBlock(q);
        return snapshot([&m, block](Time now) { return blockStatistics(m, block, now); });
    }
    if (path == "/market/calendar") {
        const std::string marketCode = required(q, "market");
        const long long endDate = q.number("enddate", 0);
        const int count = lastCount(q, kMaxDates);
        return snapshot([&m, marketCode, endDate, count](Time now) {
            // Without a positive enddate the end is the trading day at the time the reply is
            // built, not at the time of the request.
            const int end = endDate > 0 ? static_cast<int>(endDate) : m.tradingDayAt(now);
            return tradeCalendar(m, marketCode, end, count);
        });
    }
    if (path == "/quote/min") {
        const int days = boundedCount(q, "days", 1, kMaxMinuteDays);
        return std::make_unique<MinuteFeed>(m, security(m, q), days);
    }
    if (path == "/quote/history/min") {
        const std::string code = security(m, q);
        const long long date = q.number("date", 0);
        // These bounds also keep the date within an int for the cast below.
        if (date < 19900101 || date > 99991231) throw RequestError(kBadQuery, "bad date");
        return snapshot([&m, code, date](Time now) { return historyMinutes(m, code, static_cast<int>(date), now); });
    }
    if (path == "/quote/tick") {
        const std::string code = security(m, q);
        return std::make_unique<TickFeed>(m, code, lastCount(q, kMaxTicks), endTime(q));
    }
    if (path == "/quote/kline") {
        const std::string code = security(m, q);
        const qvmarket::KPeriod period = periodOf(required(q, "period"));
        const qvmarket::Adjust adjust = adjustOf(q.number("split", 0));
        return std::make_unique<KlineFeed>(m, code, period, adjust, lastCount(q, kMaxBars), endTime(q));
    }
    if (path == "/quick/news") {
        // The position counts from 1: start=0 is an error, and values above 1 << 20 (1048576) are
        // cut to it.
        const int start = boundedCount(q, "start", 1, 1 << 20);
        const int count = boundedCount(q, "count", 8, kMaxNews);
        return snapshot([&m, start, count](Time now) {
            return newsItems(m.news(now, start, count), dzhyun::MSG::IDMobileNews);
        });
    }
    if (path == "/stock/news") {
        const std::string code = security(m, q);
        const int start = boundedCount(q, "start", 1, 1 << 20);
        const int count = boundedCount(q, "count", 20, kMaxNews);
        return snapshot([&m, code, start, count](Time now) {
            return newsItems(m.stockNews(code, now, start, count), dzhyun::MSG::IDStockNews);
        });
    }
    throw RequestError(kNotFound, "unknown path " + path);
}

}  // namespace qvgateway
