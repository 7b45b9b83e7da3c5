// What the K-line chart's menus and title buttons do, and the formula windows they open: the
// context menu for a right click (the base menu, then the indicator commands and the indicators
// to switch to of the pane under the point), the overlay menu, the parameter dialog, the formula
// manager as a picker and the editor on the selected block's formula, whose answers come back
// here.
//
// A part the chart owns; it answers the menus through ChartMenuHost and the title buttons
// through Title_Buttons::Listener. The chart, its sub-panes and its crosshair must outlive it.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/formula_windows.h"
#include "kline/chart/chart_environment.h"
#include "kline/menus/chart_menus.h"
#include "kline/title/title_buttons.h"

class ChartCrosshair;
class Qv_KChart;
class SubPaneStack;

class ChartMenuActions : private ChartMenuHost,
                         public Title_Buttons::Listener,
                         public FormulaManagerListener,
                         public FormulaEditorListener {
public:
    ChartMenuActions(Qv_KChart& chart, const ChartEnvironment& environment, SubPaneStack& subPanes,
                     ChartCrosshair& crosshair);
    ~ChartMenuActions() override;

    ChartMenus& getMenus() { return *menus; }

    // The context menu for a right click at the point (chart coordinates); the extra value of
    // the menu (sub-pane index, -1 for the price pane) in paneOut. Empty where none opens.
    juce::PopupMenu buildContextMenu(juce::Point<int> point, int& paneOut);
    // Shows that menu at the point; false where none opens.
    bool showContextMenu(juce::Point<int> point);
    // The names the context menu offers for switching an indicator (mainChart: the price pane's).
    std::vector<juce::String> buildIndicatorNameList(bool mainChart, unsigned count) const;
    void showFormulaManager() override;
    void commonFormulasChanged() override;
    // Adds the security to, or removes it from, the watch-list group of the key; a bubble tells
    // what the store answered.
    void changeWatchList(bool add, const juce::String& groupKey) override;
    // Clears the local bar cache of the code, or of all codes, and says how that went.
    void cleanBarCache(bool allCodes);

    // Title_Buttons::Listener (with ChartMenuHost: the overlays, the drawing tools, the pane
    // count and the adjustment)
    void addOverlay() override;
    void removeOverlay(int index) override;
    void fillOverlayMenu(juce::PopupMenu& menu) override;
    void setInWatchList(bool added) override;
    void showDrawingTools() override;
    void showIndicatorSettings() override;
    void setSubPaneCount(int count) override;
    int getSubPaneCount() override;
    void setPriceAdjustment(int mode) override;
    int getPriceAdjustment() override;
    void showIndicatorUsage() override;

    // FormulaManagerListener (the manager opened as a picker)
    void commonFlagChanged(formula::CFormula* formula, bool isCommon) override;
    void formulasChanged() override;
    void formulaChosen(const juce::String& name) override;
    // FormulaEditorListener (the editor opened on the selected block's formula)
    bool nameExists(const juce::String&) override { return false; }
    void formulaModified(const juce::String& name) override;
    void previewFormula(formula::CFormula* formula) override;
    juce::String currentName() override;
    // The pane shows its stored formula again as it showed before a preview (CFormulaBlock::endPreview);
    // without a preview it shows what it showed, not run again.
    void editCancelled() override;

private:
    // ChartMenuHost
    bool isLite() const override;
    juce::String getRegisteredName() const override;
    juce::String getCode() override;
    int getPeriodIndex() const override;
    int getCoordinateType() const override;
    juce::StringArray getOverlayNames() const override;
    CFormulaBlock* findSelectedBlock() const override;
    std::vector<int>* getMaRows() override { return &maRows; }
    void getCandleStyles(int& falling, int& rising) const override;
    AreaOperator* getRangeSelection() override;
    void setCandleStyles(int falling, int rising) override;
    void changePeriod(int period) override;
    void setCoordinateType(int type) override;
    void showIndicator(const juce::String& name, int pane) override;
    void editFormula(CFormulaBlock* block) override;
    void rerunBlock(CFormulaBlock* block) override;

    // The legend takes a price-pane block's data again (its name and parameters) and its values.
    void showInLegend(CFormulaBlock& block);
    // An overlay of a price-pane formula is named in the chart's legend.
    void showMainChartOverlayInLegend(CFormulaBlock& block);

    Qv_KChart& chart;
    const ChartEnvironment& environment;
    SubPaneStack& subPanes;
    ChartCrosshair& crosshair;
    // The moving-average rows the parameter dialog shows enabled.
    std::vector<int> maRows;
    std::unique_ptr<ChartMenus> menus;
};
