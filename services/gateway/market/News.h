// Market news and company announcements written from templates. Items are
// spread over every calendar day and exist from their publication time on.
#pragma once

#include <cstdint>
#include <vector>

#include "Market.h"
#include "Universe.h"

namespace qvmarket {

class NewsDesk {
public:
    NewsDesk(std::uint64_t seed, const Universe& universe);

    // Newest first; `start` counts from 1.
    std::vector<NewsItem> market(Time now, int start, int count) const;
    std::vector<NewsItem> ofSecurity(int id, Time now, int start, int count) const;

private:
    std::vector<NewsItem> marketDay(int date) const;  // oldest first
    bool securityItem(int id, int date, NewsItem& item) const;
    int anyStock(std::uint64_t h) const;

    std::uint64_t seed_;
    const Universe& universe_;
    int stockCount_;
};

}  // namespace qvmarket
