// The settings a full K-line chart keeps in the per-user store under its "ArchiveName" (a layout
// may carry the same keys as defaults): "Period", "recoverRight", "FormulaGroup", "MainChart",
// "SubChart", "YinKStyle", "YangKStyle". Reading refuses what the chart cannot show: a period
// outside 0-8 or an adjustment outside 0-2 is left out, as are names that are not texts.
#pragma once

#include <optional>
#include <utility>

#include <juce_core/juce_core.h>

struct ChartSettings {
    std::optional<int> period;
    std::optional<int> adjustment;
    // As stored (void when absent).
    juce::var formulaGroup;
    juce::StringArray mainChart;
    juce::StringArray subChart;
    // {falling, rising}: only when both are stored.
    std::optional<std::pair<int, int>> candleStyles;

    // None for settings that are not an object.
    static std::optional<ChartSettings> read(const juce::var& settings);
    // All seven keys.
    juce::var toVar() const;
};
