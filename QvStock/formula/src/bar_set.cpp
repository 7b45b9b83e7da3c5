#include "formula/bar_set.h"

#include "formula/series.h"
#include "kept_blocks.h"
#include "kept_buffers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <utility>

namespace formula {

namespace {

constexpr std::size_t kColumns = 8;
// The freed sets a thread keeps for the next sets it makes: a line of pushes lets go of the set
// it replaced as it makes the next one, so the usual push takes its set's memory from there.
constexpr std::size_t kKeptSets = 8;

// Room for count bars and a few appended after them, for a set that is mostly read; a set made
// for pushes has roomForPushes.
std::size_t capacityFor(std::size_t count) { return count + count / 8 + 64; }

std::atomic<std::uint64_t> lastVersion{0};

// A version no other set in the process has. Each thread takes versions in blocks, so that a
// push does not update a counter shared by every thread.
std::uint64_t newVersion() {
    constexpr std::uint64_t kBlock = 1024;
    thread_local std::uint64_t next = 0;
    thread_local std::uint64_t end = 0;
    if (next == end) {
        next = lastVersion.fetch_add(kBlock, std::memory_order_relaxed) + 1;
        end = next + kBlock;
    }
    return next++;
}

double columnValue(const _KLINEDATA& bar, std::size_t c) {
    switch (static_cast<BarColumn>(c)) {
        case BarColumn::Open: return bar.KaiPanJia;
        case BarColumn::High: return bar.ZuiGaoJia;
        case BarColumn::Low: return bar.ZuiDiJia;
        case BarColumn::Close: return bar.ShouPanJia;
        case BarColumn::Volume: return static_cast<double>(bar.ChengJiaoLiang);
        case BarColumn::Amount: return bar.ChengJiaoE;
        case BarColumn::Advances: return static_cast<double>(bar.ShangZhangJiaShu);
        case BarColumn::Declines: return static_cast<double>(bar.XiaDieJiaShu);
    }
    return 0;
}

}  // namespace

// Columns of a fixed capacity. Slots below `used` are written once and not again while a set
// reads them; the set that appends claims the next slot by moving `used` from its own count,
// so two sets never write the same slot. A storage that no set reads any more (its lane's is
// the only hold on it) may be written anew by its lane.
struct BarSet::Storage {
    // Slots below `written` are about to be written by the maker; the room above them is
    // written now, once, so that the pushes to come take no page fault as they claim its slots.
    Storage(std::size_t cap, std::size_t written) : capacity(cap), times(new std::int64_t[cap]) {
        for (auto& c : columns) c.reset(new double[cap]);
        const std::size_t from = std::min(written, cap);
        std::fill(times.get() + from, times.get() + cap, 0);
        for (auto& c : columns) std::fill(c.get() + from, c.get() + cap, 0.0);
    }

    void put(std::size_t i, const _KLINEDATA& bar) {
        times[i] = bar.ShiJian;
        for (std::size_t c = 0; c < kColumns; ++c) columns[c][i] = columnValue(bar, c);
    }

    // Fills the first n slots from the records bars points at, in one pass over them: a record
    // is far wider than the fields taken, so reading them once per column would walk them nine
    // times.
    template <class Records>
    void fill(Records bars, std::size_t n) {
        std::int64_t* time = times.get();
        double* open = columns[static_cast<std::size_t>(BarColumn::Open)].get();
        double* high = columns[static_cast<std::size_t>(BarColumn::High)].get();
        double* low = columns[static_cast<std::size_t>(BarColumn::Low)].get();
        double* close = columns[static_cast<std::size_t>(BarColumn::Close)].get();
        double* volume = columns[static_cast<std::size_t>(BarColumn::Volume)].get();
        double* amount = columns[static_cast<std::size_t>(BarColumn::Amount)].get();
        double* advances = columns[static_cast<std::size_t>(BarColumn::Advances)].get();
        double* declines = columns[static_cast<std::size_t>(BarColumn::Declines)].get();
        for (std::size_t i = 0; i < n; ++i, ++bars) {
            const _KLINEDATA& bar = *bars;
            time[i] = bar.ShiJian;
            open[i] = bar.KaiPanJia;
            high[i] = bar.ZuiGaoJia;
            low[i] = bar.ZuiDiJia;
            close[i] = bar.ShouPanJia;
            volume[i] = static_cast<double>(bar.ChengJiaoLiang);
            amount[i] = bar.ChengJiaoE;
            advances[i] = static_cast<double>(bar.ShangZhangJiaShu);
            declines[i] = static_cast<double>(bar.XiaDieJiaShu);
        }
        used.store(n, std::memory_order_relaxed);
    }

    // Slots begin..end of another storage.
    void copyFrom(const Storage& other, std::size_t begin, std::size_t end) {
        if (begin >= end) return;
        std::copy(other.times.get() + begin, other.times.get() + end, times.get() + begin);
        for (std::size_t c = 0; c < kColumns; ++c)
            std::copy(other.columns[c].get() + begin, other.columns[c].get() + end, columns[c].get() + begin);
    }

    const std::size_t capacity;
    std::unique_ptr<std::int64_t[]> times;
    std::array<std::unique_ptr<double[]>, kColumns> columns;
    std::atomic<std::size_t> used{0};
    // Holds on this storage (StorageHold).
    std::atomic<int> holds{0};
};

BarSet::StorageHold::StorageHold(Storage* storage) : storage_(storage) {
    storage_->holds.store(1, std::memory_order_relaxed);
}

BarSet::StorageHold::StorageHold(const StorageHold& other) : storage_(other.storage_) {
    if (storage_ != nullptr) storage_->holds.fetch_add(1, std::memory_order_relaxed);
}

BarSet::StorageHold::StorageHold(StorageHold&& other) noexcept : storage_(other.storage_) {
    other.storage_ = nullptr;
}

BarSet::StorageHold& BarSet::StorageHold::operator=(StorageHold other) noexcept {
    std::swap(storage_, other.storage_);
    return *this;
}

// The release pairs with the acquire of whoever sees the count drop (the lane that writes the
// storage anew, or this destructor on another thread): the reads under the hold come first.
BarSet::StorageHold::~StorageHold() {
    if (storage_ != nullptr && storage_->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) delete storage_;
}

// The storages the sets of a line of pushes are made on (KeptBuffers): a replacement writes the
// first older one that no set reads any more, so a holder of an older set costs that one
// storage, not a copy of the bars. The sets made on a storage have at least the bars it was made
// with. A storage belongs to one lane at most, and only its lane writes a storage that no set
// reads; that and the lane's storages are under `lock`.
struct BarSet::Lane {
    using Storages = KeptBuffers<StorageHold, std::size_t>;

    explicit Lane(StorageHold first) { storages.newest = std::move(first); }

    // The first older storage of capacity n that only this lane holds, or null. The acquire
    // pairs with the release of the last set that let go of it: its reads are over before it is
    // written.
    Storages::Kept* unread(std::size_t n) {
        return storages.firstUnread([n](const StorageHold& hold) {
            const Storage* storage = hold.get();
            return storage != nullptr && storage->capacity >= n && storage->holds.load(std::memory_order_acquire) == 1;
        });
    }

    std::mutex lock;
    Storages storages;
};

// Makes a set and its shared count in one block kept by the thread (KeptBlocks); being BarSet's
// own, it may call the private constructor.
template <class T>
struct BarSet::Allocator {
    using value_type = T;

    Allocator() = default;
    template <class U>
    explicit Allocator(const Allocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(KeptBlocks<T, kKeptSets>::take(sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1)
            ::operator delete(p);
        else
            KeptBlocks<T, kKeptSets>::give(p, sizeof(T));
    }

    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* p) {
        p->~U();
    }

    template <class U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const Allocator<U>&) const {
        return false;
    }
};

BarSet::BarSet(StorageHold storage, std::shared_ptr<Lane> lane, std::size_t count)
    : storage_(std::move(storage)), lane_(std::move(lane)), count_(count), version_(newVersion()) {

}

BarSet::~BarSet() = default;

std::shared_ptr<const BarSet> BarSet::make(StorageHold storage, std::shared_ptr<Lane> lane, std::size_t count,
                                           const BarSet* parent, std::size_t firstChanged) {
    auto set = std::allocate_shared<BarSet>(Allocator<BarSet>(), std::move(storage), std::move(lane), count);
    if (parent != nullptr) {
        const int changed = static_cast<int>(firstChanged);
        set->ancestors_[0] = {parent->version_, changed};
        for (std::size_t i = 1; i < kAncestors; ++i) {
            const Ancestor& older = parent->ancestors_[i - 1];
            set->ancestors_[i] = {older.version, std::min(older.firstChanged, changed)};
        }
    }
    return set;
}

std::shared_ptr<const BarSet> BarSet::alone(StorageHold storage, std::size_t count, const BarSet* parent,
                                            std::size_t firstChanged) {
    auto lane = std::make_shared<Lane>(storage);
    return make(std::move(storage), std::move(lane), count, parent, firstChanged);
}

std::shared_ptr<const BarSet> BarSet::fromRecords(const _KLINEDATA* bars, std::size_t count) {
    StorageHold storage(new Storage(capacityFor(count), count));
    storage->fill(bars, count);
    return alone(std::move(storage), count, nullptr, 0);
}

std::shared_ptr<const BarSet> BarSet::fromRecords(const BarSequence& bars) {
    return fromRecords(bars, capacityFor(bars.size()));
}

std::shared_ptr<const BarSet> BarSet::fromRecords(const BarSequence& bars, std::size_t capacity) {
    StorageHold storage(new Storage(capacity, bars.size()));
    storage->fill(bars.begin(), bars.size());
    return alone(std::move(storage), bars.size(), nullptr, 0);
}

std::shared_ptr<const BarSet> BarSet::fromRecordsForPushes(const BarSequence& bars) {
    const std::size_t count = bars.size();
    std::shared_ptr<const BarSet> set = fromRecords(bars, roomForPushes(count));
    StorageHold spare(new Storage(set->storage_->capacity, count));
    spare->copyFrom(*set->storage_.get(), 0, count);
    spare->used.store(count, std::memory_order_relaxed);
    Lane& lane = *set->lane_;
    const std::lock_guard<std::mutex> guard(lane.lock);
    lane.storages.older.front() = {std::move(spare), count};
    return set;
}

std::shared_ptr<const BarSet> BarSet::empty() {
    static const std::shared_ptr<const BarSet> none = fromRecords(nullptr, 0);
    return none;
}

std::shared_ptr<const BarSet> BarSet::append(const _KLINEDATA& bar) const {
    std::size_t expected = count_;
    if (count_ < storage_->capacity &&
        storage_->used.compare_exchange_strong(expected, count_ + 1, std::memory_order_acq_rel)) {
        storage_->put(count_, bar);
        return make(storage_, lane_, count_ + 1, this, count_);
    }
    StorageHold grown(new Storage(2 * capacityFor(count_), count_ + 1));
    grown->copyFrom(*storage_.get(), 0, count_);
    grown->put(count_, bar);
    grown->used.store(count_ + 1, std::memory_order_relaxed);
    return alone(std::move(grown), count_ + 1, this, count_);
}

std::shared_ptr<const BarSet> BarSet::replaceNewest(const _KLINEDATA& bar) const {
    if (count_ == 0) return append(bar);
    const std::size_t last = count_ - 1;
    Lane& lane = *lane_;
    const std::lock_guard<std::mutex> guard(lane.lock);
    const bool newestOfLane = lane.storages.newest.get() == storage_.get();
    // A set is made on a spare only from a set that holds it or under this lock, so a spare held
    // by the lane alone has no reader and gets none while the lock is held.
    if (Lane::Storages::Kept* spare = newestOfLane ? lane.unread(count_) : nullptr) {
        Storage& next = *spare->buffer.get();
        next.copyFrom(*storage_.get(), spare->agreeing, last);
        next.put(last, bar);
        next.used.store(count_, std::memory_order_relaxed);
        lane.storages.advance(std::move(spare->buffer), last, spare);
        return make(lane.storages.newest, lane_, count_, this, last);
    }
    StorageHold fresh(new Storage(capacityFor(count_), count_));
    fresh->copyFrom(*storage_.get(), 0, last);
    fresh->put(last, bar);
    fresh->used.store(count_, std::memory_order_relaxed);
    if (!newestOfLane) return alone(std::move(fresh), count_, this, last);
    lane.storages.advance(fresh, last, nullptr);
    return make(std::move(fresh), lane_, count_, this, last);
}

int BarSet::firstChangedSince(std::uint64_t version) const {
    if (version == version_) return size();
    if (version == 0) return 0;
    for (const Ancestor& a : ancestors_)
        if (a.version == version) return a.firstChanged;
    return 0;
}

const std::int64_t* BarSet::time() const { return storage_->times.get(); }

const double* BarSet::column(BarColumn c) const { return storage_->columns[static_cast<std::size_t>(c)].get(); }

}  // namespace formula
