/*
 * Returns a day path by id and day, moving a hit to the front of the recency list; a miss is built
 * unlocked, stored, and the oldest entries are dropped past capacity.
 */
#include "PathCache.h"

namespace qvmarket {

PathCache::Path PathCache::get(int id, int day, const std::function<DayPath()>& make) {
    const Key key = (static_cast<Key>(static_cast<std::uint32_t>(id)) << 32) | static_cast<std::uint32_t>(day);
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = entries_.find(key);
        if (it != entries_.end()) {
            order_.splice(order_.begin(), order_, it->second.second);
            return it->second.first;
        }
    }
    // Made outside the lock; two threads may both make it, the first one stays.
    Path made = std::make_shared<const DayPath>(make());
    std::lock_guard<std::mutex> guard(lock_);
    auto it = entries_.find(key);
    if (it != entries_.end()) return it->second.first;
    order_.push_front(key);
    // The map holds the list iterator so a hit can splice its node forward without a search.
    entries_.emplace(key, std::make_pair(made, order_.begin()));
    while (entries_.size() > capacity_) {
        entries_.erase(order_.back());
        order_.pop_back();
    }
    return made;
}

}  // namespace qvmarket
