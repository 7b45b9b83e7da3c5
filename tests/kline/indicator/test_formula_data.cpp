// The series data of one indicator: runs over the chart's shared bars, output names, values and
// colours, the value range of the visible bars, the engine's questions (security facts, SYSPARAM,
// bars of other series), unknown formulas, and what a rerun changed; after pushes, the range and
// the change told are those of a fresh reading of the visible bars.
#include <cfloat>
#include <functional>
#include <cstring>
#include <random>

#include "look/skin/colour_ids.h"
#include "formula/gbk_text.h"
#include "indicator/indicator_fixture.h"
#include "support/fresh_comparison.h"

namespace {

using namespace kline_test;

using FormulaDataTest = IndicatorTest;

std::vector<std::string> outputNames(const CFormula_Data& data) {
    std::vector<std::string> names;
    for (const auto& named : data.getOutputNames())
        names.push_back(named.name);
    return names;
}

TEST_F(FormulaDataTest, MovingAveragesAreNamedAfterTheirPeriods) {
    Indicator chart(bars("SH600000", 1, 100), 80);
    chart.data.setFormulaByName("MA", &systemStore());
    chart.data.run();
    EXPECT_EQ(outputNames(chart.data), (std::vector<std::string>{"MA5", "MA10", "MA20", "MA60"}));

    const auto ma = compiled(0, "MA", "MA1:MA(CLOSE,M1);MA2:MA(CLOSE,M2);", {{"M1", 5}, {"M2", 10}});
    chart.show(ma);
    EXPECT_DOUBLE_EQ(chart.data.getOutputValue(0, 99, "FormulaData"), 98.5) << "bars 96-100 close at t + 0.5";
    ma->params()[0].currentValue = 3;
    ma->noteParamsChanged();
    chart.data.run();
    EXPECT_EQ(outputNames(chart.data).front(), "MA3");
    EXPECT_DOUBLE_EQ(chart.data.getOutputValue(0, 99, "FormulaData"), 99.5) << "the new period is run";
}

TEST_F(FormulaDataTest, TheRangeCoversTheVisibleOutputs) {
    struct Case {
        const char* what;
        const char* source;
        double max;
        double min;
    };
    // Bars at times 1..100: close t + 0.5, volume 100 t; 50 visible (bars 50..99).
    const std::vector<Case> cases = {
        {"volume sticks start at 0", "VV:VOL,VOLSTICK;", 10000, 0},
        {"a plain line keeps its own minimum", "VV:VOL;", 10000, 5100},
        {"each line counts over its own valid bars", "A:REF(CLOSE,60);B:CLOSE;", 100.5, 1.5},
        {"all missing gives the empty range", "A:DRAWNULL;", -DBL_MAX, static_cast<double>(FLT_MAX)},
    };
    for (const auto& c : cases) {
        Indicator chart(bars("SH600000", 1, 100), 50);
        chart.show(compiled(0, "T", c.source));
        double max = 0, min = 0;
        chart.data.getRange(max, min);
        EXPECT_EQ(max, c.max) << c.what;
        EXPECT_EQ(min, c.min) << c.what;
    }
}

TEST_F(FormulaDataTest, ALateFirstValidBarDoesNotShortenTheNextOutput) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(compiled(0, "T", "A:REF(CLOSE,5);B:CLOSE;"));
    double max = 0, min = 0;
    chart.data.getRange(max, min);
    EXPECT_EQ(min, 1.5) << "B's bars 0-4, before A's first valid bar, count";
    EXPECT_EQ(max, 20.5);
}

TEST_F(FormulaDataTest, SignalFormulasTakeTheBarsRange) {
    for (const int type : {formula::kTraderType, formula::kSelectorType}) {
        Indicator chart(bars("SH600000", 1, 30), 30);
        chart.show(compiled(type, "S", type == formula::kTraderType ? "ENTERLONG:BARPOS=5;" : "XG:C>O;"));
        double max = 0, min = 0, barsMax = 0, barsMin = 0;
        chart.data.getRange(max, min);
        chart.loaded.model.getRange(barsMax, barsMin);
        EXPECT_EQ(max, barsMax) << type;
        EXPECT_EQ(min, barsMin) << type;
    }
}

// One data model taking formula after formula, by name from the store and as formulas of the
// same names, over a security of two price decimals and one of three (a B share, a fund): whole
// numbers have none, values in 万 and 亿 two, and every other indicator the security's.
TEST_F(FormulaDataTest, DecimalsAndVolumeFormFollowTheFormulaNameAndTheSecurity) {
    constexpr int security = -1;
    struct Case {
        std::string name;
        int stored;    // the decimals of the store's formula
        int compiled;  // of "A:C;" under that name
        bool volume;
    };
    const Case cases[] = {{"VOL", 0, 0, true},
                          {"AMOUNT", 0, 0, false},
                          {"RSI", 0, 0, false},
                          {"MACD", security, security, false},
                          {"OBV", 2, security, true},
                          {"MA", security, security, false}};
    for (const int priceDecimals : {2, 3}) {
        SCOPED_TRACE(priceDecimals);
        Indicator chart(bars("SH600000", 1, 10), 10, priceDecimals);
        const auto expected = [&](int decimals) { return decimals == security ? priceDecimals : decimals; };
        for (const Case& c : cases) {
            chart.data.setFormulaByName(c.name, &systemStore());
            EXPECT_EQ(chart.data.getDecimals(), expected(c.stored)) << c.name;
            EXPECT_EQ(chart.data.showsVolume(), c.volume) << c.name;
        }
        for (const Case& c : cases) {
            chart.data.setFormula(compiled(0, c.name, "A:C;"));
            EXPECT_EQ(chart.data.getDecimals(), expected(c.compiled)) << c.name << " compiled";
            EXPECT_EQ(chart.data.showsVolume(), c.volume) << c.name << " compiled";
        }
    }
}

TEST_F(FormulaDataTest, SystemParametersDescribeTheVisibleWindow) {
    Indicator chart(bars("SH600000", 1, 200), 100);
    chart.loaded.scrollLeft(30);
    const int begin = chart.loaded.model.getBeginIndex(), end = chart.loaded.model.getEndIndex();
    ASSERT_LT(end, 199);
    chart.show(compiled(0, "P", "P1:SYSPARAM(1);P2:SYSPARAM(2);P3:SYSPARAM(3);P4:SYSPARAM(4);P5:SYSPARAM(5);"
                                "P6:SYSPARAM(6);"));
    const double expected[] = {static_cast<double>(begin), static_cast<double>(end),
                               chart.loaded.model.getValue(end, "ZuiGaoJia"),
                               chart.loaded.model.getValue(begin, "ZuiDiJia"), 0, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(chart.data.getOutputValue(k, 199, "FormulaData"), expected[k]) << "SYSPARAM(" << k + 1 << ")";
}

TEST_F(FormulaDataTest, TheSecurityFactsCarryTheIndexOfItsMarket) {
    for (const auto& [code, index] : std::vector<std::pair<std::string, std::string>>{
             {"SH600000", "SH000001"}, {"SZ000001", "SZ399001"}}) {
        auto service = std::make_shared<FakeKLineService>();
        service->codeTable = {code};
        CK_Data model(nullptr, service);
        model.setCode(code);
        model.subscribe(10);
        service->answer(service->last("subscribe").id, bars(code, 1, 10));
        deliverPostedMessages();
        CK_HistoryDataMgr history(service);
        CFormula_Data data(&model, &history);
        data.setFormula(compiled(0, "T", "A:C;"));
        data.run();
        formula::FormulaSecurityInfo info;
        data.getSecurityInfo(code, info);
        EXPECT_EQ(std::string(info.code), code);
        EXPECT_EQ(std::string(info.indexCode), index) << code;
        formula::FormulaSecurityInfo other;
        data.getSecurityInfo("SH600001", other);
        EXPECT_EQ(other.code[0], '\0') << "another code's facts are not filled in";
    }
}

TEST_F(FormulaDataTest, TheSecurityFactsFollowTheChartToAnotherSecurity) {
    auto service = std::make_shared<FakeKLineService>();
    service->codeTable = {"SH600000", "SZ000001"};
    CK_Data model(nullptr, service);
    CK_HistoryDataMgr history(service);
    CFormula_Data data(&model, &history);
    data.setFormula(compiled(0, "T", "A:C;"));
    for (const auto& [code, index] : std::vector<std::pair<std::string, std::string>>{
             {"SH600000", "SH000001"}, {"SZ000001", "SZ399001"}}) {
        model.setCode(code);
        model.subscribe(10);
        service->answer(service->last("subscribe").id, bars(code, 1, 10));
        deliverPostedMessages();
        data.run();
        formula::FormulaSecurityInfo info;
        data.getSecurityInfo(code, info);
        EXPECT_EQ(std::string(info.code), code);
        EXPECT_EQ(std::string(info.indexCode), index) << code;
    }
}

TEST_F(FormulaDataTest, OtherSeriesComeFromTheCacheAdjustedAsTheChart) {
    Indicator chart(bars("SH600000", 1, 10), 10);
    ASSERT_EQ(chart.loaded.model.getRight(), 1);
    BarSequence out;
    EXPECT_EQ(chart.data.getKData("SH600000", kline::kDayPeriod, 0, out), 10) << "the chart's own bars";
    EXPECT_TRUE(chart.loaded.service->requestsOf("subscribe").size() == 1);

    EXPECT_EQ(chart.data.getKData("SH600000", 7, 0, out), 0);
    EXPECT_EQ(chart.loaded.service->last("subscribe").right, 1) << "weekly bars of the chart's security are adjusted as its own";
    EXPECT_EQ(chart.data.getKData("SH000001", kline::kDayPeriod, 0, out), 0);
    EXPECT_EQ(chart.loaded.service->last("subscribe").right, 0) << "another security comes as the engine asks";

    EXPECT_EQ(chart.data.getBarSet("SH600000", kline::kDayPeriod, 0), chart.loaded.model.getBarSet())
        << "the run reads the chart's shared bars";
    EXPECT_EQ(chart.data.getBarSet("SH000001", kline::kDayPeriod, 0), nullptr);
}

TEST_F(FormulaDataTest, AnUnknownFormulaLeavesNoOutputs) {
    Indicator chart(bars("SH600000", 1, 30), 30);
    chart.show(compiled(0, "T", "A:C;"));
    ASSERT_FALSE(chart.data.getResults().empty());
    ASSERT_EQ(outputNames(chart.data), std::vector<std::string>{"A"});
    EXPECT_FALSE(chart.data.setFormulaByName("NOSUCH", &systemStore()));
    EXPECT_EQ(chart.data.getFormula(), nullptr);
    EXPECT_EQ(chart.data.getFormulaName(), "NOSUCH");
    EXPECT_TRUE(chart.data.getResults().empty());
    EXPECT_TRUE(outputNames(chart.data).empty()) << "no name of the formula before";
    chart.data.run();
    chart.data.refreshRange();
    EXPECT_TRUE(outputNames(chart.data).empty());
    EXPECT_EQ(chart.data.getOutputValue(0, 29, "Color"), -DBL_MAX);
}

// A formula whose line is a reference to a formula that itself references another: the
// chart draws the line at the bottom of the chain, carried up, and names it in the legend.
TEST_F(FormulaDataTest, AReferenceToAFormulaThatReferencesAnotherIsDrawn) {
    formula::CFormulaMgr& store = *formula::CFormulaMgr::getInstance();
    const std::vector<std::string> names{"UBA", "UBB"};
    store.addFormula(compiled(0, "UBA", "M1:MA(CLOSE,5);"));
    store.addFormula(compiled(0, "UBB", "X:\"UBA.M1\";"));
    const auto top = compiled(0, "UBC", "R1:\"UBB.X\";");
    Indicator chart(bars("SH600000", 1, 30), 30);
    chart.show(top);
    for (const std::string& name : names) store.deleteFormula(name);
    EXPECT_EQ(outputNames(chart.data), std::vector<std::string>{"R1"});
    EXPECT_DOUBLE_EQ(chart.data.getOutputValue(0, 29, "FormulaData"), 28.5) << "bars 26-30 close at t + 0.5";
}

TEST_F(FormulaDataTest, AStoredFormulaStaysAliveWhileShown) {
    formula::CFormulaMgr store({}, std::nullopt);
    store.addFormula(compiled(0, "MINE", "A:C;"));
    Indicator chart(bars("SH600000", 1, 30), 30);
    ASSERT_TRUE(chart.data.setFormulaByName(formula::utf8ToGbk("MINE"), &store));
    store.deleteFormula("MINE");
    chart.data.run();
    EXPECT_EQ(chart.data.getOutputValue(0, 29, "FormulaData"), 30.5);
}

TEST_F(FormulaDataTest, ColoursComeFromTheFormulaOrTheSkin) {
    Indicator chart(bars("SH600000", 1, 10), 10);
    chart.show(compiled(0, "T", "A:C,COLORRED;B:C;C1:C;"));
    EXPECT_EQ(static_cast<juce::uint32>(chart.data.getOutputValue(0, 9, "Color")), 0xFFFF0000u);
    for (int k : {1, 2})
        EXPECT_EQ(static_cast<juce::uint32>(chart.data.getOutputValue(k, 9, "Color")),
                  juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::formulaLine1 + k).getARGB());
    EXPECT_EQ(chart.data.getOutputValue(3, 9, "Color"), -DBL_MAX) << "no output 3";
    EXPECT_EQ(chart.data.getOutputValue(0, 9, "ShiJian"), 10);
}

TEST_F(FormulaDataTest, ARerunTellsWhatAPushChanged) {
    using Change = CFormula_Data::RunChange;
    struct Case {
        const char* what;
        const char* source;
        std::int64_t time;  // of the pushed bar: 30 replaces the newest, 31 adds one
        double close;
        Change change;
    };
    // Bars at times 1..30, all shown, closing at t + 0.5.
    const std::vector<Case> cases = {
        {"a new price for the newest bar", "A:MA(C,5);B:C;", 30, 42, Change::newestBarOnly},
        {"a new bar", "A:MA(C,5);B:C;", 31, 41, Change::newBarAppended},
        {"a new bar that sets bars before the newest one", "A:BACKSET(C>40,3);", 31, 41, Change::everything},
        {"a new price that sets bars before the newest one", "A:BACKSET(C>40,3);", 30, 42, Change::everything},
    };
    for (const auto& c : cases) {
        Indicator chart(bars("SH600000", 1, 30), 30);
        chart.show(compiled(0, "T", c.source));
        EXPECT_EQ(chart.data.getRunChange(), Change::everything) << c.what << ": the first run";
        const auto runs = chart.data.getRunNumber();
        chart.push(bar("SH600000", c.time, 40, c.close));
        EXPECT_EQ(chart.data.getRunChange(), c.change) << c.what;
        EXPECT_EQ(chart.data.getRunNumber(), runs + 1) << c.what;
    }
}

// A formula a preview set aside comes back with the lines its run gave and without a run when
// nothing it reads changed meanwhile; after a push, or its parameters changed where it is stored,
// one run gives it the lines of a fresh run. A push's run, then and after, computes only the bars
// pushes changed: the formula's runner came back with it. Another formula asked for, or one put in
// place since the preview, takes nothing back and leaves the preview on show.
TEST_F(FormulaDataTest, AFormulaAPreviewSetAsideComesBackWithItsLines) {
    struct Case {
        const char* what;
        // What comes while the preview shows (done again to the fresh run the lines are compared with).
        std::function<void(Indicator&, formula::CFormula& stored)> during;
        bool otherAsked;
        bool takenBack;
        std::uint64_t runs;
        bool pushed;
    };
    // Bars at times 1..40, all shown.
    const std::vector<Case> cases = {
        {"nothing changed", [](Indicator&, formula::CFormula&) {}, false, true, 0, false},
        {"a new price for the newest bar", [](Indicator& chart, formula::CFormula&) { chart.push(bar("SH600000", 40, 40, 52)); },
         false, true, 1, true},
        {"a new bar", [](Indicator& chart, formula::CFormula&) { chart.push(bar("SH600000", 41, 41, 30)); }, false, true, 1,
         true},
        {"its parameter changed",
         [](Indicator&, formula::CFormula& stored) {
             if (stored.params()[0].currentValue == 8)
                 return;  // the fresh run's turn: changed once
             stored.params()[0].currentValue = 8;
             stored.noteParamsChanged();
         },
         false, true, 1, false},
        {"another formula asked for", [](Indicator&, formula::CFormula&) {}, true, false, 0, false},
        {"a formula put in place since",
         [](Indicator& chart, formula::CFormula&) {
             chart.data.setFormula(compiled(0, "MINE", "A:C;"));
             chart.data.run();
         },
         false, false, 0, false},
    };
    // As the store keeps its formulas and the chart its previews: not under the editor's mark,
    // under which every run reads the formula anew.
    const auto kept = [](formula::FormulaPtr f) {
        f->clearModified();
        return f;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stored = kept(compiled(0, "MINE", "A:MA(C,N);B:C;", {{"N", 5}}));
        Indicator chart(bars("SH600000", 1, 40), 40);
        chart.show(stored);
        const auto shownBefore = lineValues(chart.data);
        const auto outputsBefore = chart.data.getOutputsRunNumber();
        chart.data.preview(kept(compiled(0, "MINE", "A:MA(C,N);B:C;", {{"N", 13}})));
        chart.data.run();
        c.during(chart, *stored);
        const auto onShow = lineValues(chart.data);
        const auto runs = chart.data.getRunNumber();

        const bool back = chart.data.takeBack(c.otherAsked ? compiled(0, "MINE", "A:C;") : stored);
        EXPECT_EQ(back, c.takenBack);
        EXPECT_EQ(chart.data.getRunNumber() - runs, c.runs);
        if (c.pushed) {
            EXPECT_TRUE(chart.data.lastRunResumed());
        }
        if (!back) {
            EXPECT_NE(chart.data.getFormula(), stored);
            EXPECT_EQ(lineValues(chart.data), onShow) << "the preview stays on show";
            EXPECT_FALSE(chart.data.takeBack(stored)) << "nothing is aside any more";
            continue;
        }
        EXPECT_EQ(chart.data.getFormula(), stored);
        Indicator fresh(bars("SH600000", 1, 40), 40);
        fresh.show(stored);
        c.during(fresh, *stored);
        fresh.data.run();
        EXPECT_EQ(lineValues(chart.data), lineValues(fresh.data));
        if (c.runs == 0) {
            EXPECT_EQ(lineValues(chart.data), shownBefore);
        }
        double max = 0, min = 0, freshMax = 1, freshMin = 1;
        chart.data.getRange(max, min);
        fresh.data.getRange(freshMax, freshMin);
        EXPECT_EQ(max, freshMax);
        EXPECT_EQ(min, freshMin);
        // The painters and legends take the lines anew.
        EXPECT_TRUE(chart.data.isResultsChanged());
        EXPECT_EQ(chart.data.getRunChange(), CFormula_Data::RunChange::everything);
        EXPECT_NE(chart.data.getOutputsRunNumber(), outputsBefore);
        chart.push(bar("SH600000", 50, 50, 49));
        fresh.push(bar("SH600000", 50, 50, 49));
        EXPECT_TRUE(chart.data.lastRunResumed()) << "the next push";
        EXPECT_EQ(lineValues(chart.data), lineValues(fresh.data)) << "the next push";
    }
}

// The chart's bars take live pushes: its whole run makes ready the lines the pushes write, so
// that even the first pushes after it write lines in place instead of copying the history. The
// run's line comes back at the second push, its array where it was.
TEST_F(FormulaDataTest, TheSecondPushWritesTheLineOfTheWholeRunInPlace) {
    Indicator chart(bars("SH600000", 1, 30), 30);
    chart.data.setFormulaByName("MACD", &systemStore());
    chart.data.run();
    const auto line = [&] { return chart.data.getResults().at(0).line; };
    // Watched, not held: a line held here would not be written again.
    const std::weak_ptr<formula::FormulaLine> whole = line();
    const double* array = line()->data->values().data();
    chart.push(bar("SH600000", 31, 40, 41));
    EXPECT_NE(line(), whole.lock());
    chart.push(bar("SH600000", 32, 41, 42));
    ASSERT_EQ(line(), whole.lock());
    EXPECT_EQ(line()->data->values().data(), array);
    EXPECT_EQ(line()->data->count(), 32);
}

// Random pushes as the chart takes them (a new price for the newest bar, a new bar with it or
// alone, now and then past the range on show), the window sliding along: after each run the range
// is, bit for bit, a fresh reading of the visible outputs, and the change told is what comparing
// every visible bar of the outputs before and after tells.
TEST_F(FormulaDataTest, PushedRunsKeepAFreshRangeAndTellWhatChanged) {
    using Change = CFormula_Data::RunChange;
    struct Case {
        const char* what;
        const char* source;
    };
    const std::vector<Case> cases = {
        {"lines computed for the changed bars", "MA3:MA(C,3);B:C;VV:VOL/100,VOLSTICK;HH:HHV(H,5);LL:LLV(L,5)-1;"},
        {"a line run whole", "A:IF(C>O,H,L);"},
    };
    const auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const auto& c : cases) {
        std::mt19937 random(49);
        Indicator chart(wanderingBars(random, 80), 40);
        chart.show(compiled(0, "T", c.source));
        int newestOnly = 0, appended = 0;
        for (int push = 0; push < 150; ++push) {
            std::vector<formula::CDataArray> before;
            for (const auto& result : chart.data.getResults())
                before.push_back(*result.line->data);
            _KLINEDATA bar = chart.loaded.model.getBars().back();
            const double move = std::bernoulli_distribution(0.15)(random) ? 2.0 : 0.1;
            const auto repriced = [&](_KLINEDATA b) {
                b.ShouPanJia = std::max(1.0, b.ShouPanJia + std::uniform_real_distribution<double>(-move, move)(random));
                b.ZuiGaoJia = std::max({b.ZuiGaoJia, b.ShouPanJia, b.KaiPanJia});
                b.ZuiDiJia = std::min(b.ZuiDiJia, b.ShouPanJia);
                b.ChengJiaoLiang += 10;
                return b;
            };
            const int kind = static_cast<int>(random() % 5);
            if (kind < 3) {
                chart.push(repriced(bar));
            } else {
                _KLINEDATA next = bar;
                next.ShiJian += 1;
                next.KaiPanJia = next.ZuiGaoJia = next.ZuiDiJia = bar.ShouPanJia;
                chart.loaded.push(kind == 3 ? BarRun{repriced(next)} : BarRun{repriced(bar), repriced(next)});
                chart.data.run();
            }

            const formula::CResults& after = chart.data.getResults();
            ASSERT_EQ(after.size(), before.size()) << c.what << ", push " << push;
            const int from = chart.data.getBeginIndex();
            const auto sameUpToNewest = [&](int added) {
                for (std::size_t k = 0; k < before.size(); ++k) {
                    const formula::CDataArray& a = before[k];
                    const formula::CDataArray& b = *after.at(k).line->data;
                    if (b.count() != a.count() + added || b.firstValid() != a.firstValid())
                        return false;
                    for (int i = std::max(from, a.firstValid()); i < a.count() - 1; ++i)
                        if (!sameBits(a.valueAt(i), b.valueAt(i)))
                            return false;
                }
                return true;
            };
            const Change want = sameUpToNewest(0) ? Change::newestBarOnly
                                : sameUpToNewest(1) ? Change::newBarAppended : Change::everything;
            ASSERT_EQ(chart.data.getRunChange(), want) << c.what << ", push " << push;
            newestOnly += want == Change::newestBarOnly ? 1 : 0;
            appended += want == Change::newBarAppended ? 1 : 0;

            double max = 0, min = 0, freshMax = 0, freshMin = 0;
            chart.data.getRange(max, min);
            chart.data.outputRange(from, chart.data.getEndIndex(), freshMax, freshMin);
            ASSERT_TRUE(sameBits(max, freshMax) && sameBits(min, freshMin))
                << c.what << ", push " << push << ": " << min << " to " << max << " against " << freshMin << " to " << freshMax;
        }
        EXPECT_GT(newestOnly, 0) << c.what;
        EXPECT_GT(appended, 0) << c.what;
    }
}

}  // namespace
