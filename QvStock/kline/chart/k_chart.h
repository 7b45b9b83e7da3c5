// The K-line chart as a page content ("KChart"): one security's candles in nine periods and three
// price adjustments, with the price pane (CK_MainBlock), up to eight indicator sub-panes, the time
// axis, the crosshair and its information box, the title row (legend and buttons), the indicator
// tab bar and the drawing toolbox. It follows security linkage (200), formula keys (204), period
// shortcuts (208) and formula-store messages (210-212), forwarded key presses ("KEYCODE"), the
// mouse and the keys; it keeps its settings under its "ArchiveName" in the per-user store.
//
// The lite form (layout property "isLite"; home page, quote-list side charts, chart grids) has
// no title buttons, tab bar, drawing lines or archive: "MA" on the price pane and one "VOL"
// sub-pane; Enter and a double-click open the full K-line page.
//
// A crosshair move repaints only the crosshair, the information box, the axes' verniers and the
// legends' values, never a pane.
//
// The chart coordinates its parts and owns them: the sub-pane stack (SubPaneStack), the crosshair
// (ChartCrosshair), the keys (ChartKeyHandler), the mouse (ChartMouse), the menus, title buttons
// and formula windows (ChartMenuActions), the range selection (ChartRangeHost); its kept settings
// go through settings_io and its defaults of Services are ChartServices::standard. It reaches the watch lists, the recently viewed list, the formula manager and
// editor windows and the indicators' usage pages through their installed services and the data
// module through Services (tests replace them).
// Message thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "frame/components/component_messages.h"
#include "frame/components/formula_windows.h"
#include "frame/grid/period_chart.h"
#include "look/desktop/menu_keys.h"
#include "kline/chart/chart_environment.h"
#include "kline/chart/chart_services.h"
#include "kline/chart/main_block.h"
#include "kline/chart/shared_toolbox.h"
#include "kline/indicator/formula_tools.h"
#include "kline/indicator/formula_usage_host.h"
#include "kline/menus/chart_menus.h"
#include "kline/reticle/reticle.h"
#include "kline/reticle/reticle_view.h"
#include "kline/selection/area_operator.h"
#include "kline/title/title_buttons.h"
#include "kline/title/title_legend.h"

class ChartCrosshair;
class ChartKeyHandler;
class ChartMenuActions;
class ChartMouse;
class ChartRangeHost;
class CX_Coordinate;
class PastDayMinutes;
class SubPaneStack;

class Qv_KChart : public BaseComponent,
                  public PeriodChart,
                  public FormulaUsageHost,
                  public MenuByKeys,
                  private Title_Legend::Listener,
                  private CK_MainBlock::Listener,
                  private CK_FormulaTools::Listener {
public:
    // What the chart needs of the data module and the desktop; each may be replaced (tests do).
    using Services = ChartServices;

    explicit Qv_KChart(const juce::String& name, ChartEnvironment environment = {});
    ~Qv_KChart() override;

    Services& getServices() { return services; }

    // ---- BaseComponent -----------------------------------------------------------------------
    void applyProperties(const juce::var& properties) override;
    void loadArchive(const juce::var& defaults) override;
    void saveArchive() override;
    void connectionReopened() override;
    bool previewFormula(const formula::FormulaPtr& formula) override;
    void setCode(const juce::String& code) override;
    juce::String getCode() override;
    juce::String getSecurityName() override;
    void handleMessage(const juce::Message& message) override;
    // PeriodChart: the grid sets the period of the bars directly.
    void setPeriod(int periodIndex) override;
    // FormulaUsageHost
    void showFormulaUsage(const juce::String& name, const juce::String& shortcut) override;

    // ---- security, period, adjustment ------------------------------------------------------
    void changeSecurity(const juce::String& code);
    // 0-8; another period is refused.
    void changePeriod(int period);
    void stepPeriod(bool forward);
    // 0-2; another adjustment is refused.
    void setPriceAdjustment(int adjustment);
    int getPriceAdjustment();
    int getPeriodIndex() const;
    // Whether the security is in the default watch-list group; the watch button shows it.
    bool updateWatchListState();
    bool isInDefaultWatchList() const { return inDefaultWatchList; }
    // Adds the security to, or removes it from, the watch-list group of the key; a bubble tells
    // what the store answered.
    void changeWatchList(bool add, const juce::String& groupKey);
    // The next (1) or previous (-1) code of the list the chart was opened from, else of the code
    // table by the page step.
    void pageThroughCodes(int direction);
    // Clears the local bar cache of the code, or of all codes, and says how that went.
    void cleanBarCache(bool allCodes);
    // The minute chart of the day of the bar under the point (chart coordinates).
    void openHistoryMinute(juce::Point<float> point);

    // ---- sub-panes ---------------------------------------------------------------------------
    // 0 (the price pane alone) to 8; above 8 gives 8.
    void setSubPaneCount(int n);
    int getSubPaneCount();
    // Appends a sub-pane with the indicator; nothing with 8 present or without such a formula.
    void addSubPane(const juce::String& name);
    void toggleMaximizeSubPane(int index);
    // The price pane and sub-panes take their share of the area between title row and axis.
    void layoutPanes();
    // The sub-pane whose bounds contain the point (chart coordinates); -1 for none.
    int subPaneIndexAt(juce::Point<int> point) const;
    // The indicator chosen by name (tab, formula key, menu) goes where the user expects it.
    void placeIndicator(const juce::String& name);
    // The selected indicator block: the price pane's first indicator when it is selected, else
    // the first selected sub-pane; null for none.
    CFormulaBlock* findSelectedBlock() const;
    // The names the context menu offers for switching an indicator (mainChart: the price pane's).
    std::vector<juce::String> buildIndicatorNameList(bool mainChart, unsigned count) const;
    // The indicator tab bar marks the shown indicators again.
    void syncTabBar();

    // ---- keys, crosshair, menus --------------------------------------------------------------
    bool handleKey(const juce::KeyPress& key);
    void moveCrosshair(int step, int count);
    // key: leftKey (at the last bar), rightKey (at the first bar) or 0 (at the mouse).
    void showCrosshair(int keyCode);
    void hideCrosshair();
    void showDrawingTools();
    void hideDrawingTools();
    bool areDrawingToolsShown() const;
    bool isCrosshairShown() const;
    // The legend, the sub-panes' legends, the time axis and the price axis show the point's values.
    void updateCursorDisplays(juce::Point<float> point);
    // The information box moves to the other side when the crosshair line at x runs under it.
    void keepInfoBoxClearOf(float x);
    // The context menu for a right click at the point (chart coordinates); the extra value of
    // the menu (sub-pane index, -1 for the price pane) in paneOut. Empty where none opens.
    juce::PopupMenu buildContextMenu(juce::Point<int> point, int& paneOut);
    // The selected drawing's menu; without one, the right click's menu at the crosshair, or at the
    // price pane's centre without it.
    bool openMenuByKeys() override;
    // The context menus and their dispatcher (ids in ChartMenus::Item).
    ChartMenus& getMenus();
    // The range selection of the price pane; null in the lite form.
    AreaOperator* getRangeSelection();

    // ---- parts -------------------------------------------------------------------------------
    bool isLite() const { return lite; }
    CK_MainBlock& getPricePane() const { return *pricePane; }
    CK_Data& getData() const { return *pricePane->getData(); }
    CX_Coordinate& getTimeAxis() const { return *timeAxis; }
    CQv_Reticle& getCrosshair() const;
    CQv_ReticleView& getInfoBox() const;
    Title_Legend& getLegend() const { return *legend; }
    // Null in the lite form.
    Title_Buttons* getTitleButtons() const { return titleButtons.get(); }
    CK_FormulaTools* getFormulaTabBar() const { return formulaTabBar.get(); }
    CFormulaBlock* getSubPane(int index) const;
    int getPageStep() const { return pageStep; }
    int getCodeStep() const { return codeStep; }
    // The period name of the index 0-8.
    static juce::String periodName(int period);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The keys came to the chart or left it: the selected panes' frames follow them.
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void resized() override;
    // The price pane moved or changed its size (a layout, a drag of its border): the legend's
    // room over it follows.
    void childBoundsChanged(juce::Component* child) override;
    void handleCommandMessage(int commandId) override;

private:
    void createChildren();
    void onDataChanged(int changeKind);
    void handleLinkage(const juce::var& message);
    void handleFormulaStoreMessage(FunctionNo number);
    juce::Rectangle<int> paneArea() const;
    void applyOverlayEntries();

    // Title_Legend::Listener
    void closeFormula(int formulaType) override;
    void legendSizeChanged() override;
    // The title buttons beside the legend, which comes first (Title_Buttons::giveWay).
    void layoutTitleRow();
    // CK_MainBlock::Listener
    void formulaRemoved(int formulaType) override;
    void formulaSet(CFormula_Data* data) override;
    void indicatorsShown(bool shown) override;
    // CK_FormulaTools::Listener
    void getShownIndicators(std::vector<juce::String>& names) override;
    void tabClicked(const juce::String& name, CK_FormulaTools* bar) override;
    void groupChosen(const juce::String& combination) override;

    const ChartEnvironment environment;
    Services services;
    SharedToolbox toolbox;
    std::unique_ptr<CK_MainBlock> pricePane;
    std::unique_ptr<CX_Coordinate> timeAxis;
    std::unique_ptr<SubPaneStack> subPanes;
    std::unique_ptr<ChartCrosshair> crosshair;
    std::unique_ptr<CK_FormulaTools> formulaTabBar;
    std::unique_ptr<Title_Buttons> titleButtons;
    juce::Rectangle<int> titleRow;
    std::unique_ptr<Title_Legend> legend;
    // Null in programs without the intraday chart.
    std::unique_ptr<PastDayMinutes> minuteDialog;
    std::unique_ptr<ChartKeyHandler> keys;
    std::unique_ptr<ChartMenuActions> menuActions;
    // Used in the full form only; a left press in the price pane off the drawing lines starts it.
    std::unique_ptr<ChartRangeHost> rangeSelection;
    std::unique_ptr<ChartMouse> mouse;
    boost::signals2::scoped_connection dataConnection;
    int codeStep = 0;
    int pageStep = 1;
    bool lite = false;
    bool inDefaultWatchList = false;
};
