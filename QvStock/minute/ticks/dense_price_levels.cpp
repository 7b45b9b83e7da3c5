/*
 * Stores levels by key in an array that grows toward either side, with a map for the keys it
 * cannot cover. Additions go through at, which calls widen when a key lies outside; copyRange
 * walks the map, the array and the map again to give one ascending sequence. A key lives in just
 * one of the two, and count_ covers both.
 */
#include "minute/ticks/dense_price_levels.h"

#include <algorithm>

// The reference holds until a later call widens the array, which can move the slots, or until
// clear.
PriceLevel& DensePriceLevels::at(std::int64_t key, double price) {
    // Keys this far out (no price of a trade) stay aside, and the arithmetic on keys stays exact.
    constexpr std::int64_t kLargestKey = std::int64_t{1} << 52;
    const bool near = key > -kLargestKey && key < kLargestKey;
    const std::int64_t slot = near ? key - base_ : -1;
    if (!slots_.empty() && slot >= 0 && slot < static_cast<std::int64_t>(slots_.size())) {
        const auto i = static_cast<std::size_t>(slot);
        if (!used_[i]) {
            used_[i] = 1;
            slots_[i].price = price;
            ++count_;
        }
        return slots_[i];
    }
    // After a successful widen the key has a slot, so the second call ends in the array branch.
    if (near && widen(key))
        return at(key, price);
    const auto [it, added] = outliers_.try_emplace(key);
    if (added) {
        it->second.price = price;
        ++count_;
    }
    return it->second;
}

bool DensePriceLevels::widen(std::int64_t key) {
    constexpr std::int64_t kFirstSlots = 64;
    const auto size = static_cast<std::int64_t>(slots_.size());
    std::int64_t below = 0;
    std::int64_t above = 0;
    if (size == 0) {
        base_ = key - kFirstSlots / 2;
        above = kFirstSlots;
    } else if (key < base_) {
        if (base_ + size - key > kMaxSpan)
            return false;
        below = std::min(std::max(base_ - key, size), kMaxSpan - size);
    } else {
        if (key - base_ + 1 > kMaxSpan)
            return false;
        // Growth at least doubles the array, within kMaxSpan, so a slow drift seldom reallocates.
        // A first key of 435 gives slots for 403 to 466; 500 then needs 34 more and gets 64.
        above = std::min(std::max(key - base_ - size + 1, size), kMaxSpan - size);
    }
    slots_.insert(slots_.begin(), static_cast<std::size_t>(below), PriceLevel());
    used_.insert(used_.begin(), static_cast<std::size_t>(below), 0);
    slots_.resize(slots_.size() + static_cast<std::size_t>(above));
    used_.resize(slots_.size(), 0);
    base_ -= below;
    // Levels kept aside whose keys the array now covers move into it.
    const std::int64_t top = base_ + static_cast<std::int64_t>(slots_.size());
    for (auto it = outliers_.lower_bound(base_); it != outliers_.end() && it->first < top;) {
        const auto i = static_cast<std::size_t>(it->first - base_);
        // Already counted when it was set aside, so count_ stays.
        slots_[i] = it->second;
        used_[i] = 1;
        it = outliers_.erase(it);
    }
    return true;
}

void DensePriceLevels::clear() {
    slots_.clear();
    used_.clear();
    outliers_.clear();
    base_ = 0;
    count_ = 0;
}

// index counts held levels, not slots: 2 to 4 copies the third to the fifth. out is added to, not
// cleared.
void DensePriceLevels::copyRange(int first, int last, PriceLevels& out) const {
    int index = 0;
    const auto take = [&](std::int64_t key, const PriceLevel& level) {
        if (index >= first && index <= last)
            out.emplace_hint(out.end(), key, level);
        ++index;
    };
    auto far = outliers_.begin();
    for (; far != outliers_.end() && far->first < base_ && index <= last; ++far)
        take(far->first, far->second);
    for (std::size_t i = 0; i < slots_.size() && index <= last; ++i)
        if (used_[i])
            take(base_ + static_cast<std::int64_t>(i), slots_[i]);
    for (; far != outliers_.end() && index <= last; ++far)
        take(far->first, far->second);
}
