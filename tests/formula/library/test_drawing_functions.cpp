// Drawing and commentary functions: which argument lands in which field of the record, the
// picture names they accept, and records that stay as they were handed over.
#include "library/library_call.h"

#include <gtest/gtest.h>

#include <array>

namespace library_test {
namespace {

using formula::FormulaDraw;

// Series arguments are told apart by their values: argument k holds 10k + bar, from bar k - 1.
TestArg Arg(int k) {
    // Arg(3) holds 30 to 34 and is valid from bar 2. No two arguments share a value, and their
    // starts differ as well, so a series that lands in the wrong field fails on its numbers or on
    // its first bar.
    std::vector<double> values;
    for (int bar = 0; bar < 5; ++bar) values.push_back(10.0 * k + bar);
    return S(values, k - 1);
}

// A call together with the record expected from it. The expected series are given as argument
// numbers, not as values, so expectHolds looks the contents up in args and a row doesn't repeat
// them.
struct DrawRow {
    const char* function;
    std::vector<TestArg> args;
    int kind;
    std::array<int, 4> series;  // the argument (from 1) expected in A, B, C, D; 0 for none
    // Compared with d1, d2 and d3 in this order, 0 standing for a number the call leaves alone.
    std::array<double, 3> numbers;
    std::string text;
};

// The field holds argument k: a series whole, a constant at every bar from bar 0.
void expectHolds(const formula::CDataArray& field, const std::vector<TestArg>& args, int k, const char* name) {
    // A row runs this check for four fields, so the field's letter has to be in the failure
    // message.
    SCOPED_TRACE(name);
    // An unused field must have no valid bar. Returning here also keeps k - 1 from becoming -1,
    // which the cast below would turn into a huge index.
    if (k == 0) {
        EXPECT_EQ(field.firstValid(), -1);
        return;
    }
    const TestArg& arg = args[static_cast<std::size_t>(k - 1)];
    // Series and constants are told apart by kind, because a constant carries its number in value
    // and leaves values empty.
    if (arg.kind == formula::kSeriesValue) {
        // The length is asserted first since the loop indexes arg.values by the field's count. A
        // failed assertion leaves only this helper, and the caller goes on with the next field.
        ASSERT_EQ(field.count(), static_cast<int>(arg.values.size()));
        EXPECT_EQ(field.firstValid(), arg.first);
        // Bars before the first valid one are not compared. For Arg(3) the loop checks bars 2, 3
        // and 4.
        for (int i = arg.first; i < field.count(); ++i)
            EXPECT_EQ(field.valueAt(i), arg.values[static_cast<std::size_t>(i)]) << "bar " << i;
        return;
    }
    // Five is the length of the Arg series, and also the number of daily bars that a call with
    // constants alone, such as EXPLAINICON(1,9), gets by default.
    ASSERT_EQ(field.count(), 5);
    EXPECT_EQ(field.firstValid(), 0);
    for (int i = 0; i < field.count(); ++i) EXPECT_EQ(field.valueAt(i), arg.value) << "bar " << i;
}

// Some functions appear twice because the argument's type decides the field. DRAWICON puts the
// number 4 into d1, but with a picture name it sets d1 to -1 and fills text, while EXPLAINICON
// with a name leaves d1 at 0. EXPLAINICON also limits its number: 9 arrives as 4 and 0 as 1. In
// EXPLAINEX the text is argument 2, so argument 3 moves up into B and the two constants follow in
// d1 and d2.
const std::vector<DrawRow> kRows = {
    {"DRAWICON", {Arg(1), Arg(2), K(4)}, 1, {1, 2, 0, 0}, {4, 0, 0}, ""},
    {"DRAWICON", {Arg(1), Arg(2), T("MyICON")}, 1, {1, 2, 0, 0}, {-1, 0, 0}, "MyICON"},
    {"DRAWLINE", {Arg(1), Arg(2), Arg(3), Arg(4), K(1)}, 2, {1, 2, 3, 4}, {1, 0, 0}, ""},
    {"POLYLINE", {Arg(1), K(7)}, 3, {1, 2, 0, 0}, {0, 0, 0}, ""},
    {"STICKLINE", {K(1), Arg(2), Arg(3), K(8), K(0)}, 4, {1, 2, 3, 4}, {0, 0, 0}, ""},
    {"DRAWTEXT", {Arg(1), Arg(2), T("buy")}, 5, {1, 2, 0, 0}, {0, 0, 0}, "buy"},
    {"DRAWTEXTEX", {Arg(1), K(1), K(200), K(300), T("note")}, 6, {1, 0, 0, 0}, {1, 200, 300}, "note"},
    {"DRAWNUMBER", {Arg(1), Arg(2), Arg(3), K(2)}, 12, {1, 2, 3, 0}, {2, 0, 0}, ""},
    {"VERTLINE", {Arg(1)}, 13, {1, 0, 0, 0}, {0, 0, 0}, ""},
    {"PARTLINE", {Arg(1), Arg(2)}, 14, {1, 2, 0, 0}, {0, 0, 0}, ""},
    {"FILLRGN", {Arg(1), Arg(2), Arg(3)}, 15, {1, 2, 3, 0}, {0, 0, 0}, ""},
    {"EXPLAIN", {Arg(1), T("up")}, 16, {1, 0, 0, 0}, {0, 0, 0}, "up"},
    {"EXPLAIN", {Arg(1), Arg(2)}, 16, {1, 2, 0, 0}, {0, 0, 0}, ""},
    {"EXPLAINEX", {Arg(1), T("rise"), Arg(3), K(2), K(1)}, 17, {1, 3, 0, 0}, {2, 1, 0}, "rise"},
    {"EXPLAINICON", {K(1), K(9)}, 18, {1, 0, 0, 0}, {4, 0, 0}, ""},
    {"EXPLAINICON", {K(1), K(0)}, 18, {1, 0, 0, 0}, {1, 0, 0}, ""},
    {"EXPLAINICON", {Arg(1), T("MyICON")}, 18, {1, 0, 0, 0}, {0, 0, 0}, "MyICON"},
    {"KLINE", {Arg(1), Arg(2), Arg(3), Arg(4), K(0)}, 19, {1, 2, 3, 4}, {0, 0, 0}, ""},
    {"DRAWGBK", {Arg(1), K(255), K(65280), K(1)}, 20, {1, 0, 0, 0}, {255, 65280, 1}, ""},
    {"DRAWBKBMP", {Arg(1), T("MyICON")}, 21, {1, 0, 0, 0}, {0, 0, 0}, "MyICON"},
    {"DRAWSL", {Arg(1), Arg(2), Arg(3), Arg(4), K(1)}, 22, {1, 2, 3, 4}, {1, 0, 0}, ""},
    {"STICKLINEUD", {Arg(1), Arg(2), Arg(3), Arg(4), K(1)}, 25, {1, 2, 3, 4}, {1, 0, 0}, ""},
    {"STICKLINEEX", {Arg(1), Arg(2), Arg(3), Arg(4), K(1)}, 26, {1, 2, 3, 4}, {1, 0, 0}, ""},
    {"PLANELINEEX", {Arg(1), Arg(2), Arg(3), K(500)}, 27, {1, 2, 3, 0}, {500, 0, 0}, ""},
    {"FILLRGNEX", {Arg(1), Arg(2), Arg(3)}, 28, {1, 2, 3, 0}, {0, 0, 0}, ""},
};

TEST(DrawingFunctions, ArgumentsLandInTheirFields) {
    for (const DrawRow& row : kRows) {
        // The parentheses make the right-hand side a std::string first; without them two character
        // pointers would be added, which does not compile.
        SCOPED_TRACE(row.function + (" kind " + std::to_string(row.kind)));
        LibraryCall call(row.function, row.args);
        ASSERT_TRUE(call.run());
        // One call must ask for exactly one record, and the assertion guards the index 0 below.
        ASSERT_EQ(call.drawings().size(), 1u);
        const FormulaDraw& d = *call.drawings()[0];
        EXPECT_EQ(d.kind, row.kind);
        expectHolds(d.A, row.args, row.series[0], "A");
        expectHolds(d.B, row.args, row.series[1], "B");
        expectHolds(d.C, row.args, row.series[2], "C");
        expectHolds(d.D, row.args, row.series[3], "D");
        // No row expects anything in E, so it is checked here and has no column in the table.
        EXPECT_EQ(d.E.firstValid(), -1);
        EXPECT_EQ(d.d1, row.numbers[0]);
        EXPECT_EQ(d.d2, row.numbers[1]);
        EXPECT_EQ(d.d3, row.numbers[2]);
        EXPECT_EQ(d.text, row.text);
        // The call's value is its first argument.
        ASSERT_EQ(call.resultKind(), ResultKind::Series);
        const TestArg& first = row.args[0];
        const bool series = first.kind == formula::kSeriesValue;
        ASSERT_EQ(call.resultFirst(), series ? first.first : 0);
        // Bar 4 is the last of the five and valid for any first argument used here: 14 for Arg(1),
        // the number itself for a constant.
        EXPECT_EQ(call.resultValues()[4], series ? first.values[4] : first.value);
    }
}

// Picture names are looked up, never used as paths: any other name draws nothing.
TEST(DrawingFunctions, PictureNamesOutsideTheSetAreRefused) {
    // Besides paths, the list holds near misses: "myicon" differs from the accepted name only in
    // case, "0" and "16" lie just outside the numbers 1 to 15, and "01" and "15.bmp" are other
    // spellings of accepted numbers.
    const std::vector<std::pair<const char*, std::vector<TestArg>>> calls = {
        {"DRAWICON", {Arg(1), Arg(2), T("../../etc/passwd")}},
        {"DRAWICON", {Arg(1), Arg(2), T("C:\\pictures\\a.bmp")}},
        {"DRAWICON", {Arg(1), Arg(2), T("myicon")}},
        {"EXPLAINICON", {Arg(1), T("MyICON/../x")}},
        {"DRAWBKBMP", {Arg(1), T("/tmp/back.bmp")}},
        {"DRAWBKBMP", {Arg(1), T("sunrise")}},
        {"DRAWBKBMP", {Arg(1), T("")}},
        {"DRAWGBK", {Arg(1), T("..\\back.bmp"), K(0), K(1)}},
        {"DRAWICON", {Arg(1), Arg(2), T("0")}},
        {"DRAWICON", {Arg(1), Arg(2), T("16")}},
        {"EXPLAINICON", {Arg(1), T("01")}},
        {"DRAWBKBMP", {Arg(1), T("15.bmp")}},
    };
    for (const auto& [function, args] : calls) {
        SCOPED_TRACE(std::string(function) + " " + args.back().text);
        LibraryCall call(function, args);
        ASSERT_TRUE(call.run());
        // A refused name still produces a record; what marks it as drawing nothing is its kind 0.
        ASSERT_EQ(call.drawings().size(), 1u);
        const FormulaDraw& d = *call.drawings()[0];
        EXPECT_EQ(d.kind, 0);
        EXPECT_EQ(d.text, "");
        // Arg(1) is valid from bar 0, so an empty A shows that the series was withheld too, not
        // just the name.
        EXPECT_EQ(d.A.firstValid(), -1);
        EXPECT_EQ(d.B.firstValid(), -1);
        // The refusal does not touch the call's value, which still starts where Arg(1) does.
        EXPECT_EQ(call.resultFirst(), 0);
    }
}

// The numbered icons of the skin's strip, 1 to 15, are pictures like "MyICON".
TEST(DrawingFunctions, NumberedIconsDraw) {
    // Both ends of the accepted range are tried, the counterpart of "0" and "16" among the refused
    // names.
    const std::vector<std::pair<const char*, std::vector<TestArg>>> calls = {
        {"DRAWICON", {Arg(1), Arg(2), T("1")}},
        {"DRAWICON", {Arg(1), Arg(2), T("15")}},
        {"EXPLAINICON", {Arg(1), T("15")}},
        {"DRAWBKBMP", {Arg(1), T("1")}},
        {"DRAWGBK", {Arg(1), T("15"), K(0), K(1)}},
    };
    for (const auto& [function, args] : calls) {
        SCOPED_TRACE(std::string(function) + " " + args.back().text);
        LibraryCall call(function, args);
        ASSERT_TRUE(call.run());
        ASSERT_EQ(call.drawings().size(), 1u);
        EXPECT_NE(call.drawings()[0]->kind, 0);
        // The comparison counts as 0 or 1: DRAWICON has its name at args[2], the others at
        // args[1]. Wrapping the name in std::string makes this a comparison of characters and not
        // of addresses.
        EXPECT_EQ(call.drawings()[0]->text, args[1 + (std::string(function) == "DRAWICON")].text);
    }
}

// A text that draws words is not a picture name and is kept whatever it holds.
TEST(DrawingFunctions, TextsThatAreNoPicturesAreKept) {
    // The text has the shape of a path, which would be refused as a picture name.
    LibraryCall call("DRAWTEXT", {Arg(1), Arg(2), T("../up/down")});
    ASSERT_TRUE(call.run());
    EXPECT_EQ(call.drawings()[0]->kind, 5);
    EXPECT_EQ(call.drawings()[0]->text, "../up/down");
}

// The same call object runs twice with a changed text, so a function that reused its first record
// would overwrite what was already delivered.
TEST(DrawingFunctions, DeliveredRecordsStayAsTheyWere) {
    LibraryCall call("DRAWTEXT", {Arg(1), K(3), T("first")});
    ASSERT_TRUE(call.run());
    // A copy of the pointer, not a reference into the list: the second run appends to that list
    // and may move its elements.
    const std::shared_ptr<FormulaDraw> delivered = call.drawings()[0];
    call.setText(2, "second");
    ASSERT_TRUE(call.run());
    ASSERT_EQ(call.drawings().size(), 2u);
    // Compares the pointers, so it asks for a separate record and not merely for different
    // contents.
    EXPECT_NE(call.drawings()[1], delivered);
    EXPECT_EQ(delivered->text, "first");
    EXPECT_EQ(call.drawings()[1]->text, "second");
    EXPECT_EQ(delivered->kind, 5);
    // The constant 3 must still fill B to the last bar after the second run.
    EXPECT_EQ(delivered->B.valueAt(4), 3);
}

}  // namespace
}  // namespace library_test
