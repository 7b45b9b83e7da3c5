// The day's price levels of one security in a plain array indexed by key (the price in units of
// its last decimal), from the lowest key traded to the highest, as a day's prices lie close
// together. A key that would stretch the array beyond kMaxSpan slots (a stray price far from
// the rest) is kept in a small ordered map beside it, so memory stays bounded whatever comes.
// Not thread-safe: the owner locks.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct PriceLevel {
    double price = 0;
    // The total as a percentage of all levels' totals; 0 while they are all 0.
    double share = 0;
    std::int64_t total = 0;
    // Volume of trades with direction 1 (active buying) and 0 (active selling), in shares.
    std::int64_t buy = 0;
    std::int64_t sell = 0;
};

// Levels keyed by the price in units of the security's last decimal (4.35 with 2 decimals is 435).
using PriceLevels = std::map<std::int64_t, PriceLevel>;

class DensePriceLevels {
public:
    static constexpr std::int64_t kMaxSpan = std::int64_t{1} << 18;

    // The level of key; a new one starts empty at price.
    PriceLevel& at(std::int64_t key, double price);
    // Levels held.
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear();

    // Calls f(level) for every level in ascending key order.
    template <class F>
    void forEach(F f) {
        auto far = outliers_.begin();
        for (; far != outliers_.end() && far->first < base_; ++far)
            f(far->second);
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (used_[i])
                f(slots_[i]);
        for (; far != outliers_.end(); ++far)
            f(far->second);
    }
    // The levels first to last (0-based, in ascending key order) into out.
    void copyRange(int first, int last, PriceLevels& out) const;

private:
    // Widens the array to take key (with room to spare); false when that would pass kMaxSpan.
    bool widen(std::int64_t key);

    std::int64_t base_ = 0;  // the key of slot 0
    std::vector<PriceLevel> slots_;
    std::vector<char> used_;
    PriceLevels outliers_;  // keys outside [base_, base_ + slots)
    std::size_t count_ = 0;
};
