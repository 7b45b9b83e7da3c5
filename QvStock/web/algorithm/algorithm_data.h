// The algorithm window's data: a K-line cache that collects the bars of up to ten securities as
// the data module delivers them, a capital-flow cache, and the small state (cursor, visible range,
// codes) that the window's gauges share.
//
// Threads: KLineCache::recv runs on the data module's response thread; everything else runs on
// the message thread. The K-line cache takes deliveries until it is detached (release does so).
// The readers (getBars, getRecords) never wait for a cache's lock: a busy cache reads as empty
// and the window asks again on its next refresh. The shared state has no lock: message thread
// only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "QvData2/detachable_receiver.h"
#include "QvData2/records.h"

namespace Algorithm {

// Told by the caches and the shared state. The caches call it on the thread that changed them.
class AlgorithmDataListener {
public:
    // A cache took new data.
    virtual void dataChanged() = 0;
    virtual void secondNotification() {}
    // The shared state changed: SharedState::cursorIndexChanged and the others.
    virtual void stateChanged(int what) = 0;

protected:
    ~AlgorithmDataListener() = default;
};

using Bars = std::deque<_KLINEDATA>;

// The K-line bars of the last ten securities delivered, oldest bar first.
class KLineCache : public DetachableReceiver {
public:
    static constexpr std::size_t maxCodes = 10;

    // Takes K-line bars (kind 8) only, while attached. A delivery whose first bar lies before the
    // last cached bar of its code replaces that code's bars; a later one is appended. A new code
    // beyond the tenth drops the oldest code.
    void recv(int requestId, unsigned short kind, int parameter, const char* records, int bytes) override;

    // A copy of the code's bars; empty for an unknown code or while the cache is busy.
    Bars getBars(const juce::String& code) const;
    // The number of bars cached for the code (0 when unknown); waits for the lock.
    int getBarCount(const juce::String& code) const;
    // The codes in the order they were first cached.
    std::vector<juce::String> getCodes() const;

    // The listener is called after each delivery, on the delivering thread. Set and cleared
    // under the cache's lock, so a listener that clears itself is never called afterwards.
    void setListener(AlgorithmDataListener* newListener);

private:
    void take(const juce::String& code, const Bars& delivered);

    mutable juce::CriticalSection lock;
    std::vector<juce::String> codes;
    std::map<juce::String, Bars> bars;
    AlgorithmDataListener* listener = nullptr;
};

// One capital-flow sample of a security: 32-bit words; word 0 the time in seconds, Beijing time
// (8 hours ahead of UTC); the amounts of money bought by retail (words 5, 6) and main-force
// orders (7, 8) and sold by retail (13, 14) and main-force orders (15, 16).
struct DDXRecord {
    std::int32_t time;
    std::int32_t reserved1[4];
    float retailBuy[2];
    float mainBuy[2];
    std::int32_t reserved2[4];
    float retailSell[2];
    float mainSell[2];
};
static_assert(sizeof(DDXRecord) == 17 * 4);
static_assert(offsetof(DDXRecord, retailBuy) == 5 * 4);
static_assert(offsetof(DDXRecord, retailSell) == 13 * 4);

using DDXRecords = std::deque<DDXRecord>;

class DDXDataCache {
public:
    // Appends the samples to the code's queue.
    void add(const juce::String& code, const std::vector<DDXRecord>& records);
    // A copy of the code's samples; empty for an unknown code or while the cache is busy.
    DDXRecords getRecords(const juce::String& code) const;

private:
    mutable juce::CriticalSection lock;
    std::vector<juce::String> codes;
    std::map<juce::String, DDXRecords> records;
};

// The cursor and the visible range that the gauges share, and the two codes they show. Each
// setter stores its value and tells the listener with the setter's number. Message thread only.
class SharedState {
public:
    enum Change { cursorIndexChanged = 0, cursorTimeChanged = 1, firstVisibleChanged = 5, lastVisibleChanged = 6 };

    void setListener(AlgorithmDataListener* newListener) noexcept { listener = newListener; }
    AlgorithmDataListener* getListener() const noexcept { return listener; }

    void setCursorIndex(int index);
    void setCursorTime(std::int64_t time);
    void setFirstVisible(int index);
    void setLastVisible(int index);

    int getCursorIndex() const noexcept { return cursorIndex; }
    std::int64_t getCursorTime() const noexcept { return cursorTime; }
    int getFirstVisible() const noexcept { return firstVisible; }
    int getLastVisible() const noexcept { return lastVisible; }
    const juce::String& getSecurityCode() const noexcept { return securityCode; }
    const juce::String& getIndexCode() const noexcept { return indexCode; }

private:
    void tell(Change change);

    AlgorithmDataListener* listener = nullptr;
    std::int64_t cursorTime = 0;
    int cursorIndex = 0;
    juce::String securityCode{"SH600085"};
    juce::String indexCode{"SH000001"};
    int firstVisible = 0;
    int lastVisible = 0;
};

// The caches of the process: made at start-up (create), released at exit (release). Nothing in
// the program feeds them yet; the algorithm window reads them. Message thread.
struct AlgorithmCaches {
    std::shared_ptr<KLineCache> klines;
    std::shared_ptr<DDXDataCache> ddx;

    static void create();
    // Detaches the K-line cache (returning once a delivery under way has ended) and lets go of
    // both caches.
    static void release();
    // Empty before create and after release.
    static AlgorithmCaches current();
};

}  // namespace Algorithm
