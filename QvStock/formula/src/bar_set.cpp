#include "formula/bar_set.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace formula {

namespace {

constexpr std::size_t kColumns = 6;
constexpr std::size_t kMinCapacity = 64;

// Room for count bars and the pushes that follow them.
std::size_t capacityFor(std::size_t count) { return count + count / 8 + kMinCapacity; }

std::atomic<std::uint64_t> lastVersion{0};

double columnValue(const _KLINEDATA& bar, std::size_t c) {
    switch (static_cast<BarColumn>(c)) {
        case BarColumn::Open: return bar.KaiPanJia;
        case BarColumn::High: return bar.ZuiGaoJia;
        case BarColumn::Low: return bar.ZuiDiJia;
        case BarColumn::Close: return bar.ShouPanJia;
        case BarColumn::Volume: return static_cast<double>(bar.ChengJiaoLiang);
        case BarColumn::Amount: return bar.ChengJiaoE;
    }
    return 0;
}

}  // namespace

// Arrays of a fixed capacity. Slots below `used` are written once and not again while a set
// reads them; the set that appends claims the next slot by moving `used` from its own count,
// so two sets never write the same slot. A storage that no set reads any more (liveSets 0)
// may be written anew by its lane.
struct BarSet::Storage {
    explicit Storage(std::size_t cap)
        : capacity(cap), records(new _KLINEDATA[cap]), times(new std::int64_t[cap]) {
        for (auto& c : columns) c.reset(new double[cap]);
    }

    void put(std::size_t i, const _KLINEDATA& bar) {
        records[i] = bar;
        times[i] = bar.ShiJian;
        for (std::size_t c = 0; c < kColumns; ++c) columns[c][i] = columnValue(bar, c);
    }

    // Fills the columns of the first n records in one pass over them: the records are far wider
    // than a column, so reading them once per column would walk them seven times.
    void fillColumns(std::size_t n) {
        const _KLINEDATA* bars = records.get();
        std::int64_t* time = times.get();
        double* open = columns[static_cast<std::size_t>(BarColumn::Open)].get();
        double* high = columns[static_cast<std::size_t>(BarColumn::High)].get();
        double* low = columns[static_cast<std::size_t>(BarColumn::Low)].get();
        double* close = columns[static_cast<std::size_t>(BarColumn::Close)].get();
        double* volume = columns[static_cast<std::size_t>(BarColumn::Volume)].get();
        double* amount = columns[static_cast<std::size_t>(BarColumn::Amount)].get();
        for (std::size_t i = 0; i < n; ++i) {
            const _KLINEDATA& bar = bars[i];
            time[i] = bar.ShiJian;
            open[i] = bar.KaiPanJia;
            high[i] = bar.ZuiGaoJia;
            low[i] = bar.ZuiDiJia;
            close[i] = bar.ShouPanJia;
            volume[i] = static_cast<double>(bar.ChengJiaoLiang);
            amount[i] = bar.ChengJiaoE;
        }
        used.store(n, std::memory_order_relaxed);
    }

    // Slots begin..end of another storage, records and columns.
    void copyFrom(const Storage& other, std::size_t begin, std::size_t end) {
        if (begin >= end) return;
        std::copy(other.records.get() + begin, other.records.get() + end, records.get() + begin);
        std::copy(other.times.get() + begin, other.times.get() + end, times.get() + begin);
        for (std::size_t c = 0; c < kColumns; ++c)
            std::copy(other.columns[c].get() + begin, other.columns[c].get() + end, columns[c].get() + begin);
    }

    const std::size_t capacity;
    std::unique_ptr<_KLINEDATA[]> records;
    std::unique_ptr<std::int64_t[]> times;
    std::array<std::unique_ptr<double[]>, kColumns> columns;
    std::atomic<std::size_t> used{0};
    // The sets made on this storage that are still alive.
    std::atomic<int> liveSets{0};
};

// The storage the newest sets of a line of pushes are made on, and the one they took turns
// with. A storage belongs to one lane at most, and only its lane writes a storage that no set
// reads; that and the lane's fields are under `lock`.
struct BarSet::Lane {
    explicit Lane(std::shared_ptr<Storage> first) : current(std::move(first)) {}

    std::mutex lock;
    std::shared_ptr<Storage> current;
    std::shared_ptr<Storage> spare;
    // Slots below this hold the same bars in both storages.
    std::size_t agreeing = 0;
};

BarSet::BarSet(std::shared_ptr<Storage> storage, std::shared_ptr<Lane> lane, std::size_t count)
    : storage_(std::move(storage)), lane_(std::move(lane)), count_(count), version_(++lastVersion) {
    storage_->liveSets.fetch_add(1, std::memory_order_relaxed);
}

BarSet::~BarSet() { storage_->liveSets.fetch_sub(1, std::memory_order_release); }

std::shared_ptr<const BarSet> BarSet::make(std::shared_ptr<Storage> storage, std::shared_ptr<Lane> lane,
                                           std::size_t count, const BarSet* parent, std::size_t firstChanged) {
    std::shared_ptr<BarSet> set(new BarSet(std::move(storage), std::move(lane), count));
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

std::shared_ptr<const BarSet> BarSet::alone(std::shared_ptr<Storage> storage, std::size_t count, const BarSet* parent,
                                            std::size_t firstChanged) {
    auto lane = std::make_shared<Lane>(storage);
    return make(std::move(storage), std::move(lane), count, parent, firstChanged);
}

std::shared_ptr<const BarSet> BarSet::fromRecords(const _KLINEDATA* bars, std::size_t count) {
    auto storage = std::make_shared<Storage>(capacityFor(count));
    std::copy(bars, bars + count, storage->records.get());
    storage->fillColumns(count);
    return alone(std::move(storage), count, nullptr, 0);
}

std::shared_ptr<const BarSet> BarSet::fromRecords(const std::deque<_KLINEDATA>& bars) {
    auto storage = std::make_shared<Storage>(capacityFor(bars.size()));
    std::copy(bars.begin(), bars.end(), storage->records.get());
    storage->fillColumns(bars.size());
    return alone(std::move(storage), bars.size(), nullptr, 0);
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
    auto grown = std::make_shared<Storage>(2 * capacityFor(count_));
    grown->copyFrom(*storage_, 0, count_);
    grown->put(count_, bar);
    grown->used.store(count_ + 1, std::memory_order_relaxed);
    return alone(std::move(grown), count_ + 1, this, count_);
}

std::shared_ptr<const BarSet> BarSet::replaceNewest(const _KLINEDATA& bar) const {
    if (count_ == 0) return append(bar);
    const std::size_t last = count_ - 1;
    Lane& lane = *lane_;
    const std::lock_guard<std::mutex> guard(lane.lock);
    const bool newestOfLane = lane.current == storage_;
    Storage* spare = lane.spare.get();
    // The acquire pairs with the release of the last set that let go of the spare: its reads
    // are over before the spare is written.
    if (newestOfLane && spare != nullptr && spare->capacity >= count_ &&
        spare->liveSets.load(std::memory_order_acquire) == 0) {
        spare->copyFrom(*storage_, lane.agreeing, last);
        spare->put(last, bar);
        spare->used.store(count_, std::memory_order_relaxed);
        std::swap(lane.current, lane.spare);
        lane.agreeing = last;
        return make(lane.current, lane_, count_, this, last);
    }
    auto fresh = std::make_shared<Storage>(capacityFor(count_));
    fresh->copyFrom(*storage_, 0, last);
    fresh->put(last, bar);
    fresh->used.store(count_, std::memory_order_relaxed);
    if (!newestOfLane) return alone(std::move(fresh), count_, this, last);
    // This set's storage becomes the spare, to be written once its readers are gone.
    lane.spare = std::move(lane.current);
    lane.current = fresh;
    lane.agreeing = last;
    return make(std::move(fresh), lane_, count_, this, last);
}

int BarSet::firstChangedSince(std::uint64_t version) const {
    if (version == version_) return size();
    if (version == 0) return 0;
    for (const Ancestor& a : ancestors_)
        if (a.version == version) return a.firstChanged;
    return 0;
}

BarRecords BarSet::records() const { return {storage_->records.get(), count_}; }

const _KLINEDATA& BarSet::record(int i) const { return storage_->records[static_cast<std::size_t>(i)]; }

const std::int64_t* BarSet::time() const { return storage_->times.get(); }

const double* BarSet::column(BarColumn c) const { return storage_->columns[static_cast<std::size_t>(c)].get(); }

std::deque<_KLINEDATA> BarSet::toDeque() const { return std::deque<_KLINEDATA>(records().begin(), records().end()); }

}  // namespace formula
