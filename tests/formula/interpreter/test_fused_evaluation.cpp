// Series computed when first read, together and block by block: over bars that span many
// blocks they give the bits of the plain recurrences and loops, however a formula reads them
// (an element, a store over the same variable, an eager function, a comparison, a window over
// them, a second identical call), and a repeated call never outlives a change of what it read.
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace formula;
using namespace interp;

namespace {

using Series = std::vector<double>;

// 1,500 bars of a random walk: about six blocks of the engine, so that recurrences follow one
// another across blocks.
Series walk(int count = 1500) {
    std::mt19937 rng(20261213);
    std::normal_distribution<double> step(0, 0.02);
    Series closes;
    double price = 10;
    for (int i = 0; i < count; ++i) closes.push_back(price *= 1 + step(rng));
    return closes;
}

// The plain loops the formulas must equal, bar for bar and bit for bit.
Series ema(const Series& x, int n, std::size_t from = 0) {
    Series y(x.size());
    y[from] = x[from];
    for (std::size_t i = from + 1; i < x.size(); ++i) y[i] = (y[i - 1] * (n - 1) + 2 * x[i]) / (n + 1);
    return y;
}
Series sma(const Series& x, int n, int m, std::size_t from = 0) {
    Series y(x.size());
    y[from] = x[from];
    for (std::size_t i = from + 1; i < x.size(); ++i) y[i] = (y[i - 1] * (n - m) + x[i] * m) / n;
    return y;
}
Series ref(const Series& x, std::size_t n) {
    Series y(x.size());
    for (std::size_t i = n; i < x.size(); ++i) y[i] = x[i - n];
    return y;
}
Series map(const Series& a, const Series& b, const std::function<double(double, double)>& f) {
    Series y(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = f(a[i], b[i]);
    return y;
}
Series map(const Series& a, const std::function<double(double)>& f) {
    Series y(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) y[i] = f(a[i]);
    return y;
}
Series highest(const Series& x, std::size_t n, std::size_t from = 0) {
    Series y(x.size());
    for (std::size_t i = from; i < x.size(); ++i)
        y[i] = *std::max_element(x.begin() + static_cast<std::ptrdiff_t>(std::max(from, i + 1 >= n ? i + 1 - n : 0)),
                                 x.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return y;
}
Series lowest(const Series& x, std::size_t n) {
    Series y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = *std::min_element(x.begin() + static_cast<std::ptrdiff_t>(i + 1 >= n ? i + 1 - n : 0),
                                 x.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return y;
}
double divide(double a, double b) { return std::fabs(b) <= 1e-6 ? 0 : a / b; }
double minus(double a, double b) { return a - b; }
double plus(double a, double b) { return a + b; }

class FusedTest : public ::testing::Test {
protected:
    FusedTest() : closes(walk()) {
        host.bars = makeBars(closes);
        for (double c : closes) {
            highs.push_back(c + 1);
            lows.push_back(c - 1);
        }
    }

    struct Line {
        Series values;
        int first;
    };
    // A runner of its own over the bars: no array of an earlier formula holds values.
    std::unique_ptr<CFormulaRunner> newRunner() {
        auto runner = std::make_unique<CFormulaRunner>();
        runner->setListener(&host);
        runner->setSecurity("SH600000", kDayPeriod, 1);
        return runner;
    }

    // Every output of source checked against its line from its first valid bar on.
    void expectLines(const std::string& source, const std::vector<Line>& lines) {
        SCOPED_TRACE(source);
        const std::shared_ptr<CFormula> f = compiledIndicator(source);
        const std::unique_ptr<CFormulaRunner> fresh = newRunner();
        CFormulaRunner& runner = *fresh;
        // Twice: the second run reuses the arrays of the first.
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(runner.run(f), 0);
            ASSERT_EQ(runner.resultCount(), static_cast<int>(lines.size()));
            for (std::size_t k = 0; k < lines.size(); ++k) {
                const CDataArray& got = lineData(runner, k);
                ASSERT_EQ(got.firstValid(), lines[k].first) << "output " << k;
                ASSERT_EQ(got.count(), static_cast<int>(closes.size()));
                for (std::size_t i = static_cast<std::size_t>(lines[k].first); i < closes.size(); ++i)
                    ASSERT_EQ(got.values()[i], lines[k].values[i]) << "output " << k << " bar " << i;
            }
        }
    }

    BarHost host;
    Series closes;
    Series highs;
    Series lows;
};

TEST_F(FusedTest, IndicatorsEqualTheirRecurrences) {
    const Series dif = map(ema(closes, 12), ema(closes, 26), minus);
    const Series dea = ema(dif, 9);
    expectLines("DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;",
                {{dif, 0}, {dea, 0}, {map(dif, dea, [](double a, double b) { return (a - b) * 2; }), 0}});

    const Series lc = ref(closes, 1);
    const Series move = map(closes, lc, minus);
    const Series up = sma(map(move, [](double d) { return std::fmax(d, 0); }), 14, 1, 1);
    const Series all = sma(map(move, [](double d) { return std::fabs(d); }), 14, 1, 1);
    expectLines("LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),14,1)/SMA(ABS(CLOSE-LC),14,1)*100;",
                {{map(up, all, [](double a, double b) { return divide(a, b) * 100; }), 2}});

    const Series low = lowest(lows, 9);
    const Series rsv = map(map(closes, low, minus), map(highest(highs, 9), low, minus),
                           [](double a, double b) { return divide(a, b) * 100; });
    const Series k = sma(rsv, 3, 1);
    const Series d = sma(k, 3, 1, 1);
    expectLines("RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
                {{k, 1}, {d, 2}, {map(k, d, [](double a, double b) { return 3 * a - 2 * b; }), 2}});
}

// Six averages side by side (more than one group of the loop that runs them together), one of
// them starting late, inside a block; a chain of averages of averages, each one block behind.
TEST_F(FusedTest, ManyRecurrencesAndDeepChains) {
    Series sum = ema(closes, 2);
    for (int n : {3, 5, 8, 13}) sum = map(sum, ema(closes, n), plus);
    const Series late = ema(ref(closes, 300), 21, 300);
    expectLines("X:EMA(C,2)+EMA(C,3)+EMA(C,5)+EMA(C,8)+EMA(C,13);Y:EMA(REF(C,300),21)+X;",
                {{sum, 0}, {map(late, sum, plus), 300}});

    const Series deep = ema(ema(ema(ema(ema(closes, 2), 3), 4), 5), 6);
    const Series smooth = sma(sma(sma(closes, 3, 1), 4, 1, 1), 5, 2, 2);
    expectLines("X:EMA(EMA(EMA(EMA(EMA(C,2),3),4),5),6);Y:SMA(SMA(SMA(C,3,1),4,1),5,2);",
                {{deep, 0}, {smooth, 3}});

    // Maps and averages over one another at two levels, each series read once: the blocks of
    // a series read out are written over by a later one of its level, never before its readers
    // at that level or the next have read them.
    const auto times = [](double k) { return [k](double v) { return v * k; }; };
    const auto add = [](double k) { return [k](double v) { return v + k; }; };
    const Series inner = ema(map(map(ema(closes, 2), times(2)), add(1)), 3);
    const Series left = map(map(map(inner, times(2)), map(closes, times(4)), plus),
                            ema(map(map(closes, times(3)), add(-1)), 4), plus);
    const Series right = map(ema(map(ema(closes, 5), closes, plus), 6), times(0.5));
    expectLines("X:EMA(EMA(C,2)*2+1,3)*2+C*4+EMA(C*3-1,4)-EMA(EMA(C,5)+C,6)*0.5;", {{map(left, right, minus), 0}});
}

// A series still waiting to be computed, read in every way a formula can.
TEST_F(FusedTest, PendingSeriesReadEveryWay) {
    const Series e2 = ema(closes, 2);
    const Series e3 = ema(closes, 3);
    const Series e5 = ema(closes, 5);
    const Series e8 = ema(closes, 8);
    const Series e9 = ema(closes, 9);
    const auto greater = [](double a, double b) { return a >= b + 1e-6 ? 1.0 : 0.0; };

    // An element; the variable stored over itself; the same call on two lines.
    expectLines("A:=EMA(C,5);X:A[3];", {{Series(closes.size(), e5[2]), 0}});
    expectLines("A:=EMA(C,5);A:=A*2;X:A;", {{map(e5, [](double v) { return v * 2; }), 0}});
    expectLines("A:EMA(C,5);B:EMA(C,5);", {{e5, 0}, {e5, 0}});
    expectLines("A:=EMA(C,5);B:A;A:=EMA(C,9);X:B-A;", {{e5, 0}, {map(e5, e9, minus), 0}});

    // Functions that read values at once, a window, shifts both ways round.
    Series chosen(closes.size());
    for (std::size_t i = 0; i < closes.size(); ++i) chosen[i] = greater(closes[i], e5[i]) ? e3[i] : e8[i];
    expectLines("X:IF(C>EMA(C,5),EMA(C,3),EMA(C,8));", {{chosen, 0}});
    expectLines("X:HHV(EMA(C,3),4);", {{highest(e3, 4), 0}});
    expectLines("X:REF(EMA(C,3),2)+EMA(REF(C,3),4);", {{map(ref(e3, 2), ema(ref(closes, 3), 4, 3), plus), 3}});
    Series running(closes.size());
    double sum = 0;
    for (std::size_t i = 0; i < closes.size(); ++i) running[i] = sum += e2[i] - e9[i];
    expectLines("X:SUM(EMA(C,2)-EMA(C,9),0);", {{running, 0}});

    // A window computes what it reads while the same average waits on the stack, and while
    // another series that waits reads it.
    const Series e3plus = map(e3, [](double v) { return v + 1; });
    expectLines("X:EMA(C,3)+HHV(EMA(C,3)*2,4);",
                {{map(e3, highest(map(e3, [](double v) { return v * 2; }), 4), plus), 0}});
    expectLines("X:EMA(C,3)*2+HHV(EMA(C,3)+1,4);",
                {{map(map(e3, [](double v) { return v * 2; }), highest(e3plus, 4), plus), 0}});

    // Comparisons go on waiting; OR reads them.
    expectLines("X:EMA(C,5)>EMA(C,9) OR C>O;", {{map(e5, e9, greater), 0}});

    // SETLBOUND moves the bound of the variable's series once it is computed.
    expectLines("A:=EMA(C,5);N:=SETLBOUND(A,10);X:A;", {{e5, 9}});
}

// Over a long series an average wanted whole runs in stretches side by side, each from a guess
// some bars before it: over a walk, where the guesses meet the exact values before their
// stretches, and over runs of 50 to 400 bars about 1e6 and about 1e-3 in turn, where a guess
// made among the large values has not met the exact values when the small ones begin, and the
// stretch is computed again from the exact value before it: the bits of the plain recurrences.
TEST_F(FusedTest, LongAveragesGiveTheBitsOfThePlainRecurrences) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> runLength(50, 400);
    std::uniform_real_distribution<double> noise(1, 1.1);
    Series swings;
    for (bool large = true; swings.size() < 40000; large = !large)
        for (int k = runLength(rng); k > 0; --k) swings.push_back((large ? 1e6 : 1e-3) * noise(rng));
    for (const Series& bars : {walk(40000), swings}) {
        closes = bars;
        host.bars = makeBars(closes);
        expectLines("E:EMA(C,12);S:SMA(C,30,2);", {{ema(closes, 12), 0}, {sma(closes, 30, 2), 1}});
    }
}

// A repeated call reads the first one's series until what it read changes.
TEST_F(FusedTest, RepeatedCallsFollowTheirArguments) {
    const std::unique_ptr<CFormulaRunner> fresh = newRunner();
    CFormulaRunner& runner = *fresh;
    // The variable copied over, then computed over (MA of doubled values is the doubled MA, to
    // the bit).
    ASSERT_EQ(runner.run(compiledIndicator("X:=C;A:MA(X,3);X:=H;B:MA(X,3);M:MA(H,3);X:=X*2;D:MA(X,3);")), 0);
    ASSERT_EQ(runner.resultCount(), 4);
    const Series a = valuesOf(lineData(runner, 0));
    const Series b = valuesOf(lineData(runner, 1));
    const Series d = valuesOf(lineData(runner, 3));
    EXPECT_EQ(b, valuesOf(lineData(runner, 2)));
    EXPECT_NE(b[100], a[100]);
    for (std::size_t i = 2; i < closes.size(); ++i) ASSERT_EQ(d[i], b[i] * 2) << i;

    runner.run(compiledIndicator("A:STD(C,20);B:STD(C,20);C1:STD(C,21);"));
    const Series first = valuesOf(lineData(runner, 0));
    EXPECT_EQ(valuesOf(lineData(runner, 1)), first);
    EXPECT_NE(valuesOf(lineData(runner, 2))[100], first[100]);

    // LLV(LOW,9) twice and HHV(HIGH,9) read in blocks only, never kept whole.
    expectLines("X:(C-LLV(L,9))/(HHV(H,9)-LLV(L,9));",
                {{map(map(closes, lowest(lows, 9), minus), map(highest(highs, 9), lowest(lows, 9), minus), divide),
                  0}});
}

// Two reads of one repeated call on the stack at once: once the upper one is stored, the
// lower one reads the variable's series, and storing it too copies it.
TEST_F(FusedTest, StoringOneOfTwoReadsOfACallLeavesTheOther) {
    constexpr std::uint32_t kClose = 5;
    constexpr std::uint32_t kEma = 24;
    const std::vector<Instruction> code = {call(kClose), num(5), call(kEma), call(kClose), num(5),
                                           call(kEma),   store(0), store(1)};
    const std::unique_ptr<CFormulaRunner> runner = newRunner();
    ASSERT_EQ(runner->run(assemble(code, {0, 0})), 0);
    ASSERT_EQ(runner->resultCount(), 2);
    const Series e5 = ema(closes, 5);
    EXPECT_EQ(valuesOf(lineData(*runner, 0)), e5);
    EXPECT_EQ(valuesOf(lineData(*runner, 1)), e5);
}

// Windows computed block by block, for periods shorter and longer than a block and a series
// valid from inside one.
TEST_F(FusedTest, ExtremesByBlocksEqualTheWholeSeries) {
    for (int n : {2, 9, 37, 256, 300, 700}) {
        const std::string period = std::to_string(n);
        expectLines("X:C-HHV(H," + period + ");Y:LLV(L," + period + ")-C;",
                    {{map(closes, highest(highs, n), minus), 0}, {map(lowest(lows, n), closes, minus), 0}});
    }
    expectLines("X:C+HHV(REF(C,260),9);", {{map(closes, highest(ref(closes, 260), 9, 260), plus), 260}});
}

// More deferred series than the graph keeps arrays for: it computes and lets go on the way.
TEST_F(FusedTest, LongExpressionsComputeOnTheWay) {
    std::string source = "X:C";
    Series expected = closes;
    for (int i = 0; i < 90; ++i) {
        source += "+1";
        expected = map(expected, [](double v) { return v + 1; });
    }
    expectLines(source + ";", {{expected, 0}});
}

}  // namespace
