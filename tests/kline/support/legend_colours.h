// What both indicator legends owe their value colours: those the data gives its outputs, read
// again after a skin change and after a run with outputs of their own.
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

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

}  // namespace kline_test
