// Bounded cache of what is made of one security's day (its minute path, its day bar), least
// recently used out first. Safe to use from several threads.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace qvmarket {

template <class Value>
class DayCache {
public:
    using Entry = std::shared_ptr<const Value>;

    explicit DayCache(size_t capacity) : capacity_(capacity) {}

    // The cached value of (id, day), made by `make` when missing.
    template <class Make>
    Entry get(int id, int day, Make&& make) {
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
        Entry made = std::make_shared<const Value>(make());
        std::lock_guard<std::mutex> guard(lock_);
        auto it = entries_.find(key);
        if (it != entries_.end()) return it->second.first;
        order_.push_front(key);
        entries_.emplace(key, std::make_pair(made, order_.begin()));
        while (entries_.size() > capacity_) {
            entries_.erase(order_.back());
            order_.pop_back();
        }
        return made;
    }

private:
    using Key = std::uint64_t;
    size_t capacity_;
    std::mutex lock_;
    std::list<Key> order_;  // most recent first
    std::unordered_map<Key, std::pair<Entry, std::list<Key>::iterator>> entries_;
};

}  // namespace qvmarket
