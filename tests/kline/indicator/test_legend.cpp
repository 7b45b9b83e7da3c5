// The legend strip of a sub-pane: names with parameters, values at the crosshair bar in their
// lines' colours, volume units.
#include <cfloat>

#include "formula/errors.h"
#include "formula/formula_store.h"
#include "indicator/indicator_fixture.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/legend.h"
#include "kline/indicator/legend_value.h"
#include "look/text/utf8.h"
#include "support/forty_lines.h"
#include "support/legend_colours.h"

namespace {

using namespace kline_test;

using LegendTest = IndicatorTest;

std::vector<juce::String> shownValues(const CLegend& legend) {
    std::vector<juce::String> texts;
    for (int i = 0; i < legend.getValueLabelCount(); ++i)
        if (legend.getValueLabel(i).isVisible())
            texts.push_back(legend.getValueLabel(i).getText());
    return texts;
}

TEST_F(LegendTest, IndicatorsShowTheirParameters) {
    struct Case {
        const char* name;
        const char* expected;
    };
    for (const Case c : {Case{"KDJ", "KDJ(9,3,3)"}, Case{"BOLL", "BOLL(20,2)"}, Case{"MACD", "MACD(12,26,9)"}}) {
        Indicator chart(bars("SH600000", 1, 50), 50);
        chart.data.setFormulaByName(c.name, &systemStore());
        chart.data.run();
        CLegend legend;
        legend.setFormula(&chart.data);
        EXPECT_EQ(legend.getIndicatorLabel().getText(), c.expected);
        EXPECT_TRUE(legend.getIndicatorLabel().isVisible());
    }
    Indicator bare(bars("SH600000", 1, 50), 50);
    bare.show(compiled(0, "PLAIN", "A:C;"));
    CLegend legend;
    legend.setFormula(&bare.data);
    EXPECT_EQ(legend.getIndicatorLabel().getText(), "PLAIN");
}

// Runs over and over keep one name; the name follows a parameter changed in place, another
// formula and another formula of the same name.
TEST_F(LegendTest, TheNameFollowsTheFormulaAndItsParameters) {
    Indicator chart(bars("SH600000", 1, 50), 50);
    CLegend legend;
    const auto shownAfterRun = [&] {
        chart.data.run();
        legend.setFormulaAndRefresh(&chart.data);
        return legend.getIndicatorLabel().getText();
    };
    const auto average = compiled(0, "AVG", "A:MA(C,N);", {{"N", 5}});
    chart.show(average);
    EXPECT_EQ(shownAfterRun(), "AVG(5)");
    EXPECT_EQ(shownAfterRun(), "AVG(5)");
    average->params()[0].currentValue = 8;
    EXPECT_EQ(shownAfterRun(), "AVG(8)");
    chart.show(compiled(0, "TWO", "A:MA(C,N);B:C;", {{"N", 8}, {"M", 3}}));
    EXPECT_EQ(shownAfterRun(), "TWO(8,3)");
    chart.show(compiled(0, "AVG", "A:MA(C,N);", {{"N", 8}, {"M", 3}}));
    EXPECT_EQ(shownAfterRun(), "AVG(8,3)");
    chart.show(compiled(0, "AVG", "A:MA(C,5);"));
    EXPECT_EQ(shownAfterRun(), "AVG");
}

TEST_F(LegendTest, ValuesShowAtTheCrosshairBarWithTheirDecimals) {
    Indicator chart(bars("SH600000", 1, 20), 10);
    chart.show(compiled(0, "T", "DIF:0.1234;DEA:-0.05;MACD:IF(BARPOS<20,BARPOS,DRAWNULL);"));
    CLegend legend;
    legend.setBounds(0, 0, 600, 20);
    legend.setFormulaAndRefresh(&chart.data);
    EXPECT_EQ(shownValues(legend), (std::vector<juce::String>{"DIF:0.12", "DEA:-0.05", "MACD:--"}));

    // Crosshair on the third visible bar: bar begin + 2 (the 13th bar).
    chart.loaded.model.setCrosshairOffset(2);
    legend.refreshValues();
    EXPECT_EQ(legend.getValueLabel(2).getText(), "MACD:13.00");
    EXPECT_GT(legend.getValueLabel(1).getX(), legend.getValueLabel(0).getRight() - 1) << "laid out left to right";
}

// A user's indicator that never ends (WHILE 1 DO ...) once took the message thread for good: the
// run is stopped at the engine's time budget (here its default, a few seconds once), the pane
// shows no line and the legend says why; the same formula is not run again.
TEST_F(LegendTest, AFormulaStoppedForTakingTooLongSaysSoInItsPlace) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(compiled(0, "ENDLESS", "VARIABLE: I:=0; WHILE 1 DO I:=I+1; X:I;"));
    ASSERT_TRUE(chart.data.runTimedOut());
    EXPECT_TRUE(chart.data.getResults().empty());
    CLegend legend;
    legend.setBounds(0, 0, 600, 20);
    legend.setFormulaAndRefresh(&chart.data);
    EXPECT_EQ(legend.getIndicatorLabel().getText(), "ENDLESS");
    EXPECT_EQ(shownValues(legend), (std::vector<juce::String>{utf8("公式运行超时")}));

    // Run again with nothing changed: still stopped, and the place still says so.
    chart.data.run();
    EXPECT_TRUE(chart.data.runTimedOut());
    legend.refreshValues();
    EXPECT_EQ(shownValues(legend), (std::vector<juce::String>{utf8("公式运行超时")}));

    // A formula that ends shows its values again.
    chart.show(compiled(0, "PLAIN", "A:C;"));
    EXPECT_FALSE(chart.data.runTimedOut());
    legend.setFormulaAndRefresh(&chart.data);
    ASSERT_EQ(shownValues(legend).size(), 1u);
    EXPECT_TRUE(shownValues(legend)[0].startsWith("A:"));
}

// QB references QC, which the user then deletes: QB's pane keeps QB's name and says that QC, the
// formula it references, is gone; after a preview the words come back with QB.
TEST_F(LegendTest, AnIndicatorWhoseReferencedFormulaWasDeletedNamesTheOneMissing) {
    formula::CFormulaMgr& store = *formula::CFormulaMgr::getInstance();
    store.addFormula(compiled(0, "QC", "Y:CLOSE;"));
    const auto qb = compiled(0, "QB", "X:\"QC.Y\"+1;Z:CLOSE;");
    store.deleteFormula("QC");
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(qb);
    ASSERT_EQ(chart.data.getRunError(), formula::kErrFormulaDeleted);
    CLegend legend;
    legend.setBounds(0, 0, 600, 20);
    legend.setFormulaAndRefresh(&chart.data);
    EXPECT_EQ(legend.getIndicatorLabel().getText(), "QB");
    const std::vector<juce::String> said{utf8("引用的QC已从系统中删除")};
    EXPECT_EQ(shownValues(legend), said);

    chart.data.preview(compiled(0, "PLAIN", "A:C;"));
    chart.data.run();
    ASSERT_TRUE(chart.data.takeBack(qb));
    legend.setFormulaAndRefresh(&chart.data);
    EXPECT_EQ(shownValues(legend), said) << "back after a preview";
}

// Volumes come in shares; VOL and OBV show them in lots as the quote lists do, other
// indicators that read volumes or amounts show their values with 万 and 亿.
TEST_F(LegendTest, VolumeIndicatorsShowLotsOthersTheirUnits) {
    struct Case {
        const char* name;
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"VOL", "VOLUME:VOL*0+3710000;", "VOLUME:3.71万"},  // the detail panel's 总手 3.71万
        {"VOL", "VOLUME:VOL*0+10900000000;", "VOLUME:1.09亿"},  // an index's day
        {"VOL", "VOLUME:VOL*0+123456;", "VOLUME:1234"},
        {"OBV", "OBV:VOL*0-2500000;", "OBV:-2.50万"},
        {"AMOUNT", "AMO:AMOUNT*0+123456;", "AMO:12万"},
    };
    for (const auto& c : cases) {
        Indicator chart(bars("SH600000", 1, 20), 20);
        chart.show(compiled(0, c.name, c.source));
        ASSERT_TRUE(chart.data.showsLargeValues()) << c.name;
        CLegend legend;
        legend.setFormulaAndRefresh(&chart.data);
        EXPECT_EQ(shownValues(legend), (std::vector<juce::String>{utf8(c.expected)})) << c.name;
    }
}

// A value in fixed form reads as printf's "%.*f" writes it (decimals kept within 0..6, as every
// shown number's), ties and signs included, but for a value that reads as zero, which has no sign;
// "--" when no view can show it; a new value that reads the same leaves the text as it is.
TEST_F(LegendTest, FixedValuesReadAsPrintfWritesThemEvenWhenUnchanged) {
    struct Case {
        const char* name;
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"MA5", 2.675, 2, "MA5:2.67"},   {"MA5", 0.125, 2, "MA5:0.12"},   {"MA5", 0.375, 2, "MA5:0.38"},
        {"DIF", -0.0, 2, "DIF:0.00"},    {"DIF", -2.5, 0, "DIF:-2"},      {"K", 1e14, 0, "K:100000000000000"},
        {"DEA", -0.004, 2, "DEA:0.00"},  {"MACD", -0.0004, 3, "MACD:0.000"}, {"MACD", -0.006, 2, "MACD:-0.01"},
        {"K", 1.0 / 3, 12, "K:0.333333"}, {"K", 7.0, -1, "K:7"},        {"", 12.5, 1, "12.5"},
        // Values of damaged bars: not finite, or larger than any price.
        {"MA5", std::nan(""), 2, "MA5:--"}, {"MA5", HUGE_VAL, 2, "MA5:--"}, {"MA5", -36028797018989432.0, 2, "MA5:--"},
        {"K", 1e22, 0, "K:--"},
    };
    for (const auto& c : cases) {
        LegendValue label(juce::Font(15.0f), {});
        label.showValue(utf8(c.name), c.value, c.decimals, kline::ValueForm::fixed);
        EXPECT_EQ(label.getText(), c.expected) << c.value;
        EXPECT_EQ(kline::outputValueText(utf8(c.name), c.value, c.decimals, kline::ValueForm::fixed), c.expected);
    }
    LegendValue label(juce::Font(15.0f), {});
    EXPECT_TRUE(label.showValue("MA5", 10.001, 2, kline::ValueForm::fixed));
    EXPECT_FALSE(label.showValue("MA5", 10.004, 2, kline::ValueForm::fixed));
    EXPECT_EQ(label.getText(), "MA5:10.00");
    label.showValue("MA5", 10.006, 2, kline::ValueForm::fixed);
    EXPECT_EQ(label.getText(), "MA5:10.01");
    label.showValue("DIF", 0.0, 2, kline::ValueForm::fixed);
    EXPECT_FALSE(label.showValue("DIF", -0.0, 2, kline::ValueForm::fixed)) << "-0 reads as the 0 shown";
    EXPECT_EQ(label.getText(), "DIF:0.00");
}

// An indicator whose lines sit a hair below zero (a flat close's MACD) reads zero without a sign
// at the crosshair bar as at the newest.
TEST_F(LegendTest, ValuesReadingAsZeroHaveNoSign) {
    Indicator chart(bars("SH600000", 1, 20), 10);
    chart.show(compiled(0, "T", "DIF:-0.0001;DEA:-0.004;MACD:(DIF-DEA)*2-0.01;"));
    CLegend legend;
    legend.setBounds(0, 0, 600, 20);
    legend.setFormulaAndRefresh(&chart.data);
    const std::vector<juce::String> zeros{"DIF:0.00", "DEA:0.00", "MACD:0.00"};
    EXPECT_EQ(shownValues(legend), zeros);
    chart.loaded.model.setCrosshairOffset(2);
    legend.refreshValues();
    EXPECT_EQ(shownValues(legend), zeros);
}

TEST_F(LegendTest, SignalFormulasShowTheirNameAlone) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(compiled(formula::kTraderType, "SYS", "ENTERLONG:BARPOS=3;"));
    CLegend legend;
    legend.setFormulaAndRefresh(&chart.data);
    EXPECT_TRUE(legend.getTradingLabel().isVisible());
    EXPECT_EQ(legend.getTradingLabel().getText(), "SYS");
    EXPECT_EQ(legend.getTradingLabel().findColour(juce::Label::textColourId), juce::Colours::yellow);
    EXPECT_FALSE(legend.getIndicatorLabel().isVisible());
    EXPECT_TRUE(shownValues(legend).empty());
}

TEST_F(LegendTest, FewerOutputsHideTheLabelsLeftOver) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(compiled(0, "T", "A:1;B:2;C1:3;"));
    CLegend legend;
    legend.setFormulaAndRefresh(&chart.data);
    ASSERT_EQ(shownValues(legend).size(), 3u);
    chart.show(compiled(0, "T", "A:1;B:2;"));
    legend.setFormulaAndRefresh(&chart.data);
    EXPECT_EQ(shownValues(legend), (std::vector<juce::String>{"A:1.00", "B:2.00"}));
    chart.show(compiled(0, "T", "A:4;B:5;C1:6;"));
    legend.setFormulaAndRefresh(&chart.data);
    EXPECT_EQ(shownValues(legend), (std::vector<juce::String>{"A:4.00", "B:5.00", "C1:6.00"}));
}

TEST_F(LegendTest, EachNameShowsItsOwnLinesValueAndColourAmidLibraryCalls) {
    expectEachNameWithItsOwnLine<CLegend>();
}

TEST_F(LegendTest, ValueColoursFollowTheSkinAndTheRunsOutputs) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(compiled(0, "T", "A:C;B:O,COLORRED;"));
    CLegend legend;
    legend.setFormulaAndRefresh(&chart.data);
    expectValueColoursOfTheOutputs(legend, chart, *skin);
}

// Two indicators, each run once: the legend moved from one to the other shows the second's colours.
TEST_F(LegendTest, ValueColoursAreThoseOfTheDataShownLast) {
    Indicator red(bars("SH600000", 1, 20), 20);
    red.show(compiled(0, "T", "A:C,COLORRED;"));
    Indicator blue(bars("SH600000", 1, 20), 20);
    blue.show(compiled(0, "T", "A:C,COLORBLUE;"));
    CLegend legend;
    legend.setFormulaAndRefresh(&red.data);
    legend.setFormulaAndRefresh(&blue.data);
    const double argb = blue.data.getOutputValue(0, 0, kline::outputColourField());
    EXPECT_EQ(legend.getValueLabel(0).getTextColour(), juce::Colour(static_cast<juce::uint32>(argb)));
}

// A strip narrower than its items: an item that does not fit beside the one before goes to the
// start of a row below, whole, as far as the strip's room goes down; an item wider than the whole
// strip, and every item after the last row the room holds, is left out rather than cut.
TEST_F(LegendTest, ItemsThatDoNotFitGoOnToRowsBelowAsFarAsTheRoomGoes) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(compiled(0, "LONGER", "FIRST:1;SECOND:22.5;THIRD:333;"));
    CLegend legend;
    legend.setFormulaAndRefresh(&chart.data);
    const auto items = legendItems(legend);
    ASSERT_EQ(items.size(), 4u);

    legend.setBounds(0, 0, 1000, 20);
    std::vector<int> w;
    for (const auto* item : items)
        w.push_back(item->getWidth());
    ASSERT_EQ(items[3]->getRight(), w[0] + w[1] + w[2] + w[3]) << "side by side in one row";
    const int widest = *std::max_element(w.begin(), w.end());
    ASSERT_GT(w[0] + w[1], widest) << "no two items share a row as narrow as the widest";

    const juce::Point<int> out{-1, -1};  // left out
    struct Case {
        const char* what;
        int width, height;
        std::vector<juce::Point<int>> at;  // each item's place; none given: only whole and inside
    };
    const int all = w[0] + w[1] + w[2] + w[3];
    const std::vector<Case> cases = {
        {"room for all", all, 20, {{0, 0}, {w[0], 0}, {w[0] + w[1], 0}, {w[0] + w[1] + w[2], 0}}},
        {"one pixel short of the last", all - 1, 100, {{0, 0}, {w[0], 0}, {w[0] + w[1], 0}, {0, 20}}},
        {"the same with room for one row", all - 1, 39, {{0, 0}, {w[0], 0}, {w[0] + w[1], 0}, out}},
        {"the last two below", w[0] + w[1] + w[2] - 1, 100, {{0, 0}, {w[0], 0}, {0, 20}, {w[2], 20}}},
        {"a row each", widest, 100, {{0, 0}, {0, 20}, {0, 40}, {0, 60}}},
        {"a row each, room for three", widest, 60, {{0, 0}, {0, 20}, {0, 40}, out}},
        {"narrower than the widest", widest - 1, 100, {}},
        {"back to full width", 1000, 20, {{0, 0}, {w[0], 0}, {w[0] + w[1], 0}, {w[0] + w[1] + w[2], 0}}},
    };
    for (const auto& c : cases) {
        legend.setBounds(0, 0, c.width, c.height);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto bounds = items[i]->getBounds();
            if ((c.at.empty() && w[i] > c.width) || (!c.at.empty() && c.at[i] == out)) {
                EXPECT_EQ(bounds.getWidth(), 0) << c.what << ", item " << i << " is left out";
                continue;
            }
            EXPECT_EQ(bounds.getWidth(), w[i]) << c.what << ", item " << i << " whole";
            EXPECT_TRUE(legend.getLocalBounds().contains(bounds)) << c.what << ", item " << i << " inside";
            if (!c.at.empty()) {
                EXPECT_EQ(bounds.getPosition(), c.at[i]) << c.what << ", item " << i;
            }
        }
    }
}

// Forty lines, a library call after the twentieth, in a sub-pane far narrower than they stand
// side by side: each name is shown whole in the pane with its own value in its colour.
TEST_F(LegendTest, EveryLineOfAnIndicatorWiderThanItsPaneIsShown) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    CFormulaBlock block;
    block.setHistorySource(&chart.history);
    block.initWithFormula(&chart.loaded.model, fortyLines(), nullptr);
    block.setBounds(0, 0, 600, 260);
    block.start();
    const CLegend& legend = *block.getLegend();
    expectEachOfFortyLinesReadable(legend, *block.getData(), block.getLocalBounds() - legend.getPosition(), 20);
}

TEST_F(LegendTest, AnUnknownFormulaClearsTheStrip) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(compiled(0, "T", "A:1;"));
    CLegend legend;
    legend.setFormulaAndRefresh(&chart.data);
    ASSERT_EQ(shownValues(legend).size(), 1u);
    chart.data.setFormulaByName("NOSUCH", &systemStore());
    legend.setFormulaAndRefresh(&chart.data);
    EXPECT_FALSE(legend.getIndicatorLabel().isVisible());
    EXPECT_TRUE(shownValues(legend).empty());
}

}  // namespace
