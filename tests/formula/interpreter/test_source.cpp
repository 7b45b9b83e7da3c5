// Formulas compiled from source text and run: the language's edge cases end to end.
#include "formula/compiler.h"
#include "formula/draw.h"
#include "formula/errors.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

using namespace formula;
using namespace interp;

namespace {

// Compiles short formula sources, runs them over ten fixed daily bars and checks the values, the
// first valid bar or the error code that comes out. Source passes through compiled() into run(),
// and first() reads the leading output from the runner's results. One runner serves a whole test,
// so bars and limits set on it hold for the later runs of that test, and a reference from first()
// is best read before the next run.
class SourceTest : public ::testing::Test {
protected:
    SourceTest() {
        runner.setListener(&host);
        setBars({10, 12, 11, 13, 15, 14, 12, 16, 18, 17}, {11, 11, 12, 12, 14, 15, 13, 15, 17, 18});
    }

    void setBars(const std::vector<double>& closes, const std::vector<double>& opens = {}) {
        host.bars = makeBars(closes, opens);
        runner.setSecurity("SH600000", kDayPeriod, 1);
    }

    std::shared_ptr<CFormula> compiled(const std::string& source, std::int32_t type = kIndicatorType) {
        std::shared_ptr<CFormula> f = makeFormula(type);
        f->setSource(source);
        int column = 0, reserved = 0, line = 0;
        // A failed compile is recorded with its position, but the formula is still returned, so
        // the run that follows reports its own code too.
        EXPECT_EQ(f->compile(column, reserved, line), 0) << source << " at " << line << ":" << column;
        return f;
    }
    // Runs source; the error code of the run.
    int run(const std::string& source, std::int32_t type = kIndicatorType) {
        return runner.run(compiled(source, type));
    }
    // The first output of source.
    const CDataArray& first(const std::string& source) {
        EXPECT_EQ(run(source), 0) << source;
        // Static because a reference to it is returned; it stands in when a run leaves no result
        // to index.
        static const CDataArray none;
        return runner.resultCount() > 0 ? lineData(runner, 0) : none;
    }

    // Declared before the runner, which holds its address, and therefore destroyed after it.
    BarHost host;
    CFormulaRunner runner;
};

std::vector<double> repeat(double v, int n) { return std::vector<double>(static_cast<std::size_t>(n), v); }

TEST_F(SourceTest, Arithmetic) {
    EXPECT_EQ(valuesOf(first("X:CLOSE/0;")), repeat(0, 10));
    // Comparison has a tolerance: a difference of 0.0000005 counts as equal here, and on the next
    // line is too small for greater-than.
    EXPECT_EQ(first("X:1=1.0000005;").valueAt(9), 1);
    EXPECT_EQ(first("X:1>0.9999995;").valueAt(9), 0);
    EXPECT_EQ(first("X:-3*2;").valueAt(0), -6);
    EXPECT_EQ(first("X:3*-CLOSE;").valueAt(1), -36);
}

TEST_F(SourceTest, LogicalOperators) {
    EXPECT_EQ(valuesOf(first("X:CLOSE>OPEN AND 0;")), repeat(0, 10));
    // CLOSE is above OPEN on bars 1, 3, 4, 7 and 8 only.
    EXPECT_EQ(valuesOf(first("X:0 OR CLOSE>OPEN;")), (std::vector<double>{0, 1, 0, 1, 1, 0, 0, 1, 1, 0}));
}

TEST_F(SourceTest, SeriesWithoutValidValues) {
    EXPECT_EQ(first("X:5+REF(CLOSE,100000);").firstValid(), -1);
    // The reference reaches far past the ten bars, so it has no valid value. Addition passes that
    // on as -1, while OR still yields 1 on each bar from the constant 5.
    const CDataArray& either = first("X:5 OR REF(CLOSE,100000);");
    EXPECT_EQ(either.firstValid(), 0);
    EXPECT_EQ(valuesOf(either), repeat(1, 10));
}

TEST_F(SourceTest, ArraysAndElements) {
    EXPECT_EQ(valuesOf(first("VARIABLE:A[3]:=0; A[2]:=5; X:A[2];")), repeat(5, 10));
    EXPECT_EQ(run("VARIABLE:A[3]:=0; A[2]:=5; X:A[4];"), kErrIndexRange);

    // Element indexes count from 1, so Y[1] changes bar 0 and bar 1 keeps its close of 12. Index 0
    // also means the first bar; -1 is an error.
    const CDataArray& replaced = first("Y:=CLOSE; Y[1]:=0; X:Y;");
    EXPECT_EQ(replaced.valueAt(0), 0);
    EXPECT_EQ(replaced.valueAt(1), 12);
    EXPECT_EQ(first("Y:=CLOSE; Y[0]:=1; X:Y;").valueAt(0), 1);
    EXPECT_EQ(run("Y:=CLOSE; Y[-1]:=1; X:Y;"), kErrIndexRange);
}

TEST_F(SourceTest, Loops) {
    EXPECT_EQ(first("VARIABLE:S:=0; FOR I:=1 TO 5 DO S:=S+I; X:S;").valueAt(0), 15);
    // S goes 0, 3, 6, 9, 12, and the condition is tested before each pass, so the loop ends at 12.
    EXPECT_EQ(first("VARIABLE:S:=0; WHILE S<10 DO S:=S+3; X:S;").valueAt(0), 12);
    runner.setInstructionLimit(100000);
    EXPECT_EQ(run("VARIABLE:S:=0; WHILE 1 DO S:=S+1; X:S;"), kErrTimeLimit);
}

TEST_F(SourceTest, TheStackHolds1023OperandsAtOnce) {
    // Nests to the right: three operands give X:1+(1+(1)); and no addition can run until the
    // innermost operand is on the stack.
    auto nested = [](int operands) {
        std::string source = "X:";
        for (int i = 1; i < operands; ++i) source += "1+(";
        source += "1";
        source += std::string(static_cast<std::size_t>(operands - 1), ')');
        return source + ";";
    };
    EXPECT_EQ(first(nested(1023)).valueAt(0), 1023);
    EXPECT_EQ(run(nested(1024)), kErrStackOverflow);
}

TEST_F(SourceTest, ParametersAndOutputs) {
    std::shared_ptr<CFormula> f = makeFormula(kIndicatorType);
    FormulaParam n;
    n.name = "N";
    n.defaultValue = 2;
    // The parameter is added before compiling, because the source refers to N by name.
    f->params().push_back(n);
    f->setSource("M1:MA(CLOSE,N); M2:=M1*2; M3:M2-M1;");
    int column = 0, reserved = 0, line = 0;
    ASSERT_EQ(f->compile(column, reserved, line), 0);
    ASSERT_EQ(runner.run(f), 0);
    ASSERT_EQ(runner.resultCount(), 2);
    EXPECT_EQ(runner.results().at(0).line->name, "M1");
    EXPECT_EQ(runner.results().at(1).line->name, "M3");
    EXPECT_EQ(lineData(runner, 0).firstValid(), 1);
    // M3 is M1*2-M1, which equals M1: (10+12)/2 = 11 on bar 1. M2, assigned with :=, is no output,
    // hence two results.
    EXPECT_DOUBLE_EQ(lineData(runner, 1).valueAt(1), 11);

    // A changed parameter takes effect without compiling again: a window of 3 is first full on bar
    // 2.
    f->params()[0].currentValue = 3;
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 1).firstValid(), 2);
}

TEST_F(SourceTest, TradingSystemSignals) {
    setBars({1, 1, 1, 9, 9, 1, -9, 1, 9, 1});
    ASSERT_EQ(run("ENTERLONG:CLOSE>5; EXITLONG:CLOSE<0;", kTraderType), 0);
    ASSERT_EQ(runner.resultCount(), 2);
    std::vector<int> kept;
    for (int i = 0; i < 10; ++i)
        if (lineData(runner, 0).valueAt(i) > 0) kept.push_back(i);
    // Closes exceed 5 on bars 3, 4 and 8. Bar 4 is dropped because the entry of bar 3 is still
    // open; the exit on bar 6 lets bar 8 through.
    EXPECT_EQ(kept, (std::vector<int>{3, 8}));
    EXPECT_EQ(lineData(runner, 1).valueAt(6), 1);
}

}  // namespace

namespace {

// A drawing call whose series has no valid value still makes its own record: the output
// that stores it never shows an earlier drawing's record.
TEST_F(SourceTest, EveryDrawingOutputHasItsOwnRecord) {
    ASSERT_EQ(run("A:DRAWTEXT(C>0,C,'x');B:POLYLINE(C,REF(C,100000));"), 0);
    ASSERT_EQ(runner.resultCount(), 2);
    const auto& text = runner.results().at(0).draw;
    const auto& line = runner.results().at(1).draw;
    ASSERT_TRUE(text && line);
    EXPECT_NE(text.get(), line.get());
    EXPECT_NE(text->kind, line->kind);
}

}  // namespace
