// The model of the volume-by-price views: a tick model that subscribes all of the day's trades of
// the security and, instead of storing them, adds each batch into price levels, with every
// level's buying and selling volume and its share of the whole. The window of CTick_Data ranges
// over the levels in ascending price order; following shows the highest prices.
//
// Threads as CTick_Data: batches are added on the data module's thread under the model's lock;
// the views copy the window on the message thread. The largest level total is an atomic that
// painting reads without the lock. Only replies of the current subscription are taken.
#pragma once

#include <atomic>
#include <cstdint>

#include "minute/ticks/dense_price_levels.h"
#include "minute/ticks/tick_data.h"

class CTickGraph_Data : public CTick_Data {
public:
    static constexpr int allTrades = 10000000;

    explicit CTickGraph_Data(DetailSource& source = dataModuleDetailSource());
    ~CTickGraph_Data() override;

    // As CTick_Data::setCode, asking for all of the day's trades.
    void setCode(const juce::String& code) override;

    void onTicks(int qid, const void* data, unsigned size) override;
    // Refits an existing window; never asks for history.
    void setRowCount(int rows) override;
    // One page of levels back; no history.
    void pageUp() override;
    bool isAtLast() override;
    int size() override;
    void clear() override;

    // The levels of the window in price order; out untouched while there is no window or no level.
    void copyWindow(PriceLevels& out);
    std::int64_t getMaxVolume() const { return maxVolume; }

    // The key of a price with the decimals (0-6).
    static std::int64_t keyOf(double price, int decimals);

private:
    // Adds the trades into the levels and recomputes the shares; under the lock.
    void aggregate(const TickItem* ticks, std::size_t count);

    DensePriceLevels levels;
    std::atomic<std::int64_t> maxVolume{0};
};
