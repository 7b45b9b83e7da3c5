// A legend with more lines than a row holds: an indicator of forty lines and what each legend
// owes them, every line readable with its own value in its colour.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/indicator/formula_data.h"
#include "kline/indicator/legend_text.h"
#include "support/compiled_formula.h"

namespace kline_test {

// A user's indicator of forty lines, O01 = BARPOS + 1 to O40 = BARPOS + 40, with a library call
// (a line without values or name) after the twentieth: far more than one legend row holds.
inline formula::FormulaPtr fortyLines() {
    std::string source;
    for (int i = 1; i <= 40; ++i) {
        source += juce::String::formatted("O%02d:BARPOS+%d;", i, i).toStdString();
        if (i == 20)
            source += "LB:\"LIB@F\"(1);";
    }
    return compiled(formula::kIndicatorType, "FORTY", source);
}

// After fortyLines: the legend shows each of the forty names whole inside `area` (in the legend's
// coordinates: what of it can be seen), with its own line's value at the last bar (BARPOS
// lastBar) in its line's colour.
template <typename Legend>
void expectEachOfFortyLinesReadable(const Legend& legend, const CFormula_Data& data, juce::Rectangle<int> area,
                                    int lastBar) {
    ASSERT_EQ(legend.getValueLabelCount(), 40);
    for (int i = 0; i < 40; ++i) {
        const auto& label = legend.getValueLabel(i);
        const juce::String expected = juce::String::formatted("O%02d:%d.00", i + 1, lastBar + i + 1);
        EXPECT_EQ(label.getText(), expected);
        EXPECT_TRUE(label.isVisible()) << expected;
        EXPECT_GT(label.getWidth(), label.getTextWidth()) << expected << " shown whole";
        EXPECT_TRUE(area.contains(label.getBounds())) << expected << " at " << label.getBounds().toString()
                                                      << ", outside " << area.toString();
        const int output = i < 20 ? i : i + 1;  // the library call stands after the twentieth line
        const double argb = data.getOutputValue(output, 0, kline::outputColourField());
        EXPECT_EQ(label.getTextColour(), juce::Colour(static_cast<juce::uint32>(argb))) << expected;
    }
}

}  // namespace kline_test
