// The legend at the top of an indicator sub-pane: the name of a trading system, of a
// stock-selection formula, or of the indicator with its parameter values, then each output's
// value at the crosshair bar (the last visible bar without a crosshair) in the colour of its
// line. Every item is a child (the names labels, the values light items that cost no message
// when their text changes); the strip takes no clicks. Items that do not fit beside each other go
// on to rows below the first (kline::LegendRows), over the pane's plot, where the strip paints the
// chart's background under them: the strip's bounds are the room its rows may take.
//
// Message thread only. The series data is not owned; its block keeps it alive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/indicator/formula_data.h"
#include "kline/indicator/legend_value.h"
#include "kline/indicator/output_colours.h"

namespace formula {
class CFormula;
}

class CLegend : public juce::Component, private juce::AsyncUpdater {
public:
    CLegend();
    ~CLegend() override;

    // Shows the data's formula: a trading system or a selection formula by its name alone, an
    // indicator as name(parameters). Data without a formula (an unknown name) empties the strip.
    void setFormula(CFormula_Data* data);
    void setTradingSystemName(const juce::String& text);
    void setSelectionName(const juce::String& text);
    // The outputs' values at the crosshair bar; none while the indicator has no outputs.
    void refreshValues();
    void setFormulaAndRefresh(CFormula_Data* data);
    // At least n value labels; those from n on are hidden.
    void ensureValueLabels(int n);

    const juce::Label& getIndicatorLabel() const { return indicatorLabel; }
    const juce::Label& getTradingLabel() const { return tradingLabel; }
    const juce::Label& getSelectionLabel() const { return selectionLabel; }
    int getValueLabelCount() const { return static_cast<int>(valueLabels.size()); }
    const LegendValue& getValueLabel(int i) const { return *valueLabels[static_cast<std::size_t>(i)]; }

    // Only the backdrops of the rows below the first (kline::paintBackdrops).
    void paint(juce::Graphics& g) override;
    // Left to right in the rows its height holds.
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void handleAsyncUpdate() override;
    void showName(juce::Label& label, const juce::String& text);
    void prepareLabel(juce::Label& label) const;
    // The indicator's name with its parameters, "MACD(12,26,9)".
    const juce::String& indicatorNameOf(const CFormula_Data& data, const formula::CFormula& formula);

    CFormula_Data* source = nullptr;
    juce::Label indicatorLabel;
    juce::Label tradingLabel;
    juce::Label selectionLabel;
    std::vector<std::unique_ptr<LegendValue>> valueLabels;
    juce::Font legendFont{15.0f, juce::Font::plain};
    // The output names (GBK) of the last refresh and their display texts: converted again only
    // when the names change.
    std::vector<CFormula_Data::OutputName> outputNames;
    std::vector<juce::String> outputNameTexts;
    // The indicator's name (GBK) and parameter values of the last run and its text: made again
    // only when one of them changed.
    std::string indicatorName;
    std::vector<double> indicatorParams;
    juce::String indicatorNameText;
    OutputColours colours;
};
