#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Feed.h"
#include "Query.h"

namespace qvgateway {

// Damaged replies to the series requests (/quote/kline, /quote/min, /quote/history/min,
// /quote/tick), as a broken or hostile vendor server might send them, for the tests of a client
// under them. Only with the test controls.
enum class Hostility {
    none,
    // 300 rows whose prices run through NaN, negative values, 2^55 and 1e16 of either sign; the
    // newer half's range reaches far below 0 only.
    extreme,
    // 100,000 rows in order.
    huge,
    // 300 rows in blocks that run backwards, every tenth row sent twice.
    disorder,
};

// The hostility of a name ("none", "extreme", "huge", "disorder"); nothing for another name.
std::optional<Hostility> hostilityNamed(const std::string& name);

// True for the series requests that a hostility changes.
bool isSeriesRequest(const Query& query);

// The feed of a series request answered with such rows, in the message form of its series: its
// first reply and, for a subscription, every later look at it give the same rows again, stamped
// up to `now`.
std::unique_ptr<Feed> hostileFeed(Hostility hostility, const Query& query);

}  // namespace qvgateway
