// The title legend: names of the security, the period and the price pane's formulas, the main
// indicator's values at the crosshair bar, the overlaid securities in their colours, and the close
// crosses of the formula names.
#include <cfloat>

#include "look/skin/colour_ids.h"
#include "kline/title/title_legend.h"
#include "support/parts_fixture.h"
#include "look/text/utf8.h"
#include "support/forty_lines.h"
#include "support/legend_colours.h"

namespace {

using namespace kline_test;

using TitleLegendTest = PartsTest;

std::vector<juce::String> valueTexts(const Title_Legend& legend) {
    std::vector<juce::String> texts;
    for (int i = 0; i < legend.getValueLabelCount(); ++i)
        texts.push_back(legend.getValueLabel(i).getText());
    return texts;
}

juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {}) {
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0, 0, 0, 0, 0, &c, &c, now, p,
                            now, 1, false);
}

// A legend over an indicator of ten bars (closes 1.5, 2.5, ... 10.5), its values shown.
struct LegendOver {
    explicit LegendOver(const formula::FormulaPtr& f) {
        chart.show(f);
        legend.setBounds(0, 0, 800, 20);
        legend.setFormula(&chart.data);
        legend.refreshValues();
    }
    Indicator chart{bars("SH600000", 1, 10), 10};
    Title_Legend legend;
};

struct RecordingLegendOwner : Title_Legend::Listener {
    void closeFormula(int type) override { closed.push_back(type); }
    std::vector<int> closed;
};

TEST_F(TitleLegendTest, ValuesOfTheCrosshairBarOrTheLastBar) {
    // The five-bar average of the last bar is 8.5, of the fifth 3.5, missing before.
    LegendOver over(compiled(0, "AVG", "A5:MA(C,5);A10:MA(C,10);"));
    auto& [chart, legend] = over;
    EXPECT_EQ(valueTexts(legend), (std::vector<juce::String>{"A5:8.50", "A10:6.00"}));

    chart.loaded.model.setCrosshairOffset(2);
    legend.refreshValues();
    EXPECT_EQ(valueTexts(legend), (std::vector<juce::String>{"A5:--", "A10:--"}));
    chart.loaded.model.setCrosshairOffset(4);
    legend.refreshValues();
    EXPECT_EQ(valueTexts(legend)[0], "A5:3.50");
}

TEST_F(TitleLegendTest, ValueColoursFollowTheSkinAndTheRunsOutputs) {
    LegendOver over(compiled(0, "T", "A:C;B:O,COLORRED;"));
    expectValueColoursOfTheOutputs(over.legend, over.chart, *skin);
}

TEST_F(TitleLegendTest, EachNameShowsItsOwnLinesValueAndColourAmidLibraryCalls) {
    expectEachNameWithItsOwnLine<Title_Legend>();
}

TEST_F(TitleLegendTest, MovingAverageShowsNoNameOfItsOwn) {
    Indicator chart(bars("SH600000", 1, 80), 80);
    ASSERT_TRUE(chart.data.setFormulaByName("MA", &systemStore()));
    chart.data.run();
    Title_Legend legend;
    legend.setBounds(0, 0, 800, 20);
    legend.setFormula(&chart.data);
    legend.refreshValues();
    ASSERT_NE(legend.getIndicatorLabel(), nullptr);
    EXPECT_TRUE(legend.getIndicatorLabel()->getText().isEmpty());
    ASSERT_GT(legend.getValueLabelCount(), 0);
    EXPECT_TRUE(legend.getValueLabel(0).getText().startsWith("MA5:")) << legend.getValueLabel(0).getText();
    EXPECT_EQ(legend.getValueLabel(0).getX(), legend.getPeriodLabel().getRight()) << "the values start where the name would";
}

TEST_F(TitleLegendTest, NamesWithParametersAndUnnamedOutputs) {
    LegendOver over(compiled(0, "PAIR", "A:REF(C,N);REF(C,N);", {{"N", 3}, {"M", 2.5f}}));
    auto& [chart, legend] = over;
    chart.loaded.model.setCrosshairOffset(0);
    legend.refreshValues();
    EXPECT_EQ(legend.getIndicatorLabel()->getText(), "PAIR(3,2.5)");
    ASSERT_EQ(legend.getValueLabelCount(), 2);
    EXPECT_EQ(legend.getValueLabel(0).getText(), "A:--");
    EXPECT_TRUE(legend.getValueLabel(1).getText().isEmpty()) << "an unnamed missing value takes no room";
}

TEST_F(TitleLegendTest, LaysItsLabelsOutLeftToRight) {
    Indicator chart(bars("SH600000", 1, 10), 10);
    chart.show(compiled(0, "ONE", "A:C;"));
    Title_Legend legend;
    legend.setBounds(0, 0, 1000, 20);
    legend.setSecurityName(utf8("浦发银行"));
    legend.setPeriodName(utf8("日线"));
    legend.setTradingSystemName("");
    legend.setFormula(&chart.data);
    legend.refreshValues();
    legend.setOverlayLabels({{utf8("上证指数"), colour_ids::klineOverlay1}, {"", colour_ids::klineOverlay2}});

    std::vector<const juce::Component*> order = {&legend.getNameLabel(), &legend.getPeriodLabel(),
                                                 legend.getTradingLabel(), legend.getIndicatorLabel(),
                                                 &legend.getValueLabel(0),
                                                 &legend.getOverlayLabel(0), &legend.getOverlayLabel(1)};
    int x = 0;
    for (const auto* label : order) {
        EXPECT_EQ(label->getX(), x) << label->getName();
        EXPECT_EQ(label->getHeight(), 20);
        x = label->getRight();
    }
    EXPECT_EQ(legend.getTradingLabel()->getWidth(), 15) << "an empty name still takes its margin";
    EXPECT_EQ(legend.getOverlayLabel(1).getWidth(), 10);
    EXPECT_EQ(legend.getOverlayLabel(0).findColour(juce::Label::textColourId),
              juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::klineOverlay1));
    EXPECT_TRUE(legend.valuesArea().contains(legend.getValueLabel(0).getBounds()));
}

// Forty lines, a library call after the twentieth, far more than the row holds: the values go on
// to rows below, each whole with its own value in its colour; below the title row the legend
// leaves the clicks to the price pane under it but on a formula's name.
TEST_F(TitleLegendTest, ValuesBeyondTheRowGoOnToRowsBelowIt) {
    Indicator chart(bars("SH600000", 1, 20), 20);
    chart.show(fortyLines());
    Title_Legend legend;
    legend.setSecurityName(utf8("浦发银行"));
    legend.setPeriodName(utf8("日线"));
    legend.setBounds(0, 0, 700, 400);
    legend.setFormula(&chart.data);
    legend.refreshValues();
    ASSERT_GT(legend.getRowsHeight(), 40) << "more than two rows";
    EXPECT_GT(legend.getNeededWidth(), 700) << "the width it would take in one row";
    expectEachOfFortyLinesReadable(legend, chart.data, legend.getLocalBounds(), 20);

    const auto& last = legend.getValueLabel(39);
    EXPECT_TRUE(legend.hitTest(5, 5)) << "the title row";
    EXPECT_FALSE(legend.hitTest(last.getX() + 2, last.getY() + 2)) << "a value below the title row";
    EXPECT_FALSE(legend.hitTest(legend.getWidth() - 1, legend.getHeight() - 1));

    // Below the title row the values stand on the chart's background: what the price pane draws
    // there crosses no text; the title row stays clear.
    juce::Image image(juce::Image::ARGB, legend.getWidth(), legend.getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::red);
        legend.paintEntireComponent(g, false);
    }
    const auto& first = legend.getValueLabel(0);
    ASSERT_LT(first.getY(), 20);
    EXPECT_EQ(image.getPixelAt(first.getRight() - 2, first.getY() + 1), juce::Colours::red) << "the title row";
    EXPECT_EQ(image.getPixelAt(last.getRight() - 2, last.getY() + 1),
              legend.findColour(colour_ids::componentBackground)) << "a row below it";

    legend.setBounds(0, 0, 4000, 400);
    EXPECT_EQ(legend.getRowsHeight(), 20) << "one row again";
}

TEST_F(TitleLegendTest, RemovingAndHidingTheIndicator) {
    LegendOver over(compiled(0, "ONE", "A:C;"));
    auto& [chart, legend] = over;
    ASSERT_EQ(legend.getValueLabelCount(), 1);

    // Hidden, then a formula with more outputs: the new labels are hidden too.
    legend.setIndicatorVisible(false);
    chart.show(compiled(0, "TWO", "A:C;B:O;"));
    legend.refreshValues();
    ASSERT_EQ(legend.getValueLabelCount(), 2);
    EXPECT_FALSE(legend.getValueLabel(0).isVisible());
    EXPECT_FALSE(legend.getValueLabel(1).isVisible());

    legend.removeFormula(Title_Legend::indicatorFormula);
    EXPECT_EQ(legend.getIndicatorLabel(), nullptr);
    EXPECT_EQ(legend.getValueLabelCount(), 0);
    legend.refreshValues();
    EXPECT_EQ(legend.getValueLabelCount(), 0) << "no values until a new indicator is set";
}

TEST_F(TitleLegendTest, ACloseCrossClosesItsFormula) {
    Title_Legend legend;
    legend.setBounds(0, 0, 800, 20);
    legend.setTradingSystemName("TS");
    legend.setSelectionName("SEL");
    Indicator chart(bars("SH600000", 1, 10), 10);
    chart.show(compiled(0, "IND", "A:C;"));
    legend.setFormula(&chart.data);

    legend.closeClicked(const_cast<QvLabel*>(legend.getTradingLabel()));
    RecordingLegendOwner owner;
    legend.setListener(&owner);
    legend.closeClicked(const_cast<QvLabel*>(legend.getTradingLabel()));
    legend.closeClicked(const_cast<QvLabel*>(legend.getSelectionLabel()));
    legend.closeClicked(const_cast<QvLabel*>(legend.getIndicatorLabel()));
    EXPECT_EQ(owner.closed, (std::vector<int>{Title_Legend::tradingSystem, Title_Legend::selectionFormula,
                                              Title_Legend::indicatorFormula}));

    // Through the label's own mouse handling: only a left click on the cross counts.
    auto* label = const_cast<QvLabel*>(legend.getSelectionLabel());
    owner.closed.clear();
    const float crossX = static_cast<float>(label->getWidth() - 5);
    label->mouseDown(mouseAt(*label, {crossX, 5}, juce::ModifierKeys::rightButtonModifier));
    label->mouseDown(mouseAt(*label, {1, 5}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(owner.closed.empty());
    label->mouseDown(mouseAt(*label, {crossX, 5}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(owner.closed, std::vector<int>{Title_Legend::selectionFormula});

    label->mouseEnter(mouseAt(*label, {1, 5}));
    EXPECT_EQ(label->getHoverState(), QvLabel::inside);
    label->mouseMove(mouseAt(*label, {crossX, 5}));
    EXPECT_EQ(label->getHoverState(), QvLabel::overClose);
    label->mouseExit(mouseAt(*label, {crossX, 5}));
    EXPECT_EQ(label->getHoverState(), QvLabel::outside);

    legend.setLite(true);
    bool takesClicks = true, childrenTake = true;
    label->getInterceptsMouseClicks(takesClicks, childrenTake);
    EXPECT_FALSE(takesClicks);
}

// The price pane's indicator whose run was stopped (a loop that never ends, stopped at the
// engine's time budget, a few seconds) or refused (code the engine cannot run) once showed only
// its name: the place of its values says why, in red, and a formula that runs shows its values
// again.
TEST_F(TitleLegendTest, AStoppedOrRefusedIndicatorSaysWhyInPlaceOfItsValues) {
    struct Case {
        const char* name;
        const char* source;
        bool breakCode;  // a count of instructions past the code buffer
        const char* said;
    };
    const Case cases[] = {
        {"ENDLESS", "VARIABLE: I:=0; WHILE 1 DO I:=I+1; X:I;", false, "公式运行超时"},
        {"BROKEN", "X:C;", true, "公式运行错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const formula::FormulaPtr f = compiled(0, c.name, c.source);
        if (c.breakCode)
            f->setInstructionCount(static_cast<int>(formula::kCodeBufferBytes));
        LegendOver over(f);
        auto& [chart, legend] = over;
        EXPECT_EQ(legend.getIndicatorLabel()->getText(), c.name);
        ASSERT_EQ(legend.getValueLabelCount(), 1);
        EXPECT_EQ(legend.getValueLabel(0).getText(), utf8(c.said));
        EXPECT_EQ(legend.getValueLabel(0).getTextColour(), juce::Colours::red);
        EXPECT_TRUE(legend.getValueLabel(0).isVisible());
        EXPECT_GE(legend.getValueLabel(0).getX(), legend.getIndicatorLabel()->getRight()) << "after the name";
        EXPECT_GT(legend.getValueLabel(0).getWidth(), legend.getValueLabel(0).getTextWidth());

        // The crosshair moves, and the same formula is taken again (a stopped one is not run
        // again): still said.
        chart.loaded.model.setCrosshairOffset(3);
        legend.refreshValues();
        ASSERT_EQ(legend.getValueLabelCount(), 1);
        EXPECT_EQ(legend.getValueLabel(0).getText(), utf8(c.said));
        chart.show(f);
        legend.setFormula(&chart.data);
        legend.refreshValues();
        ASSERT_EQ(legend.getValueLabelCount(), 1);
        EXPECT_EQ(legend.getValueLabel(0).getText(), utf8(c.said)) << "taken again";

        chart.show(compiled(0, "PLAIN", "A:C;"));
        legend.setFormula(&chart.data);
        legend.refreshValues();
        EXPECT_EQ(valueTexts(legend), (std::vector<juce::String>{"A:4.50"}));
    }
}

}  // namespace
