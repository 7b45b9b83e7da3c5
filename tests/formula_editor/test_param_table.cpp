// The parameter table: which rows it reads and when it refuses, how it shows values, what its
// name and value filters let in, and the greyed row that has the focus.
#include "editor_test_support.h"

#include "formula_editor/editor/param_table.h"

namespace {

using Cell = CParamComponent::CellColumn;

// Text put in with setText goes round JUCE's input filter, while insertTextAtCaret goes through
// it, so a test has to pick the call that fits what it checks.
class ParamTableTest : public EditorTest {
protected:
    // Texts go in from the left, in the order name, default, maximum, minimum and, for type 2,
    // test step.
    void fill(CParamComponent& table, int row, std::initializer_list<const char*> texts) {
        int column = 0;
        for (const char* text : texts)
            table.getCell(row, column++)->setText(utf8(text), false);
    }
};

// A refused table can still hand over rows: with rows 0 and 2 filled, readRows returns false for
// the gap yet leaves N in the vector. A row without its minimum or its name adds nothing.
TEST_F(ParamTableTest, ReadsTheFilledRowsAndRefusesGapsAndHalfRows) {
    const struct {
        const char* what;
        std::vector<std::pair<int, std::vector<const char*>>> rows;
        bool consistent;
        std::vector<juce::String> names;
    } cases[] = {
        {"empty", {}, true, {}},
        {"two rows", {{0, {"N", "5", "100", "1"}}, {1, {"M", "0.5", "1", "0"}}}, true, {"N", "M"}},
        {"rows 1 and 3", {{0, {"N", "5", "100", "1"}}, {2, {"M", "1", "2", "0"}}}, false, {"N"}},
        {"no minimum", {{0, {"N", "5", "100", ""}}}, false, {}},
        {"a value without a name", {{0, {"", "5", "", ""}}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, so that cells filled by the case before cannot close a gap or
        // complete a row.
        CParamComponent table(0);
        for (const auto& [row, texts] : c.rows) {
            int column = 0;
            for (const char* text : texts)
                table.getCell(row, column++)->setText(text, false);
        }
        std::vector<ParamRow> rows;
        EXPECT_EQ(table.readRows(rows), c.consistent);
        std::vector<juce::String> names;
        for (const auto& row : rows)
            names.push_back(row.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(ParamTableTest, ReadsValuesByTheirLeadingNumber) {
    CParamComponent table(2);
    // Each value is the number its text starts with: "1.5.2" gives 1.5, "1-2" gives 1 and a lone
    // "-" gives 0. None of them makes readRows refuse the row.
    fill(table, 0, {"N", "1.5.2", "1-2", "-", "0.25"});
    std::vector<ParamRow> rows;
    ASSERT_TRUE(table.readRows(rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].defaultValue, 1.5);
    EXPECT_DOUBLE_EQ(rows[0].maxValue, 1.0);
    EXPECT_DOUBLE_EQ(rows[0].minValue, 0.0);
    EXPECT_DOUBLE_EQ(rows[0].step, 0.25);

    // Row 0 is still complete, so the refusal comes from row 1, whose fifth cell is empty.
    fill(table, 1, {"M", "1", "2", "0"});
    rows.clear();
    EXPECT_FALSE(table.readRows(rows)) << "a trading system's row needs its test step";
}

TEST_F(ParamTableTest, ColumnsByFormulaType) {
    const struct {
        int type;
        int columns;
    } cases[] = {{0, 5}, {1, 5}, {20, 5}, {2, 6}, {3, 0}, {7, 0}};
    for (const auto& c : cases) {
        CParamComponent table(c.type);
        table.setSize(260, 410);
        EXPECT_EQ(table.getColumnCount(), c.columns) << c.type;
        // The count includes the serial number column, which has no cell, so type 0 with 5 columns
        // has cells 0 to 3: column 3 must exist in row 15 and column 4 must not. For types without
        // columns the indices become -2 and -1, and getCell must answer null.
        EXPECT_EQ(table.getCell(15, c.columns - 2) != nullptr, c.columns > 0) << c.type;
        EXPECT_EQ(table.getCell(0, c.columns - 1), nullptr) << c.type;
        std::vector<ParamRow> rows;
        EXPECT_TRUE(table.readRows(rows));
        EXPECT_TRUE(rows.empty());
    }
    CParamComponent table(0);
    table.setSize(260, 410);
    // 序号 2, 参数名 3, 缺省 2, 最大 2, 最小 2 characters of 11; the last column reaches W - 1.
    EXPECT_EQ(table.getCell(0, Cell::nameCell)->getBounds(), juce::Rectangle<int>(47, 26, 70, 24).reduced(1));
    // Column edges are rounded down: 2 * 260 / 11 is 47 and 3 * 260 / 11 is 70, so the cells start
    // at 47, 117, 164 and 211. The last one takes what remains up to 259 and is 48 wide.
    EXPECT_EQ(table.getCell(3, Cell::minCell)->getBounds(), juce::Rectangle<int>(211, 26 + 72, 48, 24).reduced(1));
}

TEST_F(ParamTableTest, ShowsValuesWithoutSpareDecimals) {
    // Values are rounded to six decimals, then lose trailing zeros and a bare point: 2.0000001
    // becomes 2. The float 0.3 is slightly more than 0.3 as a double, and that tail must not show.
    const struct {
        double value;
        const char* shown;
    } cases[] = {{5, "5"}, {100, "100"}, {0.5, "0.5"}, {1.25, "1.25"}, {-3, "-3"}, {0.1234567, "0.123457"},
                 {2.0000001, "2"}, {static_cast<float>(0.3), "0.3"}};
    for (const auto& c : cases)
        EXPECT_EQ(CParamComponent::valueAsText(c.value), c.shown) << c.value;

    CParamComponent table(2);
    // ParamRow lists the minimum before the maximum, the cells the other way round: here 1 is the
    // minimum and 100 the maximum.
    table.setRow(1, {"N", 5, 1, 100, 0.5});
    EXPECT_EQ(table.getCell(1, Cell::nameCell)->getText(), "N");
    EXPECT_EQ(table.getCell(1, Cell::defaultCell)->getText(), "5");
    EXPECT_EQ(table.getCell(1, Cell::maxCell)->getText(), "100");
    EXPECT_EQ(table.getCell(1, Cell::minCell)->getText(), "1");
    EXPECT_EQ(table.getCell(1, Cell::stepCell)->getText(), "0.5");
    table.setRow(16, {"X", 1, 0, 2, 0});
    table.clear();
    std::vector<ParamRow> rows;
    EXPECT_TRUE(table.readRows(rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(ParamTableTest, FiltersKeepNamesAndValuesInBounds) {
    CParamComponent table(0);
    auto& name = *table.getCell(0, Cell::nameCell);
    name.insertTextAtCaret("a");
    name.insertTextAtCaret("b");
    EXPECT_EQ(name.getText(), "AB");
    name.setText({}, false);
    name.insertTextAtCaret("abcdefghijklmnopqrstuvwxyzabcd");
    EXPECT_EQ(name.getText(), "ABCDEFGHIJKLMNOPQRSTU") << "21 characters";
    name.insertTextAtCaret("x");
    EXPECT_EQ(name.getText().length(), 21);

    auto& value = *table.getCell(0, Cell::defaultCell);
    // Typed digit by digit, the text stops growing at six decimals and just the final 7 is lost.
    for (const char c : std::string("1.1234567"))
        value.insertTextAtCaret(juce::String::charToString(c));
    EXPECT_EQ(value.getText(), "1.123456");
    value.setText({}, false);
    value.insertTextAtCaret("12.5");
    EXPECT_EQ(value.getText(), "12.5");
    value.setText({}, false);
    // Pasted text with too many decimals is refused whole, whereas a name that is too long is cut
    // to its first 21 letters.
    value.insertTextAtCaret("0.1234567");
    EXPECT_EQ(value.getText(), "") << "seven decimals pasted at once";
    // Letters are dropped one by one, the e of an exponent too, so what remains reads as -15.
    value.insertTextAtCaret("-x1e5");
    EXPECT_EQ(value.getText(), "-15");
    value.setText({}, false);
    value.insertTextAtCaret("1234567890123456789");
    EXPECT_EQ(value.getText(), "123456789012345");

    // Typing over a selection measures only the text that stays.
    value.setText("1.123456", false);
    value.selectAll();
    value.insertTextAtCaret("2.5");
    EXPECT_EQ(value.getText(), "2.5");
    // The name still holds its full 21 letters, so K fits only because the selected ones no longer
    // count.
    name.selectAll();
    name.insertTextAtCaret("k");
    EXPECT_EQ(name.getText(), "K");
}

TEST_F(ParamTableTest, TheFocusedRowIsGreyed) {
    CParamComponent table(0);
    // One index stands for row and column together; focusChanged has to find row 3 from it and
    // grey all four cells, not just the maximum. Calling it directly spares the test a window with
    // real keyboard focus.
    const int index = table.getCell(3, Cell::maxCell)->getCellIndex();
    table.focusChanged(true, index);
    EXPECT_TRUE(table.hasFocusedRow());
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(table.getCell(3, column)->findColour(juce::TextEditor::backgroundColourId), juce::Colour(229, 229, 229));
        EXPECT_NE(table.getCell(2, column)->findColour(juce::TextEditor::backgroundColourId), juce::Colour(229, 229, 229));
    }
    table.focusChanged(false, index);
    EXPECT_FALSE(table.hasFocusedRow());
    EXPECT_EQ(table.getCell(3, 0)->findColour(juce::TextEditor::backgroundColourId), juce::Colours::white);
}

}  // namespace
