// Puts a full K-line chart's kept settings (ChartSettings) on its parts and reads them back from
// them: the bars' period and price adjustment, the indicator tab bar's group, the price pane's
// formulas, the sub-panes' indicators and the candle styles. The per-user store itself is the
// caller's. Message thread only.
#pragma once

#include <functional>

#include <juce_core/juce_core.h>

#include "kline/chart/chart_archive.h"

class CK_FormulaTools;
class CK_MainBlock;
class SubPaneStack;

namespace kline {

// Shows the settings; the group falls back to the defaults' "FormulaGroup" when they hold none.
// Formulas go on one after the other: of settings that list two of one formula type, the later
// stands. addSubPane appends a sub-pane of the indicator.
void applySettings(const ChartSettings& settings, const juce::var& defaults, CK_MainBlock& pricePane,
                   CK_FormulaTools* tabBar, const std::function<void(const juce::String&)>& addSubPane);

// What the parts show now; the group 0 without a tab bar.
ChartSettings collectSettings(const CK_MainBlock& pricePane, const CK_FormulaTools* tabBar, const SubPaneStack& subPanes);

}  // namespace kline
