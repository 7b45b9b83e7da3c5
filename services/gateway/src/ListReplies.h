#pragma once

#include <string>
#include <vector>

#include "Market.h"
#include "msg.pb.h"

namespace qvgateway {

// Replies built whole from the market's lists. Each throws RequestError when
// what it is asked for does not exist.

// Code table rows (Static) of a code-table market: "SH"/"SZ" with a security
// type, or "B$" for the blocks.
dzhyun::MSG codeTable(const qvmarket::Market& market, const std::string& marketCode, int type,
                      qvmarket::Time now);

// How field rows and rankings are ordered and cut.
struct RowOrder {
    std::string field;  // empty: the given order
    bool descending = true;
    int start = 0;
    int count = -1;     // -1: all
};

// Field rows (StkData) of the given codes.
dzhyun::MSG fieldRows(const qvmarket::Market& market, const std::vector<std::string>& codes,
                      const std::vector<std::string>& fields, const RowOrder& order, qvmarket::Time now);

// Ranking entries (PaiXu): the codes ordered by a field, the field's value with each.
dzhyun::MSG ranking(const qvmarket::Market& market, const std::vector<std::string>& codes,
                    const RowOrder& order, qvmarket::Time now);

// Paths of the blocks at or below a prefix (BlockPropOutput).
dzhyun::MSG blockPaths(const qvmarket::Market& market, const std::string& prefix);

// Member codes of a block (BlockObjOutput).
dzhyun::MSG blockMembers(const qvmarket::Market& market, const std::string& path);

// Statistics of a block (TongJiApp).
dzhyun::MSG blockStatistics(const qvmarket::Market& market, const std::string& path, qvmarket::Time now);

// The last `count` trading dates up to `endDate` as yyyymmdd texts, oldest first (MarketTradeDate).
dzhyun::MSG tradeCalendar(const qvmarket::Market& market, const std::string& marketCode, int endDate,
                          int count);

// News items (MobileNews) under the given payload type.
dzhyun::MSG newsItems(const std::vector<qvmarket::NewsItem>& items, dzhyun::MSG::EnumID id);

}  // namespace qvgateway
