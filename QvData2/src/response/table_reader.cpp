/*
 * Pairs a table's column descriptions with its data lists and hands out counts, texts, nested
 * tables and numbers by column index. The typed accessors go through data(), often by way of
 * dataOfType(), so a bad index or a wrong type ends as null, 0 or empty. For numbers,
 * numberReader() and deltaReader() only set up a NumberReader over the message's own array;
 * decoding happens in readUntil(), and collect() drains such a reader into a NumberColumn.
 * Pointers, references and readers handed out refer to the message and need it alive and
 * unchanged.
 */
#include "response/table_reader.h"

#include "msg.pb.h"

namespace qvdata {

namespace {

// columnName() returns a reference, so the answer for a column past the end must be an object that
// outlives the call.
const std::string kNoName;

NumberColumn collect(NumberReader reader) {
    std::vector<double> values;
    values.reserve(reader.size());
    // The sink runs once for every row, undecodable ones included (as NaN), so a value's index in
    // the vector equals its row.
    reader.readUntil(reader.size(), [&values](std::size_t, double value) { values.push_back(value); });
    return NumberColumn(std::move(values));
}

}  // namespace

const dzhyun::Table* payloadTable(const dzhyun::MSG& msg) {
    if (!msg.has_tbl()) return nullptr;
    const dzhyun::Table& outer = msg.tbl();
    // Both sizes are checked first, because the generated indexed accessors expect an index in
    // range.
    if (outer.data_size() == 0 || outer.data(0).tvalues_size() == 0) return nullptr;
    return &outer.data(0).tvalues(0);
}

TableReader::TableReader(const dzhyun::Table& table) : table_(table), info_(table.info()) {}

// The choice is for the whole list: one own description is enough to ignore the first table's. The
// data always comes from the table itself.
TableReader::TableReader(const dzhyun::Table& table, const dzhyun::Table& firstOfList)
    : table_(table), info_(table.info_size() > 0 ? table.info() : firstOfList.info()) {}

std::optional<std::size_t> TableReader::find(const std::string& columnName) const {
    for (int k = 0; k < info_.size(); ++k) {
        if (info_.Get(k).name() == columnName) return static_cast<std::size_t>(k);
    }
    return std::nullopt;
}

const std::string& TableReader::columnName(std::size_t col) const {
    return col < columnCount() ? info_.Get(static_cast<int>(col)).name() : kNoName;
}

int TableReader::columnType(std::size_t col) const {
    return col < columnCount() ? info_.Get(static_cast<int>(col)).type()
                               : static_cast<int>(dzhyun::Type_Unknow);
}

// Info and Data can differ in length: with 5 descriptions and 3 data entries, column 4 has a name
// and a type but gives nullptr here.
const dzhyun::CData* TableReader::data(std::size_t col) const {
    if (col >= columnCount() || col >= static_cast<std::size_t>(table_.data_size())) {
        return nullptr;
    }
    return &table_.data(static_cast<int>(col));
}

const dzhyun::CData* TableReader::dataOfType(std::size_t col, int type) const {
    return columnType(col) == type ? data(col) : nullptr;
}

std::size_t TableReader::valueCount(std::size_t col) const {
    const dzhyun::CData* d = data(col);
    if (!d) return 0;
    switch (columnType(col)) {
    case dzhyun::Type_Int: return static_cast<std::size_t>(d->ivalues_size());
    case dzhyun::Type_SInt: return static_cast<std::size_t>(d->xvalues_size());
    case dzhyun::Type_String: return static_cast<std::size_t>(d->svalues_size());
    case dzhyun::Type_Table: return static_cast<std::size_t>(d->tvalues_size());
    default: return 0;
    }
}

std::size_t TableReader::deltaCount(std::size_t col) const {
    const dzhyun::CData* d = data(col);
    return d ? static_cast<std::size_t>(d->xvalues_size()) : 0;
}

NumberColumn TableReader::numbers(std::size_t col) const { return collect(numberReader(col)); }

NumberColumn TableReader::deltaNumbers(std::size_t col) const { return collect(deltaReader(col)); }

NumberReader TableReader::numberReader(std::size_t col) const {
    if (const dzhyun::CData* d = dataOfType(col, dzhyun::Type_Int)) {
        return NumberReader(NumberReader::Coding::Plain, d->ivalues().data(),
                            static_cast<std::size_t>(d->ivalues_size()), 1);
    }
    // deltaReader() does its own index check, so a column described as 'x' but without data still
    // gives an empty reader.
    if (columnType(col) == dzhyun::Type_SInt) return deltaReader(col);
    return {};
}

NumberReader TableReader::deltaReader(std::size_t col) const {
    const dzhyun::CData* d = data(col);
    if (!d) return {};
    // A non-null d implies col < columnCount(), so this index needs no check of its own. If the
    // first value gives 12.34 with divisor 100, the base is 1234; a step of 3 with ratio 10 makes
    // it 1264, read as 12.64.
    const std::int32_t ratio = info_.Get(static_cast<int>(col)).ratio();
    return NumberReader(NumberReader::Coding::Delta, d->xvalues().data(), static_cast<std::size_t>(d->xvalues_size()),
                        ratio == 0 ? 1 : ratio);
}

const std::string* TableReader::text(std::size_t col, std::size_t row) const {
    const dzhyun::CData* d = dataOfType(col, dzhyun::Type_String);
    if (!d || row >= static_cast<std::size_t>(d->svalues_size())) return nullptr;
    return &d->svalues(static_cast<int>(row));
}

// Two or more texts give an empty result, not the first one; a single empty text looks the same to
// the caller.
std::string TableReader::singleText(std::size_t col) const {
    const dzhyun::CData* d = dataOfType(col, dzhyun::Type_String);
    return d && d->svalues_size() == 1 ? d->svalues(0) : std::string();
}

const dzhyun::Table* TableReader::nestedTable(std::size_t col, std::size_t index) const {
    const dzhyun::CData* d = dataOfType(col, dzhyun::Type_Table);
    if (!d || index >= static_cast<std::size_t>(d->tvalues_size())) return nullptr;
    return &d->tvalues(static_cast<int>(index));
}

}  // namespace qvdata
