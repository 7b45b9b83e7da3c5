/*
 * Turns pushed batches of trades into volume per price and hands a window of those levels to the
 * views. onTicks() checks the subscription and runs aggregate() under the lock, then posts the
 * change once the lock is free; the views fetch the result later through copyWindow(), which takes
 * the same lock. The mutex is not recursive, so size(), isAtLast(), clear() and copyWindow() must
 * not be called while it is held.
 */
#include "minute/ticks/tick_graph_data.h"

#include <algorithm>
#include <cmath>

#include "frame/security/price_decimals.h"
#include "minute/ticks/tick_batch.h"

CTickGraph_Data::CTickGraph_Data(DetailSource& source) : CTick_Data(source) {}

// The subscription has to stop here: levels is destroyed before the base destructor runs, and a
// batch arriving in between would write into it.
CTickGraph_Data::~CTickGraph_Data() { stop(); }

std::int64_t CTickGraph_Data::keyOf(double price, int decimals) {
    std::int64_t scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    // Rounds instead of truncating, because 0.29 with two decimals scales to 28.999999999999996
    // and must still give key 29.
    return std::llround(static_cast<double>(scale) * price);
}

void CTickGraph_Data::setCode(const juce::String& code) { show(code, allTrades); }

void CTickGraph_Data::onTicks(int qid, const void* data, unsigned size) {
    const TickBatch batch(data, size);
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (qid == 0 || qid != subscriptionId)
            return;
        aggregate(batch.begin(), batch.size());
    }
    postPush();
}

void CTickGraph_Data::aggregate(const TickItem* ticks, std::size_t count) {
    if (count == 0)
        return;
    const BatchDay day = dayOfBatch(ticks, count);
    if (day == BatchDay::earlier)
        return;
    if (day == BatchDay::later)
        levels.clear();
    const int decimals = price_decimals::of(info);
    for (const TickItem* tick = ticks; tick != ticks + count; ++tick) {
        // A trade whose direction is neither 1 nor 0 adds nothing to either side.
        const std::int64_t buy = tick->MaiMaiFangXiang == 1 ? tick->DanCiChengJiaoLiang : 0;
        const std::int64_t sell = tick->MaiMaiFangXiang == 0 ? tick->DanCiChengJiaoLiang : 0;
        PriceLevel& level = levels.at(keyOf(tick->ChengJiaoJia, decimals), tick->ChengJiaoJia);
        level.buy += buy;
        level.sell += sell;
        level.total = level.buy + level.sell;
    }
    // One new trade shifts the share of all levels, so the totals are summed afresh: levels of 300
    // and 100 give a sum of 400, shares of 75 and 25 and a maxVolume of 300.
    std::int64_t sum = 0;
    std::int64_t largest = 0;
    levels.forEach([&](const PriceLevel& level) {
        sum += level.total;
        largest = std::max(largest, level.total);
    });
    maxVolume = largest;
    levels.forEach([sum](PriceLevel& level) {
        level.share = sum > 0 ? static_cast<double>(level.total) / static_cast<double>(sum) * 100 : 0;
    });
}

void CTickGraph_Data::setRowCount(int rows) {
    rowCount = rows;
    if (first == -1 || last == -1)
        return;
    refit(size(), rows);
    notify();
}

void CTickGraph_Data::pageUp() {
    const int rows = rowCount;
    if (rows <= 0)
        return;
    const int from = first;
    // With 10 rows, a window starting at 25 becomes 15 to 24, while one starting at 5 becomes the
    // full page 0 to 9.
    if (from - rows < 0) {
        first = 0;
        last = rows - 1;
    } else {
        last = from - 1;
        first = from - rows;
    }
    notify();
}

bool CTickGraph_Data::isAtLast() {
    const std::lock_guard<std::mutex> guard(lock);
    // last is inclusive, so 8 levels are at their end when it is 7.
    return static_cast<int>(levels.size()) == last + 1;
}

int CTickGraph_Data::size() {
    const std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(levels.size());
}

void CTickGraph_Data::clear() {
    CTick_Data::clear();
    const std::lock_guard<std::mutex> guard(lock);
    levels.clear();
    maxVolume = 0;
}

void CTickGraph_Data::copyWindow(PriceLevels& out) {
    if (first == -1 || last == -1)
        return;
    const std::lock_guard<std::mutex> guard(lock);
    if (levels.empty())
        return;
    // The clamped bounds are stored back into the window: 5 to 14 over 8 levels becomes 5 to 7.
    first = std::max(first.load(), 0);
    last = std::min(static_cast<int>(levels.size()) - 1, last.load());
    out.clear();
    if (first > last)
        return;
    levels.copyRange(first, last, out);
}
