// What both indicator legends owe their values and colours: each line's own value and colour,
// whatever lines without values stand among them; the colours those the data gives its outputs,
// read again after a skin change and after a run with outputs of their own.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "indicator/indicator_fixture.h"
#include "kline/indicator/legend_text.h"
#include "look/skin/skins.h"
#include "support/compiled_formula.h"

namespace kline_test {

// The legend shows chart's indicator, refreshed; `skin` is the default look-and-feel, given back
// at the end.
template <typename Legend, typename Chart>
void expectValueColoursOfTheOutputs(Legend& legend, Chart& chart, juce::LookAndFeel& skin) {
    const auto expectAsTheData = [&](const char* when) {
        ASSERT_EQ(legend.getValueLabelCount(), 2) << when;
        for (int k = 0; k < 2; ++k) {
            const double argb = chart.data.getOutputValue(k, 0, kline::outputColourField());
            EXPECT_EQ(legend.getValueLabel(k).getTextColour(), juce::Colour(static_cast<juce::uint32>(argb)))
                << when << ", output " << k;
        }
    };
    expectAsTheData("first shown");
    const juce::Colour blackSkinColour = legend.getValueLabel(0).getTextColour();

    // Another formula run on the same data, the legend not told.
    chart.show(compiled(0, "T", "A:C;B:O,COLORBLUE;"));
    legend.refreshValues();
    expectAsTheData("after a run of other outputs");

    // As the program's skin switch does: a new default look-and-feel, every component told.
    LookAndFeel_S2 white;
    juce::LookAndFeel::setDefaultLookAndFeel(&white);
    legend.sendLookAndFeelChange();
    legend.refreshValues();
    EXPECT_NE(legend.getValueLabel(0).getTextColour(), blackSkinColour) << "the skins colour lines alike";
    expectAsTheData("after a skin change");
    juce::LookAndFeel::setDefaultLookAndFeel(&skin);
    legend.sendLookAndFeelChange();
}

// Formulas with library calls (lines that give no values and take no place in a legend) before,
// between and after their lines, over 20 bars of which the last 10 are shown: a new Legend names
// each line with the line's own value, at the last bar and at the crosshair's
// (the 13th), in the colour of the line's output.
template <typename Legend>
void expectEachNameWithItsOwnLine() {
    struct Case {
        const char* source;
        std::vector<int> outputs;  // the output of each name, left to right
        std::vector<const char*> atLast;
        std::vector<const char*> atCrosshair;
    };
    const Case cases[] = {
        {"A1:BARPOS; LB:\"LIB@F\"(1,2); A2:BARPOS*2;", {0, 2}, {"A1:20.00", "A2:40.00"}, {"A1:13.00", "A2:26.00"}},
        {"P:BARPOS,COLORBLUE; LB:\"LIB@F\"(1,2); Q:BARPOS*1.5; R:IF(BARPOS<15,BARPOS,DRAWNULL),COLORRED;",
         {0, 2, 3},
         {"P:20.00", "Q:30.00", "R:--"},
         {"P:13.00", "Q:19.50", "R:13.00"}},
        {"LB:\"LIB@F\"(1,2); A:BARPOS; LC:\"LIB@G\"(3); B:0-BARPOS,COLORGREEN; LD:\"LIB@H\"(4);",
         {1, 3},
         {"A:20.00", "B:-20.00"},
         {"A:13.00", "B:-13.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Indicator chart(bars("SH600000", 1, 20), 10);
        chart.show(compiled(0, "T", c.source));
        Legend legend;
        legend.setBounds(0, 0, 800, 20);
        legend.setFormula(&chart.data);
        const auto expectShown = [&](const std::vector<const char*>& texts, const char* when) {
            legend.refreshValues();
            ASSERT_GE(legend.getValueLabelCount(), static_cast<int>(texts.size())) << when;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const auto& label = legend.getValueLabel(static_cast<int>(i));
                EXPECT_EQ(label.getText(), juce::String(texts[i])) << when << ", name " << i;
                const double argb = chart.data.getOutputValue(c.outputs[i], 0, kline::outputColourField());
                EXPECT_EQ(label.getTextColour(), juce::Colour(static_cast<juce::uint32>(argb))) << when << ", name " << i;
            }
            for (int i = static_cast<int>(texts.size()); i < legend.getValueLabelCount(); ++i)
                EXPECT_FALSE(legend.getValueLabel(i).isVisible() && legend.getValueLabel(i).getText().isNotEmpty())
                    << when << ": nothing after the last name";
        };
        expectShown(c.atLast, "at the last bar");
        chart.loaded.model.setCrosshairOffset(2);
        expectShown(c.atCrosshair, "at the crosshair");
    }
}

}  // namespace kline_test
