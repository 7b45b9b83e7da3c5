/*
 * Checks how number, text and nested-table columns are read out of protobuf tables. The tests
 * build a Table by pairing an Info entry, which gives name, type and ratio, with a Data entry
 * holding the values, then put a TableReader over it and compare the decoded rows. Numbers come
 * either as packed values that each decode alone or as a packed base followed by deltas. The last
 * tests go from a whole message to its payload table, once from raw wire bytes.
 */
#include "response/table_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "msg.pb.h"

namespace qvdata {
namespace {

using dzhyun::CData;
using dzhyun::Table;

// Packed number with control byte c and a mantissa below 2^16.
std::int64_t packed(int control, std::int64_t mantissa) {
    // The control byte sits above a 16-bit mantissa. In the cases below 0x10 is the sign, and the
    // low digit sets the scale: 0 means two decimals, 1 means one, 3 means three, 2 and A mean
    // none. So packed(0x12, 7) reads as -7. A mantissa of 2^16 or more would spill into the
    // control bits.
    return (static_cast<std::int64_t>(control) << 16) | mantissa;
}

// Adds the Info and Data entries together so both lists keep the same position for a column. The
// returned pointer belongs to the table and stays valid while more columns are added, as protobuf
// keeps repeated messages in place.
CData* addColumn(Table& table, const std::string& name, int type, int ratio = 0) {
    dzhyun::CInfo* info = table.add_info();
    info->set_name(name);
    info->set_type(type);
    info->set_ratio(ratio);
    CData* data = table.add_data();
    // Taken after add_data(), hence the minus one: the first column gets index 0.
    data->set_index(table.data_size() - 1);
    return data;
}

// The first value is the packed base; those after it are plain steps, not packed numbers.
CData* addDeltaColumn(Table& table, const std::string& name, int ratio,
                      std::initializer_list<std::int64_t> values) {
    CData* data = addColumn(table, name, dzhyun::Type_SInt, ratio);
    for (const std::int64_t v : values) data->add_xvalues(v);
    return data;
}

std::vector<double> valuesOf(const NumberColumn& column) { return column.values(); }

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Stops this helper before it could index past the shorter vector; the calling test itself
    // goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k], expected[k], 1e-9) << "row " << k;
    }
}

// Each row is the running sum of base and delta times ratio, divided by the base's scale. With
// ratio 5 and base 1000, the deltas 1 and -2 give 1005 and then 995, so 10.05 and 9.95. The steps
// add up from row to row and are not taken from the base each time.
TEST(DeltaColumn, StepsTheBaseByRatioUnits) {
    struct Case {
        const char* what;
        std::int64_t first;
        int ratio;
        std::vector<std::int64_t> deltas;
        std::vector<double> rows;
    };
    const Case cases[] = {
        {"ratio 5", packed(0x00, 1000), 5, {1, -2}, {10.00, 10.05, 9.95}},
        {"ratio 0 means 1", packed(0x00, 1000), 0, {1, -2}, {10.00, 10.01, 9.99}},
        {"closes", packed(0x00, 1234), 1, {1, 1, -3}, {12.34, 12.35, 12.36, 12.33}},
        {"negative start", packed(0x10, 1000), 1, {5, -5}, {-10.00, -9.95, -10.00}},
        {"scale 3", packed(0x03, 1), 10, {1, 1}, {0.001, 0.011, 0.021}},
        {"divisor 1", packed(0x0A, 7), 1000, {-1}, {7, -993}},
        {"one row", packed(0x02, 42), 1, {}, {42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table table;
        CData* data = addDeltaColumn(table, "ShouPanJia", c.ratio, {c.first});
        for (const std::int64_t d : c.deltas) data->add_xvalues(d);
        const TableReader reader(table);
        // The column is declared as delta-coded, so the reading by declared type and the explicit
        // delta reading must agree.
        expectNear(valuesOf(reader.numbers(0)), c.rows);
        expectNear(valuesOf(reader.deltaNumbers(0)), c.rows);
    }
}

// A row that cannot be decoded becomes NaN but keeps its place, so the row count still equals the
// number of values sent and rows stay aligned with other columns.
TEST(DeltaColumn, UndecodableRowsAreNotANumber) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    Table table;
    // First value negative: no base, no divisor.
    addDeltaColumn(table, "a", 1, {-5, 1, 2});
    // Unknown scale index in the first value.
    addDeltaColumn(table, "b", 1, {packed(0x0C, 5), 1});
    // Product overflows: the row and everything after it are lost.
    addDeltaColumn(table, "c", 2, {packed(0x0A, 1), 1, kMax, 1});
    // Sum overflows.
    addDeltaColumn(table, "d", 1, {packed(0x0A, 1), kMax, 1});
    addDeltaColumn(table, "empty", 1, {});
    const TableReader reader(table);

    // Columns a and b fail at the base itself, so every row is lost, including those whose deltas
    // are fine.
    for (std::size_t col = 0; col < 2; ++col) {
        const NumberColumn rows = reader.numbers(col);
        ASSERT_EQ(rows.size(), reader.deltaCount(col));
        for (const double v : rows.values()) EXPECT_TRUE(std::isnan(v)) << col;
    }
    // With ratio 2 the rows start 1 and 1 + 2 = 3. Then the largest 64-bit value times 2
    // overflows, and the last delta has no sum left to build on.
    const NumberColumn c = reader.numbers(2);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c.values()[0], 1);
    EXPECT_EQ(c.values()[1], 3);
    EXPECT_TRUE(std::isnan(c.values()[2]));
    EXPECT_TRUE(std::isnan(c.values()[3]));
    // Here the ratio is 1, so the product fits, but adding the base 1 to the largest 64-bit value
    // does not.
    const NumberColumn d = reader.numbers(3);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d.values()[0], 1);
    EXPECT_TRUE(std::isnan(d.values()[1]));
    EXPECT_TRUE(std::isnan(d.values()[2]));
    EXPECT_EQ(reader.numbers(4).size(), 0u);
}

// A K-line bars table as the gateway sends it: mixed 'x' and 'i' columns, one of them short.
class BarsTable : public ::testing::Test {
protected:
    BarsTable() {
        addDeltaColumn(table, "ShiJian", 1, {packed(0x0A, 100), 60, 60});
        addDeltaColumn(table, "ShouPanJia", 1, {packed(0x00, 1234), 1, 1});
        CData* volume = addColumn(table, "ChengJiaoLiang", dzhyun::Type_Int);
        // These values do not build on one another: 500, an invalid -1, and -7 from the sign bit
        // in 0x12.
        volume->add_ivalues(packed(0x02, 500));
        volume->add_ivalues(-1);
        volume->add_ivalues(packed(0x12, 7));
        CData* shortColumn = addColumn(table, "ChengJiaoE", dzhyun::Type_Int);
        shortColumn->add_ivalues(packed(0x01, 15));
        addColumn(table, "Obj", dzhyun::Type_String)->add_svalues("SH600000");
        addColumn(table, "Memo", dzhyun::Type_Double)->add_dvalues(1.5);
        // Described but without data.
        table.add_info()->set_name("ZuiGaoJia");
        // Leaves seven Info entries against six Data entries, so column 6 can be found by name but
        // has no values.
        table.mutable_info(table.info_size() - 1)->set_type(dzhyun::Type_Int);
    }
    Table table;
};

// Names match exactly, in case and in spaces. The count follows the Info entries, so the column
// without data is included, and an index past the end gives an empty name and the unknown type
// instead of failing.
TEST_F(BarsTable, FindsColumnsByExactName) {
    const TableReader reader(table);
    EXPECT_EQ(reader.columnCount(), 7u);
    EXPECT_EQ(reader.find("ShiJian"), std::optional<std::size_t>(0));
    EXPECT_EQ(reader.find("ChengJiaoE"), std::optional<std::size_t>(3));
    EXPECT_EQ(reader.find("ZuiGaoJia"), std::optional<std::size_t>(6));
    EXPECT_EQ(reader.find("shijian"), std::nullopt);
    EXPECT_EQ(reader.find("ShiJian "), std::nullopt);
    EXPECT_EQ(reader.find(""), std::nullopt);
    EXPECT_EQ(reader.columnName(1), "ShouPanJia");
    EXPECT_EQ(reader.columnType(2), dzhyun::Type_Int);
    EXPECT_EQ(reader.columnName(99), "");
    EXPECT_EQ(reader.columnType(99), dzhyun::Type_Unknow);
}

TEST_F(BarsTable, ReadsNumbersByDeclaredType) {
    const TableReader reader(table);
    expectNear(valuesOf(reader.numbers(0)), {100, 160, 220});
    expectNear(valuesOf(reader.numbers(1)), {12.34, 12.35, 12.36});

    const NumberColumn volume = reader.numbers(2);
    // at() tells two kinds of gap apart: a value that was sent but cannot be decoded is NaN, while
    // a row past the end is nullopt.
    ASSERT_EQ(volume.size(), 3u);
    EXPECT_EQ(volume.at(0), 500.0);
    EXPECT_TRUE(std::isnan(*volume.at(1)));  // each 'i' value decodes on its own
    EXPECT_EQ(volume.at(2), -7.0);

    EXPECT_EQ(reader.numbers(4).size(), 0u);  // texts are no numbers
    EXPECT_EQ(reader.numbers(5).size(), 0u);  // nor are unread types
}

TEST_F(BarsTable, ShortAndMissingColumnsGiveNoValue) {
    const TableReader reader(table);
    // The time column sets the row count, and the amount column has just one value, 15 with one
    // decimal, or 1.5. Its later rows must come back as no value, not as zero or a repeat of the
    // first.
    const std::size_t rows = reader.deltaCount(0);
    ASSERT_EQ(rows, 3u);

    const NumberColumn amount = reader.numbers(3);
    EXPECT_EQ(amount.at(0), 1.5);
    for (std::size_t row = 1; row < rows; ++row) EXPECT_EQ(amount.at(row), std::nullopt);

    EXPECT_EQ(reader.valueCount(6), 0u);  // Info without Data
    EXPECT_EQ(reader.numbers(6).at(0), std::nullopt);
    EXPECT_EQ(reader.deltaNumbers(6).size(), 0u);
    EXPECT_EQ(reader.numbers(99).at(0), std::nullopt);
    EXPECT_EQ(reader.deltaNumbers(99).size(), 0u);
    EXPECT_EQ(reader.text(99, 0), nullptr);
    EXPECT_EQ(reader.nestedTable(99), nullptr);
}

// valueCount() looks only at the list that belongs to the declared type, whereas deltaCount()
// always looks at the delta values. So column 2 has three values but no deltas.
TEST_F(BarsTable, CountsValuesOfTheDeclaredList) {
    const TableReader reader(table);
    EXPECT_EQ(reader.valueCount(0), 3u);
    EXPECT_EQ(reader.valueCount(2), 3u);
    EXPECT_EQ(reader.valueCount(3), 1u);
    EXPECT_EQ(reader.valueCount(4), 1u);
    EXPECT_EQ(reader.valueCount(5), 0u);  // 'd' is not read
    EXPECT_EQ(reader.deltaCount(2), 0u);
}

TEST(DeltaColumn, ReadRegardlessOfDeclaredType) {
    // Tick tables declare some delta-coded columns as 'i'.
    Table table;
    CData* data = addColumn(table, "ChengJiaoJia", dzhyun::Type_Int, 2);
    data->add_xvalues(packed(0x00, 1000));
    data->add_xvalues(3);
    const TableReader reader(table);
    // numbers() trusts the declared type and finds no plain values, so a caller that expects
    // deltas must ask for deltaNumbers(). With ratio 2 the step of 3 adds 6 to 1000, giving 10.06.
    EXPECT_EQ(reader.numbers(0).size(), 0u);
    expectNear(valuesOf(reader.deltaNumbers(0)), {10.00, 10.06});
}

// singleText() gives an empty string for no value, for several values and for a column of another
// type, so the result does not tell these apart. text() returns null for a missing row or a wrong
// type, and can reach each value of a longer list.
TEST(TextColumn, SingleTextNeedsExactlyOneValue) {
    Table table;
    addColumn(table, "none", dzhyun::Type_String);
    addColumn(table, "one", dzhyun::Type_String)->add_svalues("SZ000001");
    CData* two = addColumn(table, "two", dzhyun::Type_String);
    two->add_svalues("a");
    two->add_svalues("b");
    addColumn(table, "number", dzhyun::Type_Int)->add_svalues("hidden");
    const TableReader reader(table);

    EXPECT_EQ(reader.singleText(0), "");
    EXPECT_EQ(reader.singleText(1), "SZ000001");
    EXPECT_EQ(reader.singleText(2), "");
    EXPECT_EQ(reader.singleText(3), "");

    ASSERT_NE(reader.text(2, 1), nullptr);
    EXPECT_EQ(*reader.text(2, 1), "b");
    EXPECT_EQ(reader.text(2, 2), nullptr);
    EXPECT_EQ(reader.text(0, 0), nullptr);
    EXPECT_EQ(reader.text(3, 0), nullptr);
}

TEST(NestedTables, ListEntriesShareTheFirstTablesColumns) {
    Table outer;
    CData* days = addColumn(outer, "Rows", dzhyun::Type_Table);
    // Still usable after further entries are added to the list, because protobuf does not move the
    // messages in a repeated field.
    Table* first = days->add_tvalues();
    addColumn(*first, "ShiJian", dzhyun::Type_Int)->add_ivalues(packed(0x02, 930));
    addColumn(*first, "ChengJiaoJia", dzhyun::Type_Int)->add_ivalues(packed(0x00, 1050));
    // A later day without Info of its own.
    Table* second = days->add_tvalues();
    // No index is set on these entries, yet column 1 must read 10.60, so the match with the first
    // table's columns cannot depend on one.
    second->add_data()->add_ivalues(packed(0x02, 931));
    second->add_data()->add_ivalues(packed(0x00, 1060));
    // A day with its own, different Info.
    Table* third = days->add_tvalues();
    addColumn(*third, "JunJia", dzhyun::Type_Int)->add_ivalues(packed(0x00, 1070));
    addColumn(outer, "Obj", dzhyun::Type_String)->add_svalues("SH600000");

    const TableReader reader(outer);
    ASSERT_EQ(reader.valueCount(0), 3u);
    EXPECT_EQ(reader.nestedTable(0, 0), first);
    EXPECT_EQ(reader.nestedTable(0, 3), nullptr);
    EXPECT_EQ(reader.nestedTable(1, 0), nullptr);  // not a table column

    // The second argument lends its Info entries to a table that has none.
    const TableReader day2(*reader.nestedTable(0, 1), *first);
    EXPECT_EQ(day2.columnCount(), 2u);
    ASSERT_EQ(day2.find("ChengJiaoJia"), std::optional<std::size_t>(1));
    EXPECT_EQ(day2.numbers(1).at(0), 10.60);

    // A table with Info of its own uses that alone. The lent columns are not merged in, so ShiJian
    // is not found.
    const TableReader day3(*reader.nestedTable(0, 2), *first);
    EXPECT_EQ(day3.columnCount(), 1u);
    EXPECT_EQ(day3.find("ShiJian"), std::nullopt);
    EXPECT_EQ(day3.numbers(0).at(0), 10.70);

    // Read on its own, the later day has no described columns.
    const TableReader alone(*second);
    EXPECT_EQ(alone.columnCount(), 0u);
    EXPECT_EQ(alone.numbers(0).size(), 0u);
}

// The path is Tbl, first Data, first nested table, and a gap at any step gives null. The second
// nested table and the second column are there to show that neither is picked.
TEST(PayloadTable, IsTheFirstNestedTableOfTheFirstColumn) {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDTbl);
    EXPECT_EQ(payloadTable(msg), nullptr);  // no Tbl

    Table* outer = msg.mutable_tbl();
    EXPECT_EQ(payloadTable(msg), nullptr);  // no columns
    CData* first = outer->add_data();
    EXPECT_EQ(payloadTable(msg), nullptr);  // no nested table
    first->add_tvalues()->set_name("QuoteKlineSingle");
    first->add_tvalues()->set_name("QuoteTickSingle");
    outer->add_data()->add_tvalues()->set_name("QuoteMinSingle");

    const Table* payload = payloadTable(msg);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->name(), "QuoteKlineSingle");
    EXPECT_EQ(TableReader(*payload).name(), "QuoteKlineSingle");
}

// The bytes contain zeros, so the string needs its explicit length of 111: 2 for the id, 2 for the
// Tbl header and 107 for its content. The nested length bytes must change with any edit inside.
// Names stand in literals of their own because a hex escape would otherwise swallow a following
// letter such as the C of ChengJiaoLiang.
TEST(PayloadTable, DecodesTheGatewaysWireLayout) {
    // Field numbers, packed encodings and the zigzag coding of xValues as the gateway
    // writes them.
    const std::string wire = std::string(
        "\x08\x03"                              // MSG.Id 3
        "\x1a\x6b"                              // MSG.Tbl
        "\x1a\x69" "\x08\x00"                   //   Data[0], Index 0
        "\x3a\x65"                              //     tValues[0]: the payload table
        "\x12\x10" "\x0a\x0a" "ShouPanJia" "\x10\x78" "\x18\x05"  // Info 'x', Ratio 5
        "\x12\x12" "\x0a\x0e" "ChengJiaoLiang" "\x10\x69"         // Info 'i'
        "\x12\x07" "\x0a\x03" "Obj" "\x10\x73"                    // Info 's'
        "\x1a\x08" "\x08\x00" "\x4a\x04" "\xd0\x0f\x02\x03"       // xValues 1000, 1, -2
        "\x1a\x0a" "\x08\x01" "\x12\x06" "\xb4\xa4\x08\xb4\xa4\x40"  // iValues 135732, 1053236
        "\x1a\x0c" "\x08\x02" "\x2a\x08" "SH600000"               // sValues
        "\x2a\x10" "QuoteKlineSingle",                            // Name
        111);

    dzhyun::MSG msg;
    ASSERT_TRUE(msg.ParseFromString(wire));
    EXPECT_EQ(msg.id(), dzhyun::MSG::IDTbl);
    const Table* payload = payloadTable(msg);
    ASSERT_NE(payload, nullptr);
    const TableReader reader(*payload);
    EXPECT_EQ(reader.name(), "QuoteKlineSingle");
    // Zigzag decoding turns the varint 2000 into 1000, then 2 into 1 and 3 into -2; ratio 5 makes
    // these 1000, 1005 and 995.
    expectNear(valuesOf(reader.numbers(reader.find("ShouPanJia").value())), {10.00, 10.05, 9.95});
    // 135732 is 0x21234, scale 2 with mantissa 4660. 1053236 is 0x101234, the same mantissa with
    // the sign set and two decimals, so -46.60.
    expectNear(valuesOf(reader.numbers(reader.find("ChengJiaoLiang").value())), {4660, -46.6});
    EXPECT_EQ(reader.singleText(reader.find("Obj").value()), "SH600000");
}

}  // namespace
}  // namespace qvdata
