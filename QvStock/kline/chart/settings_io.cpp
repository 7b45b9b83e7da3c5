/*
 * Copies state between a settings record and the live chart parts. Applying sets the bars' period
 * and adjustment before any formula is shown, and asks for no removal, so sub-panes already
 * present stay unless the caller clears them first. Collecting reads the same values back in the
 * order the parts hold them.
 */
#include "kline/chart/settings_io.h"

#include "kline/chart/main_block.h"
#include "kline/chart/sub_pane_stack.h"
#include "kline/indicator/formula_tools.h"
#include "kline/indicator/gbk_display.h"

namespace kline {

void applySettings(const ChartSettings& settings, const juce::var& defaults, CK_MainBlock& pricePane,
                   CK_FormulaTools* tabBar, const std::function<void(const juce::String&)>& addSubPane) {
    auto& data = *pricePane.getData();
    if (settings.period)
        data.setPeriod(*settings.period);
    if (settings.adjustment)
        data.setRight(*settings.adjustment);
    if (tabBar != nullptr) {
        // A void group means none was kept. When the defaults lack one too, the void value
        // converts to 0.
        const auto group = settings.formulaGroup.isVoid() ? defaults.getProperty("FormulaGroup", {}) : settings.formulaGroup;
        tabBar->selectGroup(static_cast<int>(group));
    }
    for (const auto& name : settings.mainChart)
        pricePane.showMainFormula(name);
    for (const auto& name : settings.subChart)
        addSubPane(name);
    if (settings.candleStyles)
        pricePane.setCandleStyles(*settings.candleStyles);
}

ChartSettings collectSettings(const CK_MainBlock& pricePane, const CK_FormulaTools* tabBar, const SubPaneStack& subPanes) {
    ChartSettings settings;
    const auto& data = *pricePane.getData();
    settings.period = data.getPeriod();
    settings.adjustment = data.getRight();
    // The stored 0 is not void, so applying it later selects group 0 and not the defaults' group.
    settings.formulaGroup = tabBar != nullptr ? tabBar->getSelectedGroupIndex() : 0;
    for (const auto& block : pricePane.getFormulaBlocks())
        settings.mainChart.add(fromGbk(block->getFormulaName()));
    for (const auto& pane : subPanes.all())
        settings.subChart.add(fromGbk(pane->getFormulaName()));
    settings.candleStyles = pricePane.getCandleStyles();
    return settings;
}

}  // namespace kline
