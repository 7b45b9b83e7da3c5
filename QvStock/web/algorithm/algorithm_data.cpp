/*
 * Keeps delivered bars and capital-flow samples by security code and hands out copies of them. A
 * delivery passes through recv, which copies the raw records before the cache's lock is taken,
 * then through take, which merges them under the lock and tells the listener. SharedState holds
 * plain values and tells its own listener of each set. One process-wide holder keeps the caches
 * and a reference to the shared state from create to release.
 */
#include "web/algorithm/algorithm_data.h"

#include <algorithm>
#include <cstring>

#include "look/text/utf8.h"

namespace Algorithm {

void KLineCache::recv(int, unsigned short kind, int, const char* records, int bytes) {
    // At least one whole record is required, so front() and back() of the delivery are valid
    // further on. A partial record at the end is ignored: two and a half records count as two.
    if (kind != RequestKind::KlineBars || records == nullptr || bytes < static_cast<int>(sizeof(_KLINEDATA)))
        return;
    const auto count = static_cast<std::size_t>(bytes) / sizeof(_KLINEDATA);
    Bars delivered(count);
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(&delivered[i], records + i * sizeof(_KLINEDATA), sizeof(_KLINEDATA));
    // The whole delivery is filed under the code of its last bar.
    const auto& last = delivered.back();
    const auto code = utf8Field(last.Obj, sizeof(last.Obj));
    whileAttached([&] { take(code, delivered); });
}

void KLineCache::take(const juce::String& code, const Bars& delivered) {
    const juce::ScopedLock guard(lock);
    auto found = bars.find(code);
    if (found == bars.end()) {
        // The code cached first goes, however recently it got bars, since a repeated delivery does
        // not move it back. Both containers must lose it together.
        if (codes.size() >= maxCodes) {
            bars.erase(codes.front());
            codes.erase(codes.begin());
        }
        codes.push_back(code);
        found = bars.emplace(code, Bars()).first;
    } else if (!found->second.empty() && found->second.back().ShiJian > delivered.front().ShiJian) {
        // With cached bars ending at time 1000, a delivery starting at 900 clears them first; one
        // starting at 1000 or 1100 is added behind them.
        found->second.clear();
    }
    found->second.insert(found->second.end(), delivered.begin(), delivered.end());
    // Called with the lock held, so a listener must not wait for another thread that needs this
    // cache.
    if (listener != nullptr)
        listener->dataChanged();
}

Bars KLineCache::getBars(const juce::String& code) const {
    const juce::ScopedTryLock guard(lock);
    if (!guard.isLocked())
        return {};
    const auto found = bars.find(code);
    return found != bars.end() ? found->second : Bars();
}

int KLineCache::getBarCount(const juce::String& code) const {
    const juce::ScopedLock guard(lock);
    const auto found = bars.find(code);
    return found != bars.end() ? static_cast<int>(found->second.size()) : 0;
}

std::vector<juce::String> KLineCache::getCodes() const {
    const juce::ScopedLock guard(lock);
    return codes;
}

// Waits for a delivery being merged, so once this returns the previous listener can be destroyed.
void KLineCache::setListener(AlgorithmDataListener* newListener) {
    const juce::ScopedLock guard(lock);
    listener = newListener;
}

void DDXDataCache::add(const juce::String& code, const std::vector<DDXRecord>& samples) {
    const juce::ScopedLock guard(lock);
    // Must come before records[code], which creates the missing entry.
    if (records.find(code) == records.end())
        codes.push_back(code);
    auto& queue = records[code];
    queue.insert(queue.end(), samples.begin(), samples.end());
}

DDXRecords DDXDataCache::getRecords(const juce::String& code) const {
    const juce::ScopedTryLock guard(lock);
    if (!guard.isLocked())
        return {};
    const auto found = records.find(code);
    return found != records.end() ? found->second : DDXRecords();
}

// Runs inside the setter, after the value is stored, so the listener already reads the new one.
// Setting an equal value tells it again.
void SharedState::tell(Change change) {
    if (listener != nullptr)
        listener->stateChanged(change);
}

void SharedState::setCursorIndex(int index) {
    cursorIndex = index;
    tell(cursorIndexChanged);
}

void SharedState::setCursorTime(std::int64_t time) {
    cursorTime = time;
    tell(cursorTimeChanged);
}

void SharedState::setFirstVisible(int index) {
    firstVisible = index;
    tell(firstVisibleChanged);
}

void SharedState::setLastVisible(int index) {
    lastVisible = index;
    tell(lastVisibleChanged);
}

namespace {

struct Held {
    AlgorithmCaches caches;
    std::unique_ptr<juce::SharedResourcePointer<SharedState>> state;
};

Held& held() {
    static Held instance;
    return instance;
}

}  // namespace

void AlgorithmCaches::create() {
    auto& h = held();
    h.caches = {std::make_shared<KLineCache>(), std::make_shared<DDXDataCache>()};
    h.state = std::make_unique<juce::SharedResourcePointer<SharedState>>();
}

void AlgorithmCaches::release() {
    auto& h = held();
    // Others may still own the cache through their shared pointers, so dropping this reference
    // alone would not stop deliveries.
    if (h.caches.klines != nullptr)
        h.caches.klines->detach();
    h.caches = {};
    h.state.reset();
}

AlgorithmCaches AlgorithmCaches::current() { return held().caches; }

}  // namespace Algorithm
