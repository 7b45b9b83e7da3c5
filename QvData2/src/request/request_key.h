// The key a request is filed under on both sides of the module: the text its replies belong
// to (a code, block path, market or fixed word), its request kind and the kind's parameter.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "QvData2/records.h"

namespace qvdata {

// How long a one-shot request may wait for its reply before it ends with an empty one.
constexpr std::chrono::seconds kOneShotTimeout{30};

struct RequestKey {
    std::string text;
    std::uint16_t kind = RequestKind::Unknown;
    int param = -1;

    // Whether equal requests may share one id. Minute, K-line and tick updates carry only
    // what changed, so a late joiner could not be given the whole picture: those never share.
    bool shareable() const { return kind != RequestKind::MinuteBars && kind != RequestKind::KlineBars && kind != RequestKind::Ticks; }
};

using RequestKeyPtr = std::shared_ptr<const RequestKey>;

// Subscriptions have even ids, one-shot requests odd ones.
inline bool isSubscriptionId(int qid) { return qid % 2 == 0; }

}  // namespace qvdata
