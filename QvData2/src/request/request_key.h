// The key a request is filed under on both sides of the module: the text its replies belong
// to (a code, block path, market or fixed word), its request kind and the kind's parameter.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace qvdata {

// Request kinds as receivers see them.
namespace kind {
constexpr std::uint16_t CodeTable = 0;
constexpr std::uint16_t BlockList = 1;
constexpr std::uint16_t BlockMembers = 2;
constexpr std::uint16_t CodeNames = 3;
constexpr std::uint16_t SecurityRows = 4;
constexpr std::uint16_t Dyna = 5;
constexpr std::uint16_t Minute = 6;
constexpr std::uint16_t MinuteStatic = 7;
constexpr std::uint16_t Kline = 8;
constexpr std::uint16_t Tick = 9;
constexpr std::uint16_t Book = 10;
constexpr std::uint16_t Ranks = 11;
constexpr std::uint16_t Finance = 12;
constexpr std::uint16_t AllNews = 14;
constexpr std::uint16_t SecurityNews = 15;
constexpr std::uint16_t BlockStat = 17;
constexpr std::uint16_t TradeDates = 18;
constexpr std::uint16_t Unknown = 19;  // no request with that id; never reaches a receiver
}  // namespace kind

// How long a one-shot request may wait for its reply before it ends with an empty one.
constexpr std::chrono::seconds kOneShotTimeout{30};

struct RequestKey {
    std::string text;
    std::uint16_t kind = kind::Unknown;
    int param = -1;

    // Whether equal requests may share one id. Minute, K-line and tick updates carry only
    // what changed, so a late joiner could not be given the whole picture: those never share.
    bool shareable() const { return kind != kind::Minute && kind != kind::Kline && kind != kind::Tick; }
};

using RequestKeyPtr = std::shared_ptr<const RequestKey>;

// Subscriptions have even ids, one-shot requests odd ones.
inline bool isSubscriptionId(int qid) { return qid % 2 == 0; }

}  // namespace qvdata
