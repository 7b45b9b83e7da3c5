// What an indicator pane and the indicator tab bar ask of the chart that holds them: show the
// usage page of a formula. The chart component implements it; a pane or bar outside a chart
// finds none and does nothing.
#pragma once

#include <juce_core/juce_core.h>

class FormulaUsageHost {
public:
    virtual ~FormulaUsageHost() = default;
    // name: the formula's or combination's name; shortcut: its shortcut code (pinyin initials).
    virtual void showFormulaUsage(const juce::String& name, const juce::String& shortcut) = 0;
};
