// Collecting the outputs of a run, and the trade signals of trading systems.
#include "formula/errors.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

using namespace formula;
using namespace interp;

namespace {

// Checks what a run delivers: which variables become results, how lines are named, whether they
// survive later runs, and how repeated trade signals are thinned out. The fixture starts with five
// bars closing at 10, and a test may call setBars again between runs to change the count. Results
// are numbered by output, not by slot, so a hidden variable leaves no gap.
class OutputTest : public ::testing::Test {
protected:
    OutputTest() { setBars(5); }

    void setBars(int count) {
        host.bars = makeBars(std::vector<double>(static_cast<std::size_t>(count), 10.0));
        runner.setListener(&host);
        runner.setSecurity("SH600000", kDayPeriod, 1);
    }

    BarHost host;
    CFormulaRunner runner;
};

TEST_F(OutputTest, OutputsFollowTheOutputMap) {
    // A: 1;  B := 2;  C: CLOSE
    auto f = assemble({num(1), store(0), num(2), store(1, 1), call(kClose), store(2)}, {0, 0x10000, 0});
    ASSERT_EQ(runner.run(f), 0);
    // Slot 1 is marked 0x10000 and drops out, so result 1 is slot 2, the close.
    ASSERT_EQ(runner.resultCount(), 2);
    EXPECT_EQ(runner.results().at(0).kind, 0);
    EXPECT_EQ(valuesOf(lineData(runner, 0)), (std::vector<double>{1, 1, 1, 1, 1}));
    EXPECT_EQ(lineData(runner, 0).firstValid(), 0);
    EXPECT_EQ(lineData(runner, 1).valueAt(4), 10);
    EXPECT_FALSE(runner.results().at(0).draw);
}

TEST_F(OutputTest, OnlyVariablesUpToTheLastStoredOneCount) {
    auto f = assemble({num(1), store(0)}, {0, 0});
    ASSERT_EQ(runner.run(f), 0);
    // The map allows two outputs, but only slot 0 is stored, so the count ends there.
    EXPECT_EQ(runner.resultCount(), 1);

    // An output that was never stored, below one that was, has no valid values.
    writeCode(*f, {num(1), store(1)});
    ASSERT_EQ(runner.run(f), 0);
    ASSERT_EQ(runner.resultCount(), 2);
    EXPECT_EQ(lineData(runner, 0).firstValid(), -1);
}

TEST_F(OutputTest, LinesOfEarlierRunsStayAsDelivered) {
    auto f = assemble({call(kClose), store(0)}, {0});
    ASSERT_EQ(runner.run(f), 0);
    // Holding the shared pointer keeps the line alive once the next run replaces the results.
    const std::shared_ptr<FormulaLine> first = runner.results().at(0).line;
    // Fewer bars and another value make any reuse of the old line's data visible.
    setBars(3);
    writeCode(*f, {num(7), store(0)});
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(valuesOf(*first->data), (std::vector<double>{10, 10, 10, 10, 10}));
    EXPECT_EQ(valuesOf(lineData(runner, 0)), (std::vector<double>{7, 7, 7}));
}

TEST_F(OutputTest, LinesAreNamedAfterTheLineRecords) {
    auto f = assemble({num(1), store(0), num(2), store(1)}, {0, 0});
    addLineRecord(*f, "FIRST");
    ASSERT_EQ(runner.run(f), 0);
    ASSERT_EQ(runner.resultCount(), 2);
    EXPECT_EQ(runner.results().at(0).line->name, "FIRST");
    // There is one record for two outputs, so the second line has an empty name.
    EXPECT_EQ(runner.results().at(1).line->name, "");
}

// A trading system whose ENTERLONG and EXITLONG signal on the given bars.
std::shared_ptr<CFormula> trader(const std::vector<int>& enter, const std::vector<int>& exit, int bars) {
    // Both series start as zeros and get a 1 on each signal bar. Bars count from 0 and must lie
    // below the given count, as nothing checks them.
    std::vector<double> a(static_cast<std::size_t>(bars)), b(static_cast<std::size_t>(bars));
    for (const int i : enter) a[static_cast<std::size_t>(i)] = 1;
    for (const int i : exit) b[static_cast<std::size_t>(i)] = 1;
    auto f = assemble(seriesInto(0, a) + seriesInto(1, b) + Code{load(0), store(2), load(1), store(3)},
                      {0x10000, 0x10000, 0, 0}, kTraderType);
    // Records are matched to outputs in order, so the entry line must be added first.
    addLineRecord(*f, "ENTERLONG");
    addLineRecord(*f, "EXITLONG");
    return f;
}

std::vector<int> signalsOf(const CDataArray& a) {
    std::vector<int> bars;
    for (int i = 0; i < a.count(); ++i)
        if (a.valueAt(i) > 1e-6) bars.push_back(i);
    return bars;
}

TEST_F(OutputTest, RepeatedTradeSignalsAreRemoved) {
    setBars(10);
    // A signal is kept only if the partner has signalled since the last kept one. In the first row
    // entry 3 stays, 4 falls, exit 6 reopens the way and 8 stays. In the last row exit 4 falls
    // because the entry on that same bar is seen too late to free it.
    const struct Case {
        std::vector<int> enter, exit, keptEnter, keptExit;
    } cases[] = {
        {{3, 4, 8}, {6}, {3, 8}, {6}},
        {{3, 4, 8}, {}, {3}, {}},       // a partner that never signals still filters
        {{2}, {1, 5, 7}, {2}, {1, 5}},  // an exit before the first entry is a first signal
        {{4}, {2, 4}, {4}, {2}},        // the partner is looked at after the line at each bar
    };
    for (const Case& c : cases) {
        ASSERT_EQ(runner.run(trader(c.enter, c.exit, 10)), 0);
        ASSERT_EQ(runner.resultCount(), 2);
        EXPECT_EQ(signalsOf(lineData(runner, 0)), c.keptEnter);
        EXPECT_EQ(signalsOf(lineData(runner, 1)), c.keptExit);
        EXPECT_EQ(runner.results().at(0).line->thickness, 2.0f);
        EXPECT_EQ(runner.results().at(1).line->thickness, 4.0f);
    }
}

}  // namespace
