// The bars of one security and period as the formula engine reads them: as contiguous arrays,
// the fields of the bar records that formulas use (time, open, high, low, close, volume,
// amount, and the advancing and declining issues that index bars carry); the rest of a record
// is not kept. A bar set is immutable once made and is shared by pointer: charts, runners and
// executers hold std::shared_ptr<const BarSet>, and any number of threads may read one at
// once. Every set has a version, unique in the process, so a holder can tell a changed set
// from the one it already ran over.
//
// A live push appends a bar or replaces the newest one; either returns a new set and leaves
// this one as it is, and readers of the older set are never disturbed.
//  - append shares this set's storage when it can, so it costs O(1) amortised; a set that was
//    already appended to once (a second append from the same set) or whose storage is full
//    gets a fresh copy.
//  - A new set's object comes from the sets its thread let go of (a line of pushes lets go of
//    the set it replaced), so the usual push takes no memory from the heap.
//  - replaceNewest writes into one of the few storages the line of pushes used before (the
//    first that no set reads any more), brought up to date with the bars changed since it was
//    last used (the replaced bars and the appended ones): with nobody holding older sets, the
//    sets of a line of pushes alternate between two storages. It costs O(1) amortised as long as
//    the holders of older sets (runners hold the set of their last run) leave one of those
//    storages unread when the next replacement comes; otherwise that one replacement copies the
//    bars into fresh storage, which joins them in place of the one agreeing least with it. The
//    first replacement makes the second storage so, unless the set was made for pushes.
// Appends and replacements may come from any thread; the same set from one thread at a time.
// A set knows the last few sets it was derived from (firstChangedSince), so that a reader that
// copied an earlier set's columns need copy only the bars that changed since.
#pragma once

#include "QvData2/records.h"
#include "formula/bar_sequence.h"

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>

namespace formula {

// A read-only view of the bar times of a set, seconds since 1970, bar 0 the oldest; valid while
// its set lives.
class BarTimes {
public:
    BarTimes() = default;
    BarTimes(const std::int64_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::int64_t operator[](std::size_t i) const { return data_[i]; }
    const std::int64_t* begin() const { return data_; }
    const std::int64_t* end() const { return data_ + size_; }

private:
    const std::int64_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// The double columns of a bar set: volume, advances and declines are the record's counts as
// doubles.
enum class BarColumn { Open, High, Low, Close, Volume, Amount, Advances, Declines };

class BarSet {
public:
    // A set of the records' columns, oldest first.
    static std::shared_ptr<const BarSet> fromRecords(const BarSequence& bars);
    static std::shared_ptr<const BarSet> fromRecords(const _KLINEDATA* bars, std::size_t count);
    // The same for a line of pushes to come (a live chart's bars): room for the bars the pushes
    // append (roomForPushes), and a second storage holding the same bars waits for the first
    // replacement of the newest bar, which then copies none of the others. Twice the memory of a
    // set that is only read, as the line of pushes would take at its first replacement.
    static std::shared_ptr<const BarSet> fromRecordsForPushes(const BarSequence& bars);
    // The empty set.
    static std::shared_ptr<const BarSet> empty();

    ~BarSet();
    BarSet(const BarSet&) = delete;
    BarSet& operator=(const BarSet&) = delete;

    // A new set: these bars and then bar. This set is unchanged.
    std::shared_ptr<const BarSet> append(const _KLINEDATA& bar) const;
    // A new set: these bars with the newest one replaced by bar (appended to an empty set).
    // This set is unchanged.
    std::shared_ptr<const BarSet> replaceNewest(const _KLINEDATA& bar) const;

    int size() const { return static_cast<int>(count_); }
    std::uint64_t version() const { return version_; }
    // The first bar at which this set may differ from the set of that version: size() for
    // this set's own version, the first appended or replaced bar for one of the last few sets
    // it was derived from, 0 for any other set.
    int firstChangedSince(std::uint64_t version) const;

    // Bar times, seconds since 1970.
    BarTimes times() const { return {time(), count_}; }
    const std::int64_t* time() const;
    // One column, size() values.
    const double* column(BarColumn c) const;
    const double* open() const { return column(BarColumn::Open); }
    const double* high() const { return column(BarColumn::High); }
    const double* low() const { return column(BarColumn::Low); }
    const double* close() const { return column(BarColumn::Close); }
    const double* volume() const { return column(BarColumn::Volume); }
    const double* amount() const { return column(BarColumn::Amount); }

private:
    // Room for the columns of a line of appends.
    struct Storage;
    // The storages that the sets of a line of pushes take turns in.
    struct Lane;
    // A set this one was derived from, and the first bar that differs from it.
    struct Ancestor {
        std::uint64_t version = 0;
        int firstChanged = 0;
    };
    static constexpr std::size_t kAncestors = 4;
    // Memory for sets, kept by each thread for its next sets.
    template <class T>
    struct Allocator;
    // A counted hold on a storage, taken by the sets made on it and by its lane; the last one
    // let go frees the storage.
    class StorageHold {
    public:
        StorageHold() = default;
        // The first hold on a new storage.
        explicit StorageHold(Storage* storage);
        StorageHold(const StorageHold& other);
        StorageHold(StorageHold&& other) noexcept;
        StorageHold& operator=(StorageHold other) noexcept;
        ~StorageHold();

        Storage* get() const { return storage_; }
        Storage* operator->() const { return storage_; }

    private:
        Storage* storage_ = nullptr;
    };

    BarSet(StorageHold storage, std::shared_ptr<Lane> lane, std::size_t count);
    // A set of the first count bars of storage; derived from parent (when not null) by
    // changing bars from firstChanged on.
    static std::shared_ptr<const BarSet> make(StorageHold storage, std::shared_ptr<Lane> lane, std::size_t count,
                                              const BarSet* parent, std::size_t firstChanged);
    // A set of its own storage and lane.
    static std::shared_ptr<const BarSet> alone(StorageHold storage, std::size_t count, const BarSet* parent,
                                               std::size_t firstChanged);
    // A set of the records' columns in a storage of that capacity.
    static std::shared_ptr<const BarSet> fromRecords(const BarSequence& bars, std::size_t capacity);

    StorageHold storage_;
    std::shared_ptr<Lane> lane_;
    std::size_t count_ = 0;
    std::uint64_t version_ = 0;
    std::array<Ancestor, kAncestors> ancestors_{};
};

using BarSetPtr = std::shared_ptr<const BarSet>;

}  // namespace formula
