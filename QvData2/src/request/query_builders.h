// The query texts of the gateway, one builder per kind of request. Every text that comes
// from outside the module (codes, block paths, markets, field names, dates, search words)
// is percent-encoded, so it can never add or change a key of the query. A builder that is
// given an argument it cannot express returns an empty request, which is never sent.
#pragma once

#include "request/request_key.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvdata {

struct Request {
    std::string query;  // path and keys, without "&qid=" and "&token="
    RequestKey key;

    bool empty() const { return key.text.empty(); }
};

// Percent-encodes text for a query value; letters, digits and "-_.~/,$" stay as they are.
std::string encodeQueryValue(const std::string& text);

// The block paths of a path text in which several blocks are joined by " or block=".
std::vector<std::string> blockPathList(const std::string& text);

// The constituent block of an index code; empty for a code the table does not hold.
std::string indexBlockPath(const std::string& code);

namespace query {

// Code table of one market, sequence 1 to 5: SH stocks, SH indexes, SZ stocks, SZ indexes, blocks.
Request codeTable(int sequence);
constexpr int kCodeTableRequests = 5;
// The blocks below a custom block folder.
Request blockList(const std::string& blockPath);
Request regionBlocks();
Request blockMembers(const std::vector<std::string>& blockPaths);
Request tradeDates(const std::string& market, const std::string& endDate, int count);
// Securities of blocks as records (kind 4), or codes and names (kind 3, subscription).
Request blockSecurities(const std::vector<std::string>& blockPaths, const std::string& orderBy, bool desc);
Request blockCodeNames(const std::vector<std::string>& blockPaths, const std::string& orderBy, bool desc);
Request rankByBlock(const std::vector<std::string>& blockPaths, const std::string& field, bool desc, int count);
Request rankByMarket(const std::string& market, const std::string& field, bool desc, int count);
Request blockStat(const std::string& blockPath);
Request blockRank(const std::vector<std::string>& blockPaths, const std::string& orderBy, bool desc, int count);
// The 20 members with the highest rise.
Request indexInfoWithBlock(const std::vector<std::string>& blockPaths);
// The top 10 in one of the eleven orders 0 to 10; empty for another rank type.
Request ranks(const std::vector<std::string>& blockPaths, int rankType);
Request minutes(const std::string& code, int prefix, int days);
Request historyMinutes(const std::string& code, int date);
Request tickSubscription(const std::string& code, int count);
Request ticks(const std::string& code, int count, std::int64_t endTime);
Request dyna(const std::string& codes, const std::string& orderBy, bool desc);
Request book(const std::string& code);
Request finance(const std::string& code);
// K-lines of period 0 (1 minute) to 8 (month); empty for another period. The one-shot form
// asks for at least kMinKlineBars bars ending at endTime (seconds since 1970).
constexpr int kMinKlineBars = 78;
Request kline(const std::string& code, int period, int split, int count, std::int64_t endTime);
Request klineSubscription(const std::string& code, int period, int split, int count);
Request news();
Request securityNews(const std::string& code, int start, int count);

}  // namespace query
}  // namespace qvdata
