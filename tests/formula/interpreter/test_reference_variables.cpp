// SETLBOUND, SORT and SORTPOS: functions that receive a variable itself (by its index in
// the run's variable table) as first argument.
#include "formula/errors.h"
#include "formula/formula.h"
#include "formula/gbk_text.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

using namespace formula;
using namespace interp;

namespace {

struct Row {
    const char* source;
    std::vector<double> bound;  // the line B (the function's result), empty: not checked
    std::vector<double> x;      // the line X
};

// Six bars closing at 1 to 6; the formula's outputs B (when named) and X, in that order.
class VariableFunctionTest : public ::testing::Test {
protected:
    VariableFunctionTest() { runner.setData(makeBars({1, 2, 3, 4, 5, 6})); }

    int run(const std::string& source) {
        auto f = makeFormula(kIndicatorType);
        f->setName("T");
        f->setSource(utf8ToGbk(source));
        int column = 0, reserved = 0, line = 0;
        const int compiled = f->compile(column, reserved, line);
        EXPECT_EQ(compiled, 0) << source;
        return compiled ? compiled : runner.run(std::shared_ptr<CFormula>(std::move(f)));
    }

    std::vector<double> line(std::size_t i) const {
        const CDataArray& a = lineData(runner, i);
        std::vector<double> v;
        for (int b = 0; b < a.count(); ++b) v.push_back(a.valueAt(b));
        return v;
    }

    CFormulaRunner runner;
};

TEST_F(VariableFunctionTest, SetLowerBoundMovesTheFirstValidBarOfASeries) {
    const std::vector<double> six(6, 0.0);
    const Row rows[] = {
        {"A:=CLOSE;B:SETLBOUND(A,3);X:A;", std::vector<double>(6, 3), {M, M, 3, 4, 5, 6}},
        {"A:=CLOSE;B:SETLBOUND(A,6);X:A;", std::vector<double>(6, 6), {M, M, M, M, M, 6}},
        {"A:=CLOSE;B:SETLBOUND(A,0);X:A;", six, {1, 2, 3, 4, 5, 6}},
        {"A:=CLOSE;B:SETLBOUND(A,-4);X:A;", six, {1, 2, 3, 4, 5, 6}},
        // Beyond the bar count: 0, and the series keeps its bound.
        {"A:=CLOSE;B:SETLBOUND(A,7);X:A;", six, {1, 2, 3, 4, 5, 6}},
        // Lowered: the uncovered bars read 0.
        {"A:=REF(CLOSE,3);B:SETLBOUND(A,2);X:A;", std::vector<double>(6, 2), {M, 0, 0, 1, 2, 3}},
        // Element stores go forward only; a lowered bound lets them go back.
        {"A[4]:=5;S:=SETLBOUND(A,1);A[2]:=7;X:A;", {}, {0, 7, 0, 5, 0, 0}},
        // A single value and an array have no bound to move.
        {"A:=5;B:SETLBOUND(A,3);X:A;", std::vector<double>(6, 3), std::vector<double>(6, 5)},
        {"VARIABLE:ARR[3]:=4;B:SETLBOUND(ARR,2);X:ARR[1];", std::vector<double>(6, 2), std::vector<double>(6, 4)},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(run(row.source), 0) << row.source;
        const bool withBound = !row.bound.empty();
        if (withBound) {
            EXPECT_EQ(line(0), row.bound) << row.source;
        }
        EXPECT_EQ(line(withBound ? 1 : 0), row.x) << row.source;
    }
}

TEST_F(VariableFunctionTest, BackwardElementStoreWithoutLoweredBoundIsAnIndexError) {
    EXPECT_EQ(run("A[4]:=5;A[2]:=7;X:A;"), kErrIndexRange);
}

TEST_F(VariableFunctionTest, SortAndSortPosGiveNoValidValueAndLeaveTheVariable) {
    for (const char* source : {"A:=CLOSE;B:SORT(A,1,2,3);X:A;", "A:=CLOSE;B:SORTPOS(A,1,2,3);X:A;"}) {
        ASSERT_EQ(run(source), 0) << source;
        EXPECT_EQ(lineData(runner, 0).firstValid(), -1) << source;
        EXPECT_EQ(line(1), (std::vector<double>{1, 2, 3, 4, 5, 6})) << source;
    }
}

}  // namespace
