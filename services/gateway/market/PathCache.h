// Bounded cache of generated day paths, least recently used out first.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "PriceModel.h"

namespace qvmarket {

class PathCache {
public:
    explicit PathCache(size_t capacity) : capacity_(capacity) {}

    using Path = std::shared_ptr<const DayPath>;
    // The cached path of (id, day), made by `make` when missing.
    Path get(int id, int day, const std::function<DayPath()>& make);

private:
    using Key = std::uint64_t;
    size_t capacity_;
    std::mutex lock_;
    std::list<Key> order_;  // most recent first
    std::unordered_map<Key, std::pair<Path, std::list<Key>::iterator>> entries_;
};

}  // namespace qvmarket
