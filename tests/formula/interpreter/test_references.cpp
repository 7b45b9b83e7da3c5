// References to other formulas of the store, to other periods and to other securities,
// run through the interpreter with a host that serves hand-made bars per code and period.
#include "formula/errors.h"
#include "formula/formula.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>

using namespace formula;
using namespace interp;

namespace {

constexpr const char* kCode = "SH600000";
constexpr int kWeekPeriod = 7;
// Monday 1 January 2024, 00:00 UTC; weeks run from Sunday.
constexpr std::int64_t kMonday = 1704067200;
constexpr std::int64_t kDay = 86400;

_KLINEDATA barAt(std::int64_t time, double close) {
    _KLINEDATA bar;
    std::memset(&bar, 0, sizeof bar);
    bar.ShiJian = time;
    bar.KaiPanJia = close;
    bar.ZuiGaoJia = close + 1;
    bar.ZuiDiJia = close - 1;
    bar.ShouPanJia = close;
    bar.ChengJiaoLiang = 1000;
    bar.ChengJiaoE = close * 1000;
    return bar;
}

// Bars on the given day offsets from kMonday, closing at the given prices.
BarSequence barsOn(const std::vector<int>& days, const std::vector<double>& closes) {
    BarSequence bars;
    for (std::size_t i = 0; i < days.size(); ++i) bars.push_back(barAt(kMonday + days[i] * kDay, closes[i]));
    return bars;
}

// Serves bars by code and period and one real-time value per code; records the requests.
class MarketHost : public FormulaRunnerListener {
public:
    std::map<std::pair<std::string, int>, BarSequence> bars;
    std::map<std::string, double> capital;
    std::vector<std::string> requests;

    int getKData(const std::string& code, int period, int, BarSequence& out) override {
        requests.push_back(code + " " + std::to_string(period));
        const auto it = bars.find({code, period});
        if (it == bars.end()) return 0;
        out = it->second;
        return static_cast<int>(out.size());
    }
    double getRealtimeValue(const std::string& code, int field) override {
        const auto it = capital.find(code);
        return it != capital.end() && field == 7 ? it->second : kMissing;
    }
};

// Formulas compiled into the process's store for one test, removed afterwards.
class ReferenceTest : public ::testing::Test {
protected:
    ReferenceTest() { runner.setListener(&host); }
    ~ReferenceTest() override {
        for (const std::string& name : added_) store().deleteFormula(name);
    }

    static CFormulaMgr& store() { return *CFormulaMgr::getInstance(); }

    std::shared_ptr<CFormula> add(const std::string& name, const std::string& source,
                                  const std::vector<std::pair<std::string, float>>& params = {},
                                  std::int32_t type = kIndicatorType) {
        std::shared_ptr<CFormula> f = makeFormula(type);
        f->setName(name);
        f->setSource(utf8ToGbk(source));
        for (const auto& [param, value] : params) {
            FormulaParam p;
            p.name = param;
            p.defaultValue = value;
            f->params().push_back(p);
        }
        int column = 0, reserved = 0, line = 0;
        EXPECT_EQ(f->compile(column, reserved, line), 0) << name << ": " << source;
        store().addFormula(f);
        added_.push_back(name);
        return f;
    }

    void serve(const std::string& code, int period, BarSequence bars) { host.bars[{code, period}] = std::move(bars); }

    // Runs f on kCode in period; the error code.
    int run(const std::shared_ptr<CFormula>& f, int period = kDayPeriod) {
        runner.setSecurity(kCode, period, 1);
        return runner.run(f);
    }

    std::vector<double> line(std::size_t i) const {
        const CDataArray& a = lineData(runner, i);
        std::vector<double> v;
        for (int b = 0; b < a.count(); ++b) v.push_back(a.valueAt(b));
        return v;
    }

    MarketHost host;
    CFormulaRunner runner;

private:
    std::vector<std::string> added_;
};

BarSequence risingDays(int n) {
    std::vector<int> days;
    std::vector<double> closes;
    for (int i = 0; i < n; ++i) {
        days.push_back(i);
        closes.push_back(10 + (i % 7) * 0.5 + i * 0.1);
    }
    return barsOn(days, closes);
}

constexpr const char* kMacd = "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;";

TEST_F(ReferenceTest, LineOfAnotherFormulaEqualsItsDirectRun) {
    const auto macd = add("MACD", kMacd, {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}});
    const auto user = add("USER", "X:\"MACD.DIF\";Y:\"MACD.DEA\";");
    serve(kCode, kDayPeriod, risingDays(60));

    ASSERT_EQ(run(macd), 0);
    const std::vector<double> dif = line(0), dea = line(1);
    ASSERT_EQ(run(user), 0);
    EXPECT_EQ(line(0), dif);
    EXPECT_EQ(line(1), dea);
    EXPECT_EQ(lineData(runner, 0).firstValid(), 0);
}

TEST_F(ReferenceTest, ArgumentsSetTheReferencedParametersForThatRunOnly) {
    add("MACD", kMacd, {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}});
    const auto direct = add("MACD2", kMacd, {{"SHORT", 20}, {"LONG", 40}, {"MID", 10}});
    const auto user = add("USER", "X:\"MACD.DEA\"(20,40,10);Y:N;Z:\"MACD.DEA\";", {{"N", 5}});
    serve(kCode, kDayPeriod, risingDays(80));

    ASSERT_EQ(run(direct), 0);
    const std::vector<double> expected = line(1);
    ASSERT_EQ(run(user), 0);
    EXPECT_EQ(line(0), expected);
    EXPECT_EQ(line(1), std::vector<double>(80, 5.0));
    EXPECT_NE(line(2), expected) << "the next reference runs with the stored parameters";
    EXPECT_EQ(store().findFormula("MACD")->params()[0].getValue(), 12.0f);
}

TEST_F(ReferenceTest, UnnamedLineAndSelectorAndTradingSystem) {
    add("ONE", "CLOSE*2;");
    add("XG1", "CLOSE>10.5;", {}, kSelectorType);
    add("TS1", "ENTERLONG:CLOSE>10.5;EXITLONG:CLOSE<10.5;", {}, kTraderType);
    const auto user = add("USER", "A:\"ONE\";B:\"EXPLORER.XG1\";C1:\"SYSTEM.TS1.ENTERLONG\";D:\"ONE.NOSUCH\";");
    serve(kCode, kDayPeriod, barsOn({0, 1, 2}, {10, 11, 12}));

    ASSERT_EQ(run(user), 0);
    EXPECT_EQ(line(0), (std::vector<double>{20, 22, 24}));
    EXPECT_EQ(line(1), (std::vector<double>{0, 1, 1}));
    EXPECT_EQ(line(2), (std::vector<double>{0, 1, 0})) << "trade signals as the system's run filters them";
    EXPECT_EQ(lineData(runner, 3).firstValid(), -1);
}

// Days Monday 1 to Friday 12 January; weeks stamped on their Fridays, one week before.
class PeriodReferenceTest : public ReferenceTest {
protected:
    PeriodReferenceTest() {
        serve(kCode, kDayPeriod, barsOn({0, 1, 2, 3, 4, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        serve(kCode, kWeekPeriod, barsOn({-3, 4, 11}, {90, 100, 110}));
        add("K", "X:CLOSE;");
    }
};

TEST_F(PeriodReferenceTest, EachDayTakesItsWeeksValueAndTheShiftTakesTheWeekBefore) {
    const auto user = add("USER", "W:\"K.X#WEEK\";P:\"K.X##WEEK\";");
    ASSERT_EQ(run(user), 0);
    EXPECT_EQ(line(0), (std::vector<double>{100, 100, 100, 100, 100, 110, 110, 110, 110, 110}));
    EXPECT_EQ(line(1), (std::vector<double>{90, 90, 90, 90, 90, 100, 100, 100, 100, 100}));
    ASSERT_FALSE(host.requests.empty());
    EXPECT_EQ(host.requests.back(), std::string(kCode) + " 7");
}

TEST_F(PeriodReferenceTest, DaysBeforeTheFirstWeekHaveNoValue) {
    serve(kCode, kWeekPeriod, barsOn({11}, {110}));
    const auto user = add("USER", "W:\"K.X#WEEK\";P:\"K.X##WEEK\";");
    ASSERT_EQ(run(user), 0);
    EXPECT_EQ(line(0), (std::vector<double>{M, M, M, M, M, 110, 110, 110, 110, 110}));
    EXPECT_EQ(lineData(runner, 1).firstValid(), -1);
}

TEST_F(PeriodReferenceTest, EachWeekTakesTheValueOfItsLastDay) {
    const auto user = add("USER", "D:\"K.X#DAY\";");
    ASSERT_EQ(run(user, kWeekPeriod), 0);
    EXPECT_EQ(line(0), (std::vector<double>{M, 5, 10})) << "the week of 29 December has no day";
}

TEST_F(ReferenceTest, AnotherSecurityIsAlignedByDate) {
    serve(kCode, kDayPeriod, barsOn({0, 1, 2, 3}, {1, 2, 3, 4}));
    serve("SZ000002", kDayPeriod, barsOn({0, 2, 3}, {50, 52, 53}));  // no bar on day 1
    host.capital["SZ000002"] = 7.5e8;
    const auto user = add("USER", "C2:\"SZ000002$CLOSE\";V2:\"SZ000002$VOL\";K:\"SZ000002$CAPITAL\";N:\"SZ000009$CLOSE\";");

    ASSERT_EQ(run(user), 0);
    EXPECT_EQ(line(0), (std::vector<double>{50, 52, 52, 53})) << "a missing day takes the next bar";
    EXPECT_EQ(line(1), (std::vector<double>{1000, 1000, 1000, 1000}));
    EXPECT_EQ(line(2), std::vector<double>(4, 7.5e8));
    EXPECT_EQ(lineData(runner, 3).firstValid(), -1);
}

TEST_F(ReferenceTest, WithoutHostReferencesHaveNoValue) {
    add("K", "X:CLOSE;");
    const auto user = add("USER", "A:\"K.X\";B:\"SZ000002$CLOSE\";K2:\"SZ000002$CAPITAL\";Z:1;");
    CFormulaRunner alone;
    alone.setData(barsOn({0, 1}, {1, 2}));
    ASSERT_EQ(alone.run(user), 0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lineData(alone, i).firstValid(), -1) << i;
    EXPECT_EQ(lineData(alone, 3).valueAt(1), 1.0);
}

// Chains A -> B -> A and A -> B -> C -> A: the reference back to A, which runs above, yields
// nothing instead of running A again; the other lines of the chain are drawn.
TEST_F(ReferenceTest, ChainBackToTheRunningFormulaEndsAtTheFirstNesting) {
    serve(kCode, kDayPeriod, barsOn({0, 1, 2}, {1, 2, 3}));
    add("A", "Y:CLOSE;");
    add("B", "X:\"A.Y\"+1;C1:CLOSE;");
    add("B2", "W1:\"A.Y\"+1;C2:CLOSE*2;");
    add("B3", "V1:\"B2.W1\";C3:\"B2.C2\";");
    const auto a = add("A", "Y:\"B.X\";Z:\"B.C1\";U:\"B3.V1\";T:\"B3.C3\";");
    ASSERT_EQ(run(a), 0);
    EXPECT_EQ(lineData(runner, 0).firstValid(), -1);
    EXPECT_EQ(line(1), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(lineData(runner, 2).firstValid(), -1) << "the way back from two formulas down";
    EXPECT_EQ(line(3), (std::vector<double>{2, 4, 6}));
}

// Formulas that reference formulas, three deep, with periods and securities mixed in: each
// chain draws what the formula at its bottom computes, carried up level by level. Days
// Monday 1 to Friday 12 January; weeks stamped on their Fridays, one week before.
TEST_F(ReferenceTest, ChainsOfReferencesThreeDeepDraw) {
    serve(kCode, kDayPeriod, barsOn({0, 1, 2, 3, 4, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    serve(kCode, kWeekPeriod, barsOn({-3, 4, 11}, {90, 100, 110}));
    serve("SZ000001", kDayPeriod, barsOn({0, 1, 2, 3, 4, 7, 8, 9, 10, 11}, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
    serve("SZ000001", kWeekPeriod, barsOn({-3, 4, 11}, {300, 400, 500}));
    add("UBA", "M1:MA(CLOSE,1)*2;");
    add("UBB", "X:\"UBA.M1\"+1;");
    add("UBW", "X:\"UBA.M1#WEEK\";");
    add("UBD", "Y:\"SZ000001$CLOSE\";");
    add("UBE", "Z:\"UBD.Y\"+0;");
    const std::vector<double> weekly{200, 200, 200, 200, 200, 220, 220, 220, 220, 220};
    struct Case {
        const char* chain;
        const char* source;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"formula, formula, formula", "R1:\"UBB.X\";", {3, 5, 7, 9, 11, 13, 15, 17, 19, 21}},
        {"formula, period, formula", "R1:\"UBW.X\";", weekly},
        {"period, formula, formula", "R1:\"UBB.X#WEEK\";", {201, 201, 201, 201, 201, 221, 221, 221, 221, 221}},
        {"security, period, formula", "R1:STKINDI('SZ000001','UBW.X',0,-5);",
         {800, 800, 800, 800, 800, 1000, 1000, 1000, 1000, 1000}},
        {"period, formula, security", "R1:\"UBE.Z#WEEK\";", {400, 400, 400, 400, 400, 500, 500, 500, 500, 500}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(add("UBC", c.source)), 0) << c.chain;
        EXPECT_EQ(line(0), c.expected) << c.chain;
    }
}

// A chain runs as deep as kMaxReferenceDepth levels below the run; one level more fails the
// run with its own code, and the run of a formula at the bottom of it is bounded by the time
// left to the run at the top.
TEST_F(ReferenceTest, ChainsEndAtTheDepthLimitAndWithinTheRunsTime) {
    serve(kCode, kDayPeriod, barsOn({0, 1}, {1, 2}));
    add("L0", "X:CLOSE;");
    const int deepest = CFormulaRunner::kMaxReferenceDepth + 1;
    for (int i = 1; i <= deepest; ++i)
        add("L" + std::to_string(i), "X:\"L" + std::to_string(i - 1) + ".X\"+1;");
    const int limit = CFormulaRunner::kMaxReferenceDepth;
    ASSERT_EQ(run(store().findFormula("L" + std::to_string(limit))), 0);
    EXPECT_EQ(line(0), (std::vector<double>{1.0 + limit, 2.0 + limit}));
    EXPECT_EQ(run(store().findFormula("L" + std::to_string(deepest))), kErrNestedTooDeep);

    add("SLOW", "VARIABLE:S:=0;FOR I:=1 TO 100000 DO S:=S+1;X:S;");
    const auto top = add("TOP", "Y:\"SLOW.X\";");
    runner.setTimeBudget(std::chrono::milliseconds(0));
    EXPECT_EQ(run(top), kErrTimeLimit);
}

// The reference list entry of a hand-made reference: kind bits and the names.
std::shared_ptr<CFormula> referencing(const std::string& name, std::uint8_t kind, FormulaReference entry,
                                      int arguments = 0) {
    std::vector<Instruction> code;
    for (int i = 0; i < arguments; ++i) code.push_back(num(static_cast<float>(i)));
    code.push_back(Instruction::withBytes(kOpReference, 0, 0, static_cast<std::uint8_t>(arguments), kind));
    code.push_back(store(0));
    code.push_back(num(1));
    code.push_back(store(1));
    auto f = assemble(code, {0, 1});
    f->setName(name);
    f->references().push_back(std::move(entry));
    return f;
}

// The failures of a reference, row by row: the first three end the run with their code and
// leave no line; the rest give the reference a series without valid values, and the run goes
// on to draw its other lines.
TEST_F(ReferenceTest, FailuresEndTheRunOrLeaveTheReferenceEmpty) {
    serve(kCode, kDayPeriod, barsOn({0, 1}, {1, 2}));
    add("GONE", "X:CLOSE;");
    const auto deleted = add("USER", "A:\"GONE.X\";B:CLOSE;");
    add("Gone2", "X:CLOSE;");
    add("MIDDLE", "X:\"GONE2.X\";");
    const auto deletedBelow = add("USER2", "A:\"MIDDLE.X\";B:CLOSE;");
    store().deleteFormula("GONE");
    store().deleteFormula("Gone2");
    add("WEEKLESS", "X:CLOSE;");
    add("BAD", "VARIABLE:ARR[2]:=0;X:ARR[3];");
    add("K", "X:CLOSE;");
    add("DRAW", "X:DRAWTEXT(CLOSE>0,CLOSE,'x');");

    struct Case {
        const char* row;
        std::shared_ptr<CFormula> formula;
        int error;
        const char* missing;  // the formula named as missing
    };
    const Case ending[] = {
        {"referenced formula deleted after compiling", deleted, kErrFormulaDeleted, "GONE"},
        {"the running formula itself", referencing("SELF", kRefIndicator, {"SELF", ""}), kErrFormulaDeleted, "SELF"},
        {"a formula referenced by the one referenced deleted", deletedBelow, kErrFormulaDeleted, "GONE2"},
        {"no bars for the referenced period", add("U2", "A:\"WEEKLESS.X#WEEK\";B:CLOSE;"), kErrSecurityDataField, ""},
        {"the nested run fails", add("U3", "A:\"BAD.X\";B:CLOSE;"), kErrIndexRange, ""},
    };
    for (const Case& c : ending) {
        EXPECT_EQ(run(c.formula), c.error) << c.row;
        EXPECT_EQ(runner.resultCount(), 0) << c.row;
        EXPECT_EQ(runner.missingFormula(), c.missing) << c.row;
    }
    struct GoingOn {
        const char* row;
        std::shared_ptr<CFormula> formula;
        bool hosted;
    };
    const GoingOn goingOn[] = {
        {"no listener", add("U4", "A:\"K.X\";B:CLOSE;"), false},
        {"line not found", add("U5", "A:\"K.NOSUCH\";B:CLOSE;"), true},
        {"drawing line", add("U6", "A:\"DRAW.X\";B:CLOSE;"), true},
        {"no bars of another security", add("U7", "A:\"SZ000009$CLOSE\";B:CLOSE;"), true},
        {"library call", add("U8", "A:\"MYLIB@FUNC\"(1,2);B:CLOSE;"), true},
    };
    ASSERT_EQ(run(deleted), kErrFormulaDeleted);
    for (const GoingOn& c : goingOn) {
        // Without a listener the bars are handed over directly.
        CFormulaRunner alone;
        alone.setData(barsOn({0, 1}, {1, 2}));
        CFormulaRunner& r = c.hosted ? runner : alone;
        if (c.hosted) {
            ASSERT_EQ(run(c.formula), 0) << c.row;
        } else {
            ASSERT_EQ(alone.run(c.formula), 0) << c.row;
        }
        ASSERT_EQ(r.resultCount(), 2) << c.row;
        EXPECT_EQ(r.missingFormula(), "") << c.row << ": nothing missing after a run that went on";
        EXPECT_EQ(lineData(r, 0).firstValid(), -1) << c.row;
        EXPECT_EQ(lineData(r, 1).valueAt(0), 1.0) << c.row;
        EXPECT_EQ(lineData(r, 1).valueAt(1), 2.0) << c.row;
    }
    // A selector named like the running indicator is another formula.
    add("SELF", "CLOSE;", {}, kSelectorType);
    EXPECT_EQ(run(referencing("SELF", kRefSelector, {"SELF", ""})), 0);
    EXPECT_EQ(line(0), (std::vector<double>{1, 2}));
}

// A library call takes its arguments off the stack: the IF around it sees its own three.
TEST_F(ReferenceTest, LibraryCallLeavesNoArgumentBehind) {
    serve(kCode, kDayPeriod, barsOn({0, 1}, {1, 2}));
    ASSERT_EQ(run(add("USER", "A:IF(1,CLOSE,\"MYLIB@FUNC\"(7,8));")), 0);
    EXPECT_EQ(line(0), (std::vector<double>{1, 2}));
    ASSERT_EQ(run(referencing("LIBUSER", kRefLibrary, {"LIB", "FUNC"}, 2)), 0);
    EXPECT_EQ(lineData(runner, 0).firstValid(), -1);
    EXPECT_EQ(line(1), (std::vector<double>{1, 1}));
}

}  // namespace

namespace {

// STKINDI(code, text, kind, period): periods -11 to -1 select the run's periods 0 to 10.
TEST_F(ReferenceTest, StockIndicatorRunsAFormulaOnAnotherSecurity) {
    serve(kCode, kDayPeriod, barsOn({0, 1, 2, 3}, {1, 2, 3, 4}));
    serve("SZ000001", kDayPeriod, barsOn({0, 2, 3}, {50, 52, 53}));  // no bar on day 1
    serve("SZ000001", kWeekPeriod, barsOn({4}, {60}));
    add("MA", "MA1:CLOSE*2;CLOSE;", {{"N", 5}});
    const auto user = add("USER",
                          "A:STKINDI('SZ000001','MA.MA1',0,-5);"
                          "B:STKINDI('SZ000001','MA.ma1(8,12)',0,0);"
                          "U:STKINDI('SZ000001','MA',0,-5);"
                          "W:STKINDI('SZ000001','MA.MA1',0,-4);");
    ASSERT_EQ(run(user), 0);
    EXPECT_EQ(line(0), (std::vector<double>{100, 100, 104, 106})) << "a day without a bar keeps the last value";
    EXPECT_EQ(line(1), line(0)) << "0 means the running period; the parenthesis is dropped";
    EXPECT_EQ(line(2), (std::vector<double>{50, 50, 52, 53})) << "the unnamed line";
    EXPECT_EQ(line(3), std::vector<double>(4, 120)) << "the week's value on each of its days";
}

TEST_F(ReferenceTest, StockIndicatorFailures) {
    serve(kCode, kDayPeriod, barsOn({0, 1}, {1, 2}));
    add("MA", "MA1:CLOSE;");
    struct Case {
        const char* source;
        int error;
    };
    const Case cases[] = {
        {"A:STKINDI('SZ000009','MA.MA1',0,-5);", kErrSecurityDataField},  // no bars
        {"A:STKINDI('SZ000001','ma',0,-5);", kErrFormulaDeleted},         // a name without a dot is taken as written
        {"A:STKINDI('SZ000001','NOSUCH.X',0,-5);", kErrFormulaDeleted},
    };
    for (const Case& c : cases) EXPECT_EQ(run(add("USER", c.source)), c.error) << c.source;
}

}  // namespace
