// Setting the security, attaching formulas and the run's outcome.
#include "archive.h"
#include "formula/errors.h"
#include "formula/formula.h"
#include "formula/run_stop.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"
#include "parser.h"

#include <gtest/gtest.h>

#include <string>

using namespace formula;
using namespace interp;

namespace {

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() { runner.setListener(&host); }

    void setBars(const std::vector<double>& closes) {
        host.bars = makeBars(closes);
        runner.setSecurity("SH600000", kDayPeriod, 1);
    }

    BarHost host;
    CFormulaRunner runner;
};

TEST_F(RunnerTest, SetSecurityAsksForFactsThenBars) {
    host.bars = makeBars({1, 2, 3});
    runner.setSecurity("SZ000001", 5, 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"info SZ000001", "kdata SZ000001 5 0"}));
    EXPECT_STREQ(runner.securityInfo().shortCode, "000001");
    EXPECT_STREQ(runner.securityInfo().name, "NAME");
    EXPECT_EQ(runner.barCount(), 3);
    EXPECT_EQ(runner.period(), 5);
    EXPECT_EQ(runner.data().code, "SZ000001");
    EXPECT_EQ(runner.data().option, 0);

    runner.setSecurity("X", kDayPeriod, 1);  // too short for a market prefix
    EXPECT_STREQ(runner.securityInfo().shortCode, "");
}

TEST_F(RunnerTest, NoBarsKeepThePreviousOnes) {
    setBars({1, 2, 3});
    host.bars.clear();
    runner.setSecurity("SH600001", 7, 1);
    EXPECT_EQ(runner.barCount(), 3);
    EXPECT_EQ(runner.data().barSet->close()[2], 3);
    EXPECT_EQ(runner.data().code, "SH600001");
    EXPECT_EQ(runner.period(), 7);

    runner.setData({});
    EXPECT_EQ(runner.barCount(), 3);
    runner.setData(makeBars({9, 8}));
    EXPECT_EQ(runner.barCount(), 2);
    EXPECT_EQ(runner.data().barSet->close()[0], 9);
}

TEST_F(RunnerTest, WithoutListenerNoBarsArrive) {
    CFormulaRunner lonely;
    lonely.setSecurity("SH600000", kDayPeriod, 1);
    EXPECT_EQ(lonely.barCount(), 0);
    EXPECT_EQ(lonely.run(assemble({num(1), store(0)}, {0})), 0);
    ASSERT_EQ(lonely.resultCount(), 1);
    EXPECT_EQ(lineData(lonely, 0).count(), 0);
}

TEST_F(RunnerTest, RunsThatCannotStart) {
    setBars({1, 2});
    EXPECT_EQ(runner.run(nullptr), kErrRun);

    auto empty = assemble({}, {0});
    EXPECT_EQ(runner.run(empty), kErrRun);

    auto daily = assemble({num(1), store(0)}, {0});
    daily->setFlags(kDailyOnlyFlag);
    EXPECT_EQ(runner.run(daily), 0);
    runner.setSecurity("SH600000", 5, 1);
    EXPECT_EQ(runner.run(daily), kErrDailyOnly);
    EXPECT_EQ(runner.resultCount(), 0);
    EXPECT_EQ(runner.errorCode(), kErrDailyOnly);
}

TEST_F(RunnerTest, ErrorsLeaveNoResults) {
    setBars({1, 2});
    auto good = assemble({num(1), store(0)}, {0});
    ASSERT_EQ(runner.run(good), 0);
    ASSERT_EQ(runner.resultCount(), 1);
    auto bad = assemble({num(1), store(0), call(1)}, {0});  // id 1 is no function
    EXPECT_EQ(runner.run(bad), kErrRun);
    EXPECT_EQ(runner.resultCount(), 0);
}

TEST_F(RunnerTest, ParametersTakeTheirCurrentOrDefaultValue) {
    setBars({1, 2});
    auto f = assemble({param(0), param(1), op(kOpSubtract), store(2)}, {0});
    FormulaParam n;
    n.name = "N";
    n.defaultValue = 10;
    FormulaParam m = n;
    m.name = "M";
    m.defaultValue = 3;
    m.currentValue = 4;
    f->params() = {n, m};
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(1), 6);
    EXPECT_EQ(runner.symbols().variable(0)->name, "N");
    EXPECT_EQ(runner.symbols().variable(0)->state, CVariableTable::kParameter);
}

TEST_F(RunnerTest, ChangedParameterValuesAreReadOnTheNextRun) {
    setBars({1, 2});
    auto f = assemble({param(0), store(1)}, {0});
    FormulaParam n;
    n.name = "N";
    n.defaultValue = 5;
    f->params() = {n};
    f->setSystem(true);
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(1), 5);

    f->params()[0].currentValue = 9;
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(1), 5) << "unnoted changes are not looked for on every run";
    f->noteParamsChanged();
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(1), 9);
    EXPECT_TRUE(f->isSystem()) << "a parameter change keeps a system formula one";
    EXPECT_FALSE(f->isModified());
}

TEST_F(RunnerTest, ChangedCodeIsAttachedAgain) {
    setBars({1, 2});
    auto f = assemble({num(1), store(0)}, {0});
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(0), 1);

    writeCode(*f, {num(2), store(0)});
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(0), 2);

    auto other = assemble({num(3), store(0)}, {0});
    ASSERT_EQ(runner.run(other), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(0), 3);
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(0), 2);
}

TEST_F(RunnerTest, PackedCodeIsUnpackedAndLabelsResolved) {
    setBars({1, 2});
    // The jump holds label 0, whose target is the add: 5 + 2 = 7.
    auto f = assemble({num(5), num(2), jump(0), num(1), op(kOpAdd), store(0)}, {0});
    f->jumpLabels() = {4, 0};
    ASSERT_TRUE(f->packCode());
    f->resetCode();  // only the packed code is left
    ASSERT_EQ(f->getInstructionCount(), 0);

    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).valueAt(0), 7);
    EXPECT_TRUE(f->jumpLabels().empty());
    EXPECT_EQ(readInstruction(f->code(), 2).target(), 4);
    ASSERT_EQ(runner.run(f), 0);  // the resolved code runs again as it is
    EXPECT_EQ(lineData(runner, 0).valueAt(0), 7);

    auto broken = assemble({jump(5)}, {0});
    broken->jumpLabels() = {0};
    EXPECT_EQ(runner.run(broken), kErrRun);  // there is no label 5
}

// Formulas of 100,000 terms or more, as long as the code buffer holds, typed or previewed (a
// formula edited since the store loaded it is read anew at every run, pushes included). Reading
// such a formula for resumed pushes once compared each new series with every one before it:
// 14 s before a sum of 100,000 closes first ran, outside the run's time budget. Read in time
// that grows with its length, it runs again after every push, and every stopped run stops its
// reading too.
TEST_F(RunnerTest, FormulasOfAHundredThousandTermsAreReadAndRun) {
    struct Case {
        const char* term;  // the terms in turn, ';' between them
        int count;
    };
    const Case cases[] = {
        {"C", 127000},      // one column: each sum is a series of its own
        {"H;L;O", 120000},  // columns in turn
        {"MA(C,3)", 60000}, // the same average each time: one series
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        std::vector<std::string> terms;
        for (std::string rest = c.term; !rest.empty();) {
            const auto cut = rest.find(';');
            terms.push_back(rest.substr(0, cut));
            rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
        }
        std::string source = "S:";
        for (int i = 0; i < c.count; ++i) source += (i > 0 ? "+" : "") + terms[static_cast<std::size_t>(i) % terms.size()];
        source += ";";
        const auto f = compiledIndicator(source);

        host.bars = makeBars({4, 4, 4, 4, 4, 4});
        BarSetPtr bars = BarSet::fromRecords(host.bars);
        runner.setBars(bars);
        // A loaded machine takes its time: how long the run takes is not looked at here.
        runner.setTimeBudget(std::chrono::hours(1));
        stopAllRuns();
        const int stopped = runner.run(f);
        resumeRuns();
        EXPECT_EQ(stopped, kErrTimeLimit);

        ASSERT_EQ(runner.run(f), 0);
        EXPECT_EQ(lineData(runner, 0).valueAt(5), 4.0 * c.count);

        _KLINEDATA newest = host.bars.back();
        newest.ShouPanJia = 6;
        newest.ZuiGaoJia = 7;
        newest.ZuiDiJia = 5;
        runner.setBars(bars->replaceNewest(newest));
        ASSERT_EQ(runner.run(f), 0);
        CFormulaRunner whole;
        whole.setTimeBudget(std::chrono::hours(1));
        whole.setBars(bars->replaceNewest(newest));
        ASSERT_EQ(whole.run(f), 0);
        EXPECT_EQ(lineData(runner, 0).valueAt(5), lineData(whole, 0).valueAt(5));
        EXPECT_NE(lineData(runner, 0).valueAt(5), 4.0 * c.count) << "the pushed bar counts";
    }
}

// A long formula as the store loads it (the longest whose code the store packs) is resumed after
// a push, equal to a whole run.
TEST_F(RunnerTest, ALongStoredFormulaIsResumedAfterAPush) {
    std::string source = "S:C";
    for (int i = 1; i < 30000; ++i) source += i % 2 ? "+H" : "+C";
    source += ";";
    ArchiveWriter out;
    compiledIndicator(source)->save(out, 0);
    ArchiveReader in(out.data());
    const std::shared_ptr<CFormula> f = makeFormula(kIndicatorType);
    f->load(in, 0);
    ASSERT_FALSE(f->packedCode().empty());

    host.bars = makeBars({4, 4, 4, 4, 4, 4});
    BarSetPtr bars = BarSet::fromRecords(host.bars);
    runner.setBars(bars);
    runner.setTimeBudget(std::chrono::hours(1));
    ASSERT_EQ(runner.run(f), 0);
    _KLINEDATA newest = host.bars.back();
    newest.ShouPanJia = 6;
    newest.ZuiGaoJia = 7;
    bars = bars->replaceNewest(newest);
    runner.setBars(bars);
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_TRUE(runner.lastRunResumed());

    CFormulaRunner whole;
    whole.setTimeBudget(std::chrono::hours(1));
    whole.setBars(bars);
    ASSERT_EQ(whole.run(f), 0);
    EXPECT_EQ(valuesOf(lineData(runner, 0)), valuesOf(lineData(whole, 0)));
}
}  // namespace
