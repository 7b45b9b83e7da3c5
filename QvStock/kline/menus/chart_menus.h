// The K-line chart's context menus and the one dispatcher of their item ids. The ids carry the
// action in id / 100 and the parameter in id mod 100: 1 minute chart, 2 company data, 10 drawing
// tools, 11 candle styles, 15 overlay a chosen security, 17 / 18 the range selection's statistics
// and zoom, 19 more indicators; 300 price adjustment, 400 sub-pane count, 500 period, 600 listed
// indicator, 700 indicator command, 1201-1203 price axis mode, 1300 / 1400 add to / remove from a
// watch-list group, 1600 remove overlays.
//
// The chart owns one ChartMenus and answers what it needs through ChartMenuHost. Menus are shown
// without a modal loop: their results come back through a callback that does nothing once the
// ChartMenus (and with it the chart) has gone. Message thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/dialogs/formula_set_component.h"

class AreaOperator;
class CFormulaBlock;

class ChartMenuHost {
public:
    virtual ~ChartMenuHost() = default;

    // What the menus show.
    virtual bool isLite() const = 0;
    virtual juce::String getRegisteredName() const = 0;
    virtual juce::String getCode() = 0;
    virtual int getPriceAdjustment() = 0;
    virtual int getSubPaneCount() = 0;
    virtual int getPeriodIndex() const = 0;
    virtual int getCoordinateType() const = 0;
    virtual juce::StringArray getOverlayNames() const = 0;
    // The block the indicator commands act on; null when none is selected.
    virtual CFormulaBlock* findSelectedBlock() const = 0;
    // The chart's list of enabled moving-average rows (kept while the chart lives).
    virtual std::vector<int>* getMaRows() = 0;
    virtual void getCandleStyles(int& falling, int& rising) const = 0;
    // Null in the lite form.
    virtual AreaOperator* getRangeSelection() = 0;

    // What the items do.
    virtual void showDrawingTools() = 0;
    virtual void setCandleStyles(int falling, int rising) = 0;
    // Lets the user choose the security to overlay.
    virtual void addOverlay() = 0;
    // 0 removes every overlay, i ≥ 1 the i-th.
    virtual void removeOverlay(int index) = 0;
    virtual void setPriceAdjustment(int adjustment) = 0;
    virtual void setSubPaneCount(int count) = 0;
    virtual void changePeriod(int period) = 0;
    virtual void setCoordinateType(int type) = 0;
    // pane < 0: the price pane's indicator; otherwise that sub-pane's.
    virtual void showIndicator(const juce::String& name, int pane) = 0;
    virtual void showFormulaManager() = 0;
    virtual void editFormula(CFormulaBlock* block) = 0;
    // A block's parameters changed: run it again.
    virtual void rerunBlock(CFormulaBlock* block) = 0;
    virtual void commonFormulasChanged() = 0;
    // Adds the security to, or removes it from, the watch-list group of the key and tells the
    // user what the store answered.
    virtual void changeWatchList(bool add, const juce::String& groupKey) = 0;
};

class ChartMenus : private FormulaSetComponent::Listener {
public:
    enum Item {
        minuteChart = 1, companyData = 2, drawingTools = 10, candleStyles = 11, overlaySecurity = 15,
        rangeStatistics = 17, rangeZoom = 18, moreIndicators = 19,
        adjustmentBase = 300, paneCountBase = 400, periodBase = 500, listedIndicatorBase = 600,
        indicatorCommandBase = 700, coordinateBase = 1200, addToGroupBase = 1300, removeFromGroupBase = 1400,
        overlayRemovalBase = 1600,
    };
    enum IndicatorCommand { usageNote = 0, editParameters = 1, editSource = 2, dropCommon = 3, makeCommon = 4 };

    explicit ChartMenus(ChartMenuHost& host);
    ~ChartMenus() override;

    // The base menu: pages, watch lists, overlays, adjustment, sub-pane count, period, axis mode.
    void fillContextMenu(juce::PopupMenu& menu);
    // "加入自选" and "删除自选", each left out when empty.
    void fillWatchListMenus(juce::PopupMenu& menu);
    void fillOverlayMenu(juce::PopupMenu& menu);
    // The commands for the selected block; nothing without one.
    void fillIndicatorMenu(juce::PopupMenu& menu);
    // A submenu of the listed indicator names (600 + i) and "更多指标...", added under the title.
    void addIndicatorSwitchMenu(juce::PopupMenu& menu, const juce::String& title, const std::vector<juce::String>& names);

    // Shows the menu with its corner at the screen point, the place of the click that asked for
    // it (never the mouse position read when the menu appears: it may have moved, and a click
    // made by a program has no pointer there); 0 keeps the standard item height. Its result
    // reaches menuCallback with the extra value (the sub-pane's index, −1 for the price pane),
    // unless this object has gone by then.
    void show(juce::PopupMenu menu, int extra, juce::Point<int> screenPoint, int standardItemHeight = 0);
    // The options of a menu shown at the screen point.
    static juce::PopupMenu::Options optionsAt(juce::Point<int> screenPoint, int standardItemHeight = 0);
    // Puts a menu on the screen; the program's shows it without a modal loop (tests replace it).
    std::function<void(juce::PopupMenu, const juce::PopupMenu::Options&, std::function<void(int)>)> present;
    // The callback of a menu that the chart showed itself.
    std::function<void(int)> callbackFor(int extra);

    // A dismissed menu (0) cancels an unfinished range selection; anything else goes to
    // onMenuResult.
    void menuCallback(int id, int extra);
    void onMenuResult(int id, int extra);
    void runIndicatorCommand(int command);
    void showCandleStyleDialog();
    // The parameter dialog over the blocks (the indicator parameter button gives all of the price
    // pane's); without blocks it says that there is no indicator.
    void showParameterDialog(std::vector<CFormulaBlock*> blocks);

    // The group keys of the watch-list items of the last filled menu.
    const std::map<int, juce::String>& getMenuGroupKeys() const { return menuGroupKeys; }

private:
    void parametersChanged(CFormulaBlock* block) override { host.rerunBlock(block); }
    void changeWatchList(int id);

    ChartMenuHost& host;
    std::vector<juce::String> menuFormulaNames;
    std::map<int, juce::String> menuGroupKeys;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ChartMenus)
};
