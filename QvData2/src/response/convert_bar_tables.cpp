// K-line bars, ticks and minute data in the table form: the payload table's name picks the
// layout, and every column is looked up by name and read bounds-checked.
#include "module_log.h"
#include "response/convert_common.h"
#include "response/series_order.h"
#include "response/table_reader.h"
#include "text_util.h"

#include "msg.pb.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace qvdata {
namespace {

// Size of a full batch of ticks. convertTickTable ends with a batch smaller than this, possibly
// empty, so a short batch marks the end.
constexpr std::size_t kTicksPerDelivery = 2000;
// How many entries the fill loops write at most into each period array of MinStaticInfo, so those
// arrays must be at least this long.
constexpr int kMaxPeriods = 5;
// Records filled together, column by column: a stretch stays in cache until it is complete.
constexpr std::size_t kRowsPerStretch = 256;

// The record field a gateway column fills: a double or a 64-bit integer member, or, for a
// field that needs its own rule, a setter.
template <typename Record>
struct ColumnField {
    const char* name;
    double Record::*real;
    std::int64_t Record::*integer;
    // Each table entry sets exactly one of real, integer and custom. The functions below test the
    // first two and then call custom without a check, so an entry with none set would call through
    // a null pointer.
    void (*custom)(Record&, double);
};

template <typename Record>
constexpr ColumnField<Record> real(const char* name, double Record::*member) {
    return {name, member, nullptr, nullptr};
}

template <typename Record>
constexpr ColumnField<Record> integer(const char* name, std::int64_t Record::*member) {
    return {name, nullptr, member, nullptr};
}

template <typename Record, std::size_t N>
const ColumnField<Record>* fieldOf(const ColumnField<Record> (&table)[N], const std::string& name) {
    // Compares whole names, case included. A column that no entry names gives nullptr and the
    // callers skip it, so an unknown gateway column does no harm to the others.
    for (const auto& entry : table) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

template <typename Record>
void setField(Record& record, const ColumnField<Record>& field, double value) {
    // Sets one value at a time, for ticks, where a column may have no value for some rows;
    // fillColumn and readInto handle whole runs.
    if (field.real) {
        record.*field.real = value;
    } else if (field.integer) {
        record.*field.integer = toInt64(value);
    } else {
        field.custom(record, value);
    }
}

// Writes the first n values of a column into the field of the first n records.
template <typename Record>
void fillColumn(std::vector<Record>& records, const ColumnField<Record>& field, const std::vector<double>& values,
                std::size_t n) {
    // The kind of field is chosen once, outside the loops, not again for each value. Nothing is
    // bounds-checked here: n must exceed neither the number of records nor the number of values.
    if (field.real) {
        for (std::size_t k = 0; k < n; ++k) records[k].*field.real = values[k];
    } else if (field.integer) {
        for (std::size_t k = 0; k < n; ++k) records[k].*field.integer = toInt64(values[k]);
    } else {
        for (std::size_t k = 0; k < n; ++k) field.custom(records[k], values[k]);
    }
}

// Reads a column on up to row end, into the field of the records.
template <typename Record>
void readInto(Record* records, const ColumnField<Record>& field, NumberReader& reader, std::size_t end) {
    // The row handed to the callback counts from the start of the column, so records must point to
    // the first record of the whole array, not to the first of the current stretch.
    if (const auto member = field.real) {
        reader.readUntil(end, [records, member](std::size_t row, double value) { records[row].*member = value; });
    } else if (const auto member = field.integer) {
        reader.readUntil(end, [records, member](std::size_t row, double value) {
            records[row].*member = toInt64(value);
        });
    } else {
        reader.readUntil(end, [records, &field](std::size_t row, double value) { field.custom(records[row], value); });
    }
}

using K = _KLINEDATA;

// Minute bars and K-line bars share one record type. Each table fills only its own fields; the
// others, and those whose column did not come, keep the zero of the blank record.
const ColumnField<K> kMinuteFields[] = {
    integer("ShiJian", &K::ShiJian),
    real("ChengJiaoJia", &K::ChengJiaoJia),
    integer("ChengJiaoLiang", &K::ChengJiaoLiang),
    real("ChengJiaoE", &K::ChengJiaoE),
    real("JunJia", &K::JunJia),
    integer("WeiTuoMaiRuZongLiang", &K::WeiTuoMaiRuZongLiang),
    integer("WeiTuoMaiChuZongLiang", &K::WeiTuoMaiChuZongLiang),
    real("LingXianZhiBiao", &K::LingXianZhiBiao),
    real("DuoKongXian", &K::DuoKongXian),
};

const ColumnField<K> kKlineFields[] = {
    integer("ShiJian", &K::ShiJian),
    real("KaiPanJia", &K::KaiPanJia),
    real("ZuiGaoJia", &K::ZuiGaoJia),
    real("ZuiDiJia", &K::ZuiDiJia),
    real("ShouPanJia", &K::ShouPanJia),
    integer("ChengJiaoLiang", &K::ChengJiaoLiang),
    real("ChengJiaoE", &K::ChengJiaoE),
    integer("ChengJiaoBiShu", &K::ChengJiaoBiShu),
    integer("ShangZhangJiaShu", &K::ShangZhangJiaShu),
    integer("XiaDieJiaShu", &K::XiaDieJiaShu),
    integer("ChiCang", &K::ChiCang),
    integer("ZengCang", &K::ZengCang),
    integer("ZengLiang", &K::ZengLiang),
    real("JieSuanJia", &K::JieSuanJia),
};

// The one table with a custom setter: the value of MaiMaiFangXiang goes through directionFlag
// instead of a plain number conversion. The lambda must capture nothing, or it would not convert
// to the function pointer.
const ColumnField<TickItem> kTickFields[] = {
    integer("ShiJian", &TickItem::ShiJian),
    real("ChengJiaoJia", &TickItem::ChengJiaoJia),
    integer("ChengJiaoLiang", &TickItem::ChengJiaoLiang),
    real("ChengJiaoE", &TickItem::ChengJiaoE),
    integer("ChengJiaoDanBiShu", &TickItem::ChengJiaoDanBiShu),
    integer("DanCiChengJiaoLiang", &TickItem::DanCiChengJiaoLiang),
    real("DanCiChengJiaoE", &TickItem::DanCiChengJiaoE),
    integer("DanCiChengJiaoDanBiShu", &TickItem::DanCiChengJiaoDanBiShu),
    {"MaiMaiFangXiang", nullptr, nullptr, [](TickItem& t, double v) { t.MaiMaiFangXiang = directionFlag(v); }},
};

// The period array of a MinStaticInfo a column name fills; nullptr for other names.
std::int32_t* periodArray(MinStaticInfo& info, const std::string& name) {
    if (name == "KaiShiShiJian") return info.KaiShiShiJian;
    if (name == "JieShuShiJian") return info.JieShuShiJian;
    if (name == "KaiShiRiQi") return info.KaiShiRiQi;
    if (name == "JieShuRiQi") return info.JieShuRiQi;
    return nullptr;
}

// The first column of the given name and type.
std::optional<std::size_t> findColumn(const TableReader& table, const std::string& name, int type) {
    // The type counts as much as the name: a column of the right name but another type is passed
    // over, and a later one that fits both is still found.
    for (std::size_t col = 0; col < table.columnCount(); ++col) {
        if (table.columnType(col) == type && table.columnName(col) == name) return col;
    }
    return std::nullopt;
}

std::string firstText(const TableReader& table, const std::string& name) {
    const auto col = findColumn(table, name, dzhyun::Type_String);
    // A missing column and a missing first cell both end as an empty string, so callers need no
    // check of their own.
    const std::string* text = col ? table.text(*col, 0) : nullptr;
    return text ? *text : std::string();
}

std::string singleText(const TableReader& table, const std::string& name) {
    const auto col = findColumn(table, name, dzhyun::Type_String);
    return col ? table.singleText(*col) : std::string();
}

// The nested table of a 't' column; with onlyOne, only when the cell holds exactly one.
const dzhyun::Table* nestedOf(const TableReader& table, const std::string& name, bool onlyOne) {
    const auto col = findColumn(table, name, dzhyun::Type_Table);
    // For a cell that holds two tables, onlyOne gives nullptr, while without it the first of the
    // two is returned.
    if (!col || (onlyOne && table.valueCount(*col) != 1)) return nullptr;
    return table.nestedTable(*col, 0);
}

// The decoded 'i' columns of a table by name, in name order.
using NumberColumns = std::map<std::string, NumberColumn>;

NumberColumns numberColumns(const TableReader& table) {
    NumberColumns columns;
    for (std::size_t col = 0; col < table.columnCount(); ++col) {
        // emplace keeps the first of two columns with the same name; the later one is ignored.
        if (table.columnType(col) == dzhyun::Type_Int) columns.emplace(table.columnName(col), table.numbers(col));
    }
    return columns;
}

double singleNumber(const NumberColumns& columns, const std::string& name) {
    const auto it = columns.find(name);
    // A column that is missing, empty or holds several values gives 0.0, which the caller cannot
    // tell from a zero that was sent.
    return it != columns.end() && it->second.size() == 1 ? it->second.values()[0] : 0.0;
}

// The value count of the first column (in name order) that has values; 0 when none has.
std::size_t firstCount(const NumberColumns& columns) {
    // The map sorts by name, so the order on the wire plays no part: ChengJiaoE is asked before
    // ShiJian, wherever they stand in the table. Columns that fill no record field count as well.
    for (const auto& entry : columns) {
        if (entry.second.size() > 0) return entry.second.size();
    }
    return 0;
}

std::vector<_KLINEDATA> fillMinuteBars(const NumberColumns& columns, const std::string& code) {
    const std::size_t rows = firstCount(columns);
    _KLINEDATA blank = _KLINEDATA();
    copyText(blank.Obj, code);
    std::vector<_KLINEDATA> bars(rows, blank);
    for (const auto& [name, column] : columns) {
        const auto* field = fieldOf(kMinuteFields, name);
        // A column of another length cannot be matched to the rows and is left out whole. If
        // ChengJiaoE comes first with 240 values, there are 240 bars, and a column of 239 leaves
        // its field at zero in all of them.
        if (!field || column.size() != rows) continue;
        fillColumn(bars, *field, column.values(), rows);
    }
    return bars;
}

void deliverMinuteBars(ReplyContext& ctx, std::vector<_KLINEDATA> bars) {
    // Only the range that orderSeries keeps goes out: with begin 10 and size 230, records 10 to
    // 239 are delivered.
    const KeptRows kept = orderSeries<BarOrder>(bars.data(), bars.size(), kMostMinuteBars, "minute bars");
    deliverRecords(ctx, RequestKind::MinuteBars, bars.data() + kept.begin, kept.size());
}

void fillTradingPeriods(const NumberColumns& columns, MinStaticInfo& info) {
    const std::size_t count = firstCount(columns);
    // The number of periods sent, not of those stored: for seven periods PeriodCount is 7, while
    // each array receives the first five.
    info.PeriodCount = static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX));
    const std::size_t stored = std::min<std::size_t>(count, kMaxPeriods);
    for (const auto& [name, column] : columns) {
        std::int32_t* periods = periodArray(info, name);
        // Checked against the full count, not the stored one, so that entry j of every array
        // filled belongs to the same period.
        if (!periods || column.size() != count) continue;
        for (std::size_t j = 0; j < stored; ++j) periods[j] = toInt32(column.values()[j]);
    }
}

// "QuoteMinSingle": the static record, today's bars and, for a several-day request, one
// bars delivery per earlier day.
void convertMinuteTable(const dzhyun::Table& payload, ReplyContext& ctx) {
    const TableReader table(payload);
    const NumberColumns numbers = numberColumns(table);
    MinStaticInfo info = MinStaticInfo();
    const std::string code = singleText(table, "Obj");
    copyText(info.Obj, code);
    info.RiQi = toInt32(singleNumber(numbers, "RiQi"));
    info.ShiQu = toInt32(singleNumber(numbers, "ShiQu"));
    info.ZuoShou = singleNumber(numbers, "ZuoShou");
    if (const dzhyun::Table* periods = nestedOf(table, "JiaoYiShiJianDuan", false)) {
        fillTradingPeriods(numberColumns(TableReader(*periods)), info);
    }
    // Goes out before any bars, and also when the table has none; convertHistoryMinuteTable, by
    // contrast, delivers no static record without bars.
    deliverRecord(ctx, RequestKind::MinuteStatic, info);

    if (const dzhyun::Table* today = nestedOf(table, "Data", true)) {
        deliverMinuteBars(ctx, fillMinuteBars(numberColumns(TableReader(*today)), code));
    }
    const dzhyun::Table* history = nestedOf(table, "LiShiFenShi", true);
    if (!history) return;
    const TableReader historyTable(*history);
    const auto daysCol = findColumn(historyTable, "Rows", dzhyun::Type_Table);
    if (!daysCol) return;
    // Null when there are no days, but then the loop condition fails at k = 0, before firstDay is
    // dereferenced.
    const dzhyun::Table* firstDay = historyTable.nestedTable(*daysCol, 0);
    // Ends at the first cell without a table. Each day is ordered and delivered by itself, so the
    // limit on minute bars applies to a day, not to the whole history.
    for (std::size_t k = 0; const dzhyun::Table* day = historyTable.nestedTable(*daysCol, k); ++k) {
        const TableReader dayTable(*day, *firstDay);
        deliverMinuteBars(ctx, fillMinuteBars(numberColumns(dayTable), code));
    }
}

// "QuoteHistoryMinSingle": one past day, laid out as Data -> { Rows, RiQi, _, JiaoYiShiJianDuan }.
void convertHistoryMinuteTable(const dzhyun::Table& payload, ReplyContext& ctx) {
    const TableReader table(payload);
    const std::string code = firstText(table, "Obj");
    MinStaticInfo info = MinStaticInfo();
    copyText(info.Obj, code);
    if (const auto col = findColumn(table, "ZuoShou", dzhyun::Type_Int)) {
        info.ZuoShou = table.numbers(*col).at(0).value_or(0.0);
    }
    const dzhyun::Table* day = nestedOf(table, "Data", false);
    if (!day) return;
    const TableReader dayTable(*day);
    // In this layout the position counts too: Rows must be column 0, RiQi column 1 and
    // JiaoYiShiJianDuan column 3. A column found elsewhere is treated as missing.
    const auto isColumn = [&dayTable](std::size_t col, const char* name, int type) {
        return dayTable.columnName(col) == name && dayTable.columnType(col) == type;
    };

    const dzhyun::Table* rowsTable = isColumn(0, "Rows", dzhyun::Type_Table) ? dayTable.nestedTable(0) : nullptr;
    if (!rowsTable) return;
    const TableReader rowsReader(*rowsTable);
    // Column 0 sets the number of bars, whatever its name. The vector zero-initialises them, so
    // only the code has to be copied in afterwards.
    std::vector<_KLINEDATA> bars(rowsReader.valueCount(0));
    // Like the returns above, this delivers nothing at all, not even the static record, so a
    // one-shot request gets its empty reply.
    if (bars.empty()) return;
    for (auto& bar : bars) copyText(bar.Obj, code);
    for (std::size_t col = 0; col < rowsReader.columnCount(); ++col) {
        const auto* field = fieldOf(kMinuteFields, rowsReader.columnName(col));
        if (!field || rowsReader.columnType(col) != dzhyun::Type_Int) continue;
        const NumberColumn values = rowsReader.numbers(col);
        // A column of another length is used as far as it goes, unlike in fillMinuteBars: with 240
        // bars and 200 values, bars 200 to 239 keep zero, and values beyond the last bar are
        // ignored.
        fillColumn(bars, *field, values.values(), std::min(values.size(), bars.size()));
    }

    if (isColumn(1, "RiQi", dzhyun::Type_Int)) info.RiQi = toInt32(dayTable.numbers(1).at(0).value_or(0.0));
    const dzhyun::Table* periods =
        isColumn(3, "JiaoYiShiJianDuan", dzhyun::Type_Table) ? dayTable.nestedTable(3) : nullptr;
    if (periods) {
        const TableReader periodTable(*periods);
        // The length of column 0 is taken as the number of periods, so nothing is read from the
        // table unless that column holds numbers.
        if (periodTable.columnType(0) == dzhyun::Type_Int) {
            const std::size_t count = periodTable.valueCount(0);
            info.PeriodCount = static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX));
            for (std::size_t col = 0; col < periodTable.columnCount(); ++col) {
                std::int32_t* target = periodArray(info, periodTable.columnName(col));
                if (!target || periodTable.columnType(col) != dzhyun::Type_Int) continue;
                const NumberColumn values = periodTable.numbers(col);
                // Bounded by the column's own values, the period count and the array entries, so a
                // short column leaves its remaining entries at zero.
                const std::size_t n = std::min({values.size(), count, std::size_t{kMaxPeriods}});
                for (std::size_t j = 0; j < n; ++j) target[j] = toInt32(values.values()[j]);
            }
        }
    }
    deliverRecord(ctx, RequestKind::MinuteStatic, info);
    deliverMinuteBars(ctx, std::move(bars));
}

// "QuoteKlineSingle": the row count is that of the first bars column's delta-coded values.
void convertKlineTable(const dzhyun::Table& payload, ReplyContext& ctx) {
    const TableReader table(payload);
    const std::string code = firstText(table, "Obj");
    const dzhyun::Table* barsTable = nestedOf(table, "Data", false);
    if (!barsTable) return;
    const TableReader bars(*barsTable);
    const std::size_t rows = bars.deltaCount(0);
    if (rows == 0) return;
    // Each reader keeps its place in its column, so the stretches below decode every column once,
    // from front to back, without holding all its values in memory.
    std::vector<std::pair<const ColumnField<K>*, NumberReader>> columns;
    for (std::size_t col = 0; col < bars.columnCount(); ++col) {
        const auto* field = fieldOf(kKlineFields, bars.columnName(col));
        const int type = bars.columnType(col);
        // Both number types are accepted; numberReader is given just the column.
        if (!field || (type != dzhyun::Type_SInt && type != dzhyun::Type_Int)) continue;
        columns.emplace_back(field, bars.numberReader(col));
    }

    _KLINEDATA blank = _KLINEDATA();
    copyText(blank.Obj, code);
    // Left uninitialised: each stretch starts as blank copies before its columns are read in.
    const std::unique_ptr<_KLINEDATA[]> records(new _KLINEDATA[rows]);
    // With 600 rows the stretches are 0 to 255, 256 to 511 and 512 to 599.
    for (std::size_t first = 0; first < rows; first += kRowsPerStretch) {
        const std::size_t end = std::min(rows, first + kRowsPerStretch);
        std::fill(records.get() + first, records.get() + end, blank);
        // The pair must be bound by reference: a copied reader would lose its progress and the
        // next stretch would start again from the old place.
        for (auto& [field, reader] : columns) readInto(records.get(), *field, reader, end);
    }
    const KeptRows kept = orderSeries<BarOrder>(records.get(), rows, kMostKlineBars, "K-line bars");
    deliverRecords(ctx, RequestKind::KlineBars, records.get() + kept.begin, kept.size());
}

// "QuoteTickSingle": every ticks column is delta-coded; the ticks go out in batches.
void convertTickTable(const dzhyun::Table& payload, ReplyContext& ctx) {
    const TableReader table(payload);
    const std::string code = firstText(table, "Obj");
    const dzhyun::Table* ticksTable = nestedOf(table, "Data", false);

    // Without a ticks table rows stays 0 and the code still runs on to the last delivery, so the
    // receivers get the empty batch that ends the ticks. convertKlineTable returns without
    // delivering in that case.
    std::size_t rows = 0;
    std::vector<std::pair<const ColumnField<TickItem>*, NumberColumn>> columns;
    if (ticksTable) {
        const TableReader ticks(*ticksTable);
        rows = ticks.deltaCount(0);
        for (std::size_t col = 0; col < ticks.columnCount(); ++col) {
            // The column type is not tested here; a column with a known name is decoded as
            // delta-coded whatever its type says.
            if (const auto* field = fieldOf(kTickFields, ticks.columnName(col))) {
                columns.emplace_back(field, ticks.deltaNumbers(col));
            }
        }
    }

    TickItem blank = TickItem();
    copyText(blank.Obj, code);
    std::vector<TickItem> all(rows, blank);
    for (std::size_t k = 0; k < rows; ++k) {
        for (const auto& [field, values] : columns) {
            // A column that has no value at row k leaves the blank record's zero there, so columns
            // may be shorter than the row count taken from column 0.
            if (const auto v = values.at(k)) setField(all[k], *field, *v);
        }
    }
    const KeptRows kept = orderSeries<TradeOrder>(all.data(), rows, kMostTicks, "trades");
    std::size_t first = kept.begin;
    // With 4500 ticks kept, two batches of 2000 go out here and 500 remain; with 4000, the same
    // two go out and the rest is empty.
    for (; kept.end - first >= kTicksPerDelivery; first += kTicksPerDelivery)
        deliverRecords(ctx, RequestKind::Ticks, all.data() + first, kTicksPerDelivery);
    // The rest; an empty rest tells the receivers that the ticks are complete.
    deliverRecords(ctx, RequestKind::Ticks, all.data() + first, kept.end - first);
}

}  // namespace

void convertTable(const dzhyun::MSG& msg, ReplyContext& ctx) {
    const dzhyun::Table* payload = payloadTable(msg);
    if (!payload) return;
    const std::string& name = payload->name();
    const std::uint16_t kind = ctx.kind();
    // The table's name and the request's kind must both fit, so a receiver never gets records of a
    // kind it did not ask for. Minute requests accept two layouts: the current table and that of
    // one past day.
    if (name == "QuoteMinSingle" && kind == RequestKind::MinuteBars) {
        convertMinuteTable(*payload, ctx);
    } else if (name == "QuoteTickSingle" && kind == RequestKind::Ticks) {
        convertTickTable(*payload, ctx);
    } else if (name == "QuoteKlineSingle" && kind == RequestKind::KlineBars) {
        convertKlineTable(*payload, ctx);
    } else if (name == "QuoteHistoryMinSingle" && kind == RequestKind::MinuteBars) {
        convertHistoryMinuteTable(*payload, ctx);
    } else {
        // An unknown name, or a known one that does not fit the request, delivers nothing and
        // leaves only this debug line.
        QVLOG_DEBUG("TBL = " << name);
    }
}

}  // namespace qvdata
