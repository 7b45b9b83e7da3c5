// Converters: each turns one decoded gateway payload into the records of its request kind
// and hands them to the reply's context; the cache-filling ones also write the local cache.
// They run on the response worker, one reply at a time.
#pragma once

#include "msg.pb.h"

#include <cstdint>
#include <string>

namespace qvdata {

class DataCache;

// What a converter knows of the request a reply belongs to, and where its records go.
class ReplyContext {
public:
    virtual ~ReplyContext() = default;

    virtual int qid() const = 0;
    // The request's kind, parameter and key text as the request layer registered them.
    virtual std::uint16_t kind() const = 0;
    virtual int param() const = 0;
    virtual std::string keyText() const = 0;

    // Hands records (or null and 0 for an empty answer) to every live receiver of the request.
    virtual void deliver(std::uint16_t kind, const char* data, int bytes) = 0;

    // The cache the code-table and block converters write into.
    virtual DataCache& cache() = 0;
};

// Field rows (payload 27) for kinds 3, 4, 5, 10, 11 and 12.
void convertStkData(const dzhyun::MSG& msg, ReplyContext& ctx);
// Ranking (payload 28) for kind 3.
void convertPaiXu(const dzhyun::MSG& msg, ReplyContext& ctx);
// Block statistics (payload 73) for kind 17.
void convertTongJiApp(const dzhyun::MSG& msg, ReplyContext& ctx);

// K-line bars, ticks and minute data in their message forms (payloads 21, 22, 23).
void convertKlineMessage(const dzhyun::MSG& msg, ReplyContext& ctx);
void convertTickMessage(const dzhyun::MSG& msg, ReplyContext& ctx);
void convertMinuteMessage(const dzhyun::MSG& msg, ReplyContext& ctx);

// The table form (payload 3): the nested table's name selects the converter; a name or kind
// that fits none delivers nothing.
void convertTable(const dzhyun::MSG& msg, ReplyContext& ctx);

// Code table (payload 268, kind 0), block lists (payload 27 for kind 1, payload 34 for the
// region blocks), block members (payload 33, kind 2), news (payloads 148 and 317) and the
// trade calendar (payload 319, kind 18).
void convertCodeTable(const dzhyun::MSG& msg, ReplyContext& ctx);
void convertBlockList(const dzhyun::MSG& msg, ReplyContext& ctx);
void convertRegionBlocks(const dzhyun::MSG& msg, ReplyContext& ctx);
void convertBlockMembers(const dzhyun::MSG& msg, ReplyContext& ctx);
void convertNews(const dzhyun::MSG& msg, ReplyContext& ctx);
void convertTradeDates(const dzhyun::MSG& msg, ReplyContext& ctx);

// Hands a decoded reply to the converter of its payload type and request kind (the routing
// table of route_reply.cpp).
void routeReply(const dzhyun::MSG& msg, ReplyContext& ctx);

}  // namespace qvdata
