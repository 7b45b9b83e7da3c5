#include "formula/bar_set.h"

#include <algorithm>
#include <array>
#include <atomic>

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

// Arrays of a fixed capacity. Slots below `used` are written once and never again; the set
// that appends claims the next slot by moving `used` from its own count, so two sets never
// write the same slot.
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

    // Fills the columns of the first n records, one column at a time (each pass walks one
    // array).
    void fillColumns(std::size_t n) {
        const _KLINEDATA* bars = records.get();
        for (std::size_t i = 0; i < n; ++i) times[i] = bars[i].ShiJian;
        for (std::size_t c = 0; c < kColumns; ++c) {
            double* out = columns[c].get();
            for (std::size_t i = 0; i < n; ++i) out[i] = columnValue(bars[i], c);
        }
        used.store(n, std::memory_order_relaxed);
    }

    const std::size_t capacity;
    std::unique_ptr<_KLINEDATA[]> records;
    std::unique_ptr<std::int64_t[]> times;
    std::array<std::unique_ptr<double[]>, kColumns> columns;
    std::atomic<std::size_t> used{0};
};

BarSet::BarSet(std::shared_ptr<Storage> storage, std::size_t count)
    : storage_(std::move(storage)), count_(count), version_(++lastVersion) {}

std::shared_ptr<const BarSet> BarSet::make(std::shared_ptr<Storage> storage, std::size_t count) {
    return std::shared_ptr<const BarSet>(new BarSet(std::move(storage), count));
}

std::shared_ptr<const BarSet> BarSet::fromRecords(const _KLINEDATA* bars, std::size_t count) {
    auto storage = std::make_shared<Storage>(capacityFor(count));
    std::copy(bars, bars + count, storage->records.get());
    storage->fillColumns(count);
    return make(std::move(storage), count);
}

std::shared_ptr<const BarSet> BarSet::fromRecords(const std::deque<_KLINEDATA>& bars) {
    auto storage = std::make_shared<Storage>(capacityFor(bars.size()));
    std::copy(bars.begin(), bars.end(), storage->records.get());
    storage->fillColumns(bars.size());
    return make(std::move(storage), bars.size());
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
        return make(storage_, count_ + 1);
    }
    auto grown = std::make_shared<Storage>(2 * capacityFor(count_));
    const _KLINEDATA* from = storage_->records.get();
    std::copy(from, from + count_, grown->records.get());
    grown->fillColumns(count_);
    grown->put(count_, bar);
    grown->used.store(count_ + 1, std::memory_order_relaxed);
    return make(std::move(grown), count_ + 1);
}

BarRecords BarSet::records() const { return {storage_->records.get(), count_}; }

const _KLINEDATA& BarSet::record(int i) const { return storage_->records[static_cast<std::size_t>(i)]; }

const std::int64_t* BarSet::time() const { return storage_->times.get(); }

const double* BarSet::column(BarColumn c) const { return storage_->columns[static_cast<std::size_t>(c)].get(); }

std::deque<_KLINEDATA> BarSet::toDeque() const { return std::deque<_KLINEDATA>(records().begin(), records().end()); }

}  // namespace formula
