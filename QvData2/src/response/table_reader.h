// Reading the gateway's generic column-major tables (dzhyun::Table).
//
// Column k is described by Info[k] (name, type, ratio) and holds its values in
// Data[k]. The reader knows four column types: 'i' (one packed number per row),
// 'x' (delta-coded packed numbers), 's' (texts) and 't' (nested tables).
// Every access is bounds-checked: a missing column, a column without data or a
// row past the end of a column gives no value.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "response/packed_number.h"
#include "table.pb.h"

namespace dzhyun {
class MSG;
}

namespace qvdata {

// The payload table of a table reply (MSG.Id 3): the first nested table of the first
// column of MSG.Tbl. Its Name tells the payload type. nullptr when the reply has none.
const dzhyun::Table* payloadTable(const dzhyun::MSG& msg);

// The decoded values of one number column.
class NumberColumn {
public:
    NumberColumn() = default;
    explicit NumberColumn(std::vector<double> values) : values_(std::move(values)) {}

    std::size_t size() const { return values_.size(); }
    // No value past the end of the column.
    std::optional<double> at(std::size_t row) const {
        if (row >= values_.size()) return std::nullopt;
        return values_[row];
    }
    const std::vector<double>& values() const { return values_; }

private:
    std::vector<double> values_;
};

// Decodes the numbers of one column in row order, handing each row's value straight to a
// sink instead of collecting the column first. A bulk converter reads its columns side by
// side, a stretch of rows at a time, so that every record is written while it is in cache.
class NumberReader {
public:
    // A reader of an empty column.
    NumberReader() = default;

    // Number of values the column holds.
    std::size_t size() const { return count_; }

    // Calls sink(row, value) for every row from the current position up to, not including,
    // end, as far as the column reaches, and moves the position there. Delta-coded rows
    // that cannot be decoded are NaN, as with TableReader::deltaNumbers.
    template <typename Sink>
    void readUntil(std::size_t end, Sink&& sink);

private:
    friend class TableReader;
    enum class Coding { Plain, Delta };

    NumberReader(Coding coding, const std::int64_t* values, std::size_t count, std::int64_t ratio)
        : coding_(coding), values_(values), count_(count), ratio_(ratio) {}

    Coding coding_ = Coding::Plain;
    const std::int64_t* values_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    // Delta coding: every step is a value times ratio_; base_ counts whole units of
    // 1 / divisor_ and is lost (the rest of the rows NaN) once a step leaves the int64 range.
    std::int64_t ratio_ = 1;
    std::int64_t base_ = 0;
    double divisor_ = 1.0;
    bool lost_ = false;
};

// Reads one table. The table (and the layout table, when given) must outlive the reader.
class TableReader {
public:
    explicit TableReader(const dzhyun::Table& table);
    // One table of a list of nested tables: when its own Info is empty it shares the
    // column descriptions of the first table of the list.
    TableReader(const dzhyun::Table& table, const dzhyun::Table& firstOfList);

    const std::string& name() const { return table_.name(); }

    std::size_t columnCount() const { return static_cast<std::size_t>(info_.size()); }
    // Position of the first column whose name equals the given one exactly.
    std::optional<std::size_t> find(const std::string& columnName) const;
    const std::string& columnName(std::size_t col) const;
    // An InfoType value; Type_Unknow for a column past the end.
    int columnType(std::size_t col) const;

    // Number of values the column holds in the list of its declared type
    // ('i', 'x', 's' or 't'); 0 for other types.
    std::size_t valueCount(std::size_t col) const;
    // Number of delta-coded values of the column, whatever its declared type.
    std::size_t deltaCount(std::size_t col) const;

    // The numbers of an 'i' or 'x' column, decoded by its declared type; empty for
    // other types.
    NumberColumn numbers(std::size_t col) const;
    // The column's delta-coded values decoded, whatever its declared type.
    // The first value is a packed number giving row 0 and the divisor d; each later
    // value, times the column's Ratio (1 when 0), steps the base row0 * d in whole
    // units. Rows that cannot be decoded (a first value that is not a number, or a
    // base that leaves the 64-bit range) are NaN.
    NumberColumn deltaNumbers(std::size_t col) const;

    // The same values as numbers(col) and deltaNumbers(col), decoded as they are read.
    NumberReader numberReader(std::size_t col) const;
    NumberReader deltaReader(std::size_t col) const;

    // Text of a row of an 's' column; nullptr when missing.
    const std::string* text(std::size_t col, std::size_t row) const;
    // The value of an 's' column holding exactly one text; empty otherwise.
    std::string singleText(std::size_t col) const;

    // Nested table of a row of a 't' column; nullptr when missing.
    const dzhyun::Table* nestedTable(std::size_t col, std::size_t index = 0) const;

private:
    const dzhyun::CData* data(std::size_t col) const;
    const dzhyun::CData* dataOfType(std::size_t col, int type) const;

    const dzhyun::Table& table_;
    const google::protobuf::RepeatedPtrField<dzhyun::CInfo>& info_;
};

template <typename Sink>
void NumberReader::readUntil(std::size_t end, Sink&& sink) {
    const std::size_t stop = std::min(end, count_);
    std::size_t row = next_;
    if (row >= stop) return;
    next_ = stop;
    const std::int64_t* const values = values_;
    if (coding_ == Coding::Plain) {
        for (; row < stop; ++row) sink(row, decodeValue(values[row]));
        return;
    }

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (row == 0) {
        const double first = decodeValue(values[0], &divisor_);
        if (std::isnan(first)) {
            lost_ = true;
        } else {
            // |first * divisor| stays below 2^57, so the base fits an int64.
            base_ = static_cast<std::int64_t>(std::floor(first * divisor_ + 0.5));
        }
        sink(std::size_t{0}, first);
        row = 1;
    }
    // Kept in locals: the sink's stores cannot alias them.
    if (!lost_) {
        const std::int64_t ratio = ratio_;
        const double divisor = divisor_;
        std::int64_t base = base_;
        for (; row < stop; ++row) {
            std::int64_t step = 0;
            if (__builtin_mul_overflow(values[row], ratio, &step) || __builtin_add_overflow(base, step, &base)) {
                lost_ = true;
                break;
            }
            sink(row, static_cast<double>(base) / divisor);
        }
        base_ = base;
    }
    for (; row < stop; ++row) sink(row, kNaN);
}

}  // namespace qvdata
