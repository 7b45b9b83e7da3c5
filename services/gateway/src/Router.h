#pragma once

#include <memory>

#include "Feed.h"
#include "Query.h"

namespace qvgateway {

// Turns a request into the feed of its replies.
class Router {
public:
    // Bounds of what one request may ask for; larger counts are cut to these.
    static constexpr int kMaxCodes = 2000;
    static constexpr int kMaxFields = 128;
    static constexpr int kMaxRows = 5000;
    static constexpr int kMaxBars = 10000;
    static constexpr int kMaxTicks = 20000;
    static constexpr int kMaxDates = 5000;
    static constexpr int kMaxMinuteDays = 10;
    static constexpr int kMaxNews = 1000;

    explicit Router(const qvmarket::Market& market) : market_(market) {}

    // Throws RequestError for an unknown path or a bad value.
    std::unique_ptr<Feed> route(const Query& query) const;

private:
    const qvmarket::Market& market_;
};

}  // namespace qvgateway
