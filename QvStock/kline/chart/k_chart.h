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
// The chart owns its children; it reaches the watch lists, the recently viewed list, the formula
// manager and editor windows and the indicators' usage pages through their installed services and
// the data module through Services (tests replace them).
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
#include "kline/chart/chart_environment.h"
#include "kline/chart/main_block.h"
#include "kline/chart/shared_toolbox.h"
#include "kline/indicator/formula_tools.h"
#include "kline/indicator/formula_usage_host.h"
#include "kline/menus/chart_menus.h"
#include "kline/selection/area_operator.h"
#include "kline/reticle/reticle.h"
#include "kline/reticle/reticle_view.h"
#include "kline/title/title_buttons.h"
#include "kline/title/title_legend.h"
#include "kline/view/drag_resize.h"

class CX_Coordinate;
class PastDayMinutes;

class Qv_KChart : public BaseComponent,
                  public PeriodChart,
                  public FormulaUsageHost,
                  private CQv_Reticle::Listener,
                  private Title_Legend::Listener,
                  private Title_Buttons::Listener,
                  private CK_MainBlock::Listener,
                  private CK_FormulaTools::Listener,
                  private ChartMenuHost,
                  private RangeSelectionHost,
                  private FormulaManagerListener,
                  private FormulaEditorListener {
public:
    // What the chart needs of the data module and the desktop; each may be replaced (tests do).
    struct Services {
        // The record `step` places from the code in the code table (step 0: the code itself);
        // false when there is none.
        std::function<bool(const juce::String& code, int step, ObjInfo& out)> lookUp;
        // Clears the local K-line cache of the codes (all for none); true when it was cleared.
        std::function<bool(const std::vector<std::string>& codes)> cleanKCache;
        // A modal notice titled "提示" (360 x 200, one button), and a prompt with the warning
        // icon (420 x 260).
        std::function<void(const juce::String& text)> notify;
        std::function<void(const juce::String& text)> prompt;
        // A notice bubble over the chart.
        std::function<void(const juce::String& text)> bubble;
        // Runs the stock picker; true with the picked code.
        std::function<bool(juce::String& code)> chooseStock;
        // The minute chart of the past day of the bar time (seconds since 1970) in its dialog;
        // whether that dialog is open.
        std::function<void(const juce::String& code, std::int64_t time)> showPastDay;
        std::function<bool()> isPastDayShowing;
    };

    explicit Qv_KChart(const juce::String& name, ChartEnvironment environment = {});
    ~Qv_KChart() override;

    Services& getServices() { return services; }

    // ---- BaseComponent -----------------------------------------------------------------------
    void applyProperties(const juce::var& properties) override;
    void loadArchive(const juce::var& defaults) override;
    void saveArchive() override;
    void resubscribe() override;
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
    void changePeriod(int period) override;
    void stepPeriod(bool forward);
    // 0-2; another adjustment is refused.
    void setPriceAdjustment(int adjustment) override;
    int getPriceAdjustment() override;
    int getPeriodIndex() const override;
    // Whether the security is in the default watch-list group; the watch button shows it.
    bool updateWatchListState();
    bool isInDefaultWatchList() const { return inDefaultWatchList; }

    // ---- sub-panes ---------------------------------------------------------------------------
    // 0 (the price pane alone) to 8; above 8 gives 8.
    void setSubPaneCount(int n) override;
    int getSubPaneCount() override { return static_cast<int>(subPanes.size()); }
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
    CFormulaBlock* findSelectedBlock() const override;
    // The names the context menu offers for switching an indicator (mainChart: the price pane's).
    std::vector<juce::String> buildIndicatorNameList(bool mainChart, unsigned count) const;

    // ---- keys, crosshair, menus --------------------------------------------------------------
    bool handleKey(const juce::KeyPress& key);
    void moveCrosshair(int step, int count);
    // key: leftKey (at the last bar), rightKey (at the first bar) or 0 (at the mouse).
    void showCrosshair(int keyCode);
    void hideCrosshair();
    void showDrawingTools() override;
    void hideDrawingTools();
    bool isCrosshairShown() const { return crosshair->isVisible(); }
    // The legend, the sub-panes' legends, the time axis and the price axis show the point's values.
    void updateCursorDisplays(juce::Point<float> point);
    // The information box moves to the other side when the crosshair line at x runs under it.
    void keepInfoBoxClearOf(float x);
    // The context menu for a right click at the point (chart coordinates); the extra value of
    // the menu (sub-pane index, -1 for the price pane) in paneOut. Empty where none opens.
    juce::PopupMenu buildContextMenu(juce::Point<int> point, int& paneOut);
    // The context menus and their dispatcher (ids in ChartMenus::Item).
    ChartMenus& getMenus() { return *menus; }
    // The range selection of the price pane; null in the lite form.
    AreaOperator* getRangeSelection() override { return lite ? nullptr : rangeSelection.get(); }

    // ---- parts -------------------------------------------------------------------------------
    bool isLite() const override { return lite; }
    CK_MainBlock& getPricePane() const { return *pricePane; }
    CK_Data& getData() const { return *pricePane->getData(); }
    CX_Coordinate& getTimeAxis() const { return *timeAxis; }
    CQv_Reticle& getCrosshair() const { return *crosshair; }
    CQv_ReticleView& getInfoBox() const { return *infoBox; }
    Title_Legend& getLegend() const { return *legend; }
    // Null in the lite form.
    Title_Buttons* getTitleButtons() const { return titleButtons.get(); }
    CK_FormulaTools* getFormulaTabBar() const { return formulaTabBar.get(); }
    CFormulaBlock* getSubPane(int index) const { return subPanes[static_cast<std::size_t>(index)].get(); }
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
    void resized() override;
    void handleCommandMessage(int commandId) override;

private:
    void createChildren();
    std::unique_ptr<CFormulaBlock> createSubPane(const juce::String& name);
    CFormulaBlock& appendSubPane(std::unique_ptr<CFormulaBlock> block);
    void connectClose(CFormulaBlock& block);
    void onSubPaneClosed(CFormulaBlock* block);
    void removeSubPaneAt(std::size_t index);
    void syncTabBar();
    void onDataChanged(int changeKind);
    void handleLinkage(const juce::var& message);
    void handleFormulaStoreMessage(FunctionNo number);
    void pageThroughCodes(int direction);
    void cleanBarCache(bool allCodes);
    void openHistoryMinute(juce::Point<float> point);
    juce::Rectangle<int> paneArea() const;
    juce::Point<float> chartToPane(juce::Point<float> p) const;
    juce::Point<float> paneToChart(juce::Point<float> p) const;
    bool inPricePane(juce::Point<float> p) const;
    // The crosshair layer's origin, and its point, in chart coordinates.
    juce::Point<float> crosshairOrigin() const;
    juce::Point<float> crosshairPoint() const;
    // The sub-pane whose 2-pixel band above it holds the point; -1 for none.
    int borderBandAt(juce::Point<int> point) const;
    void showContextMenu(juce::Point<int> point);
    void applyOverlayEntries();

    // CQv_Reticle::Listener
    void crosshairMoved(const juce::Point<float>& position, CQv_Reticle* source) override;
    // Title_Legend::Listener
    void closeFormula(int formulaType) override;
    void legendWidthChanged() override;
    // The title buttons beside the legend, which comes first (Title_Buttons::giveWay).
    void layoutTitleRow();
    // Title_Buttons::Listener
    void addOverlay() override;
    void removeOverlay(int index) override;
    void fillOverlayMenu(juce::PopupMenu& menu) override;
    void setInWatchList(bool added) override;
    void showIndicatorSettings() override;
    void showIndicatorUsage() override;
    // CK_MainBlock::Listener
    void formulaRemoved(int formulaType) override;
    void formulaSet(CFormula_Data* data) override;
    void indicatorsShown(bool shown) override;
    // ChartMenuHost
    juce::String getRegisteredName() const override { return getComponentName(); }
    int getCoordinateType() const override;
    juce::StringArray getOverlayNames() const override;
    std::vector<int>* getMaRows() override { return &maRows; }
    void getCandleStyles(int& falling, int& rising) const override;
    void setCandleStyles(int falling, int rising) override;
    void setCoordinateType(int type) override;
    void showIndicator(const juce::String& name, int pane) override;
    void showFormulaManager() override;
    void editFormula(CFormulaBlock* block) override;
    void rerunBlock(CFormulaBlock* block) override;
    void commonFormulasChanged() override;
    void changeWatchList(bool add, const juce::String& groupKey) override;
    // RangeSelectionHost (positions in the chart's coordinates)
    void fillKeyPoint(KeyPoint& point) override;
    void placeKeyPoint(KeyPoint& point) override;
    int barOffsetAt(juce::Point<float> position) override;
    void collectBars(const KeyPoint& from, const KeyPoint& to, std::vector<_KLINEDATA>& out) override;
    CK_Data& getKData() override { return getData(); }
    void repaintChart() override { repaint(); }
    juce::Range<float> bandRows() override;
    juce::Point<int> chartScreenPosition() override { return getScreenPosition(); }
    // The choice goes to the menus' one dispatcher (17, 18, or 0 for a dismissed menu).
    void showMenu(const juce::PopupMenu& menu, juce::Point<float> at, std::function<void(int)> onResult) override;
    // The price pane's plot's top-left corner in the chart's coordinates.
    juce::Point<float> plotOrigin() const;
    // CK_FormulaTools::Listener
    void getShownIndicators(std::vector<juce::String>& names) override;
    void tabClicked(const juce::String& name, CK_FormulaTools* bar) override;
    void groupChosen(const juce::String& combination) override;
    // FormulaManagerListener (the manager the chart opened as a picker)
    void commonFlagChanged(formula::CFormula* formula, bool isCommon) override;
    void formulasChanged() override;
    void formulaChosen(const juce::String& name) override;
    // FormulaEditorListener (the editor the chart opened on the selected block's formula)
    bool nameExists(const juce::String&) override { return false; }
    void formulaModified(const juce::String& name) override;
    void previewFormula(formula::CFormula* formula) override;
    juce::String currentName() override;
    void editCancelled() override { formulasChanged(); }
    // The legend takes a price-pane block's data again (its name and parameters) and its values.
    void showInLegend(CFormulaBlock& block);

    const ChartEnvironment environment;
    Services services;
    SharedToolbox toolbox;
    std::unique_ptr<CK_MainBlock> pricePane;
    std::unique_ptr<CX_Coordinate> timeAxis;
    std::vector<std::unique_ptr<CFormulaBlock>> subPanes;
    std::vector<int> maximisedSubPanes;
    std::unique_ptr<CQv_Reticle> crosshair;
    std::unique_ptr<CQv_ReticleView> infoBox;
    std::unique_ptr<CK_FormulaTools> formulaTabBar;
    std::unique_ptr<Title_Buttons> titleButtons;
    juce::Rectangle<int> titleRow;
    std::unique_ptr<Title_Legend> legend;
    // Null in programs without the intraday chart.
    std::unique_ptr<PastDayMinutes> minuteDialog;
    DragResize resizer;
    bool draggingBorder = false;
    boost::signals2::scoped_connection dataConnection;
    int codeStep = 0;
    int pageStep = 1;
    bool lite = false;
    bool inDefaultWatchList = false;
    bool crosshairFollowsMouse = true;
    juce::Point<int> lastMousePosition;
    // The moving-average rows the parameter dialog shows enabled.
    std::vector<int> maRows;
    std::unique_ptr<ChartMenus> menus;
    // Used in the full form only; a left press in the price pane off the drawing lines starts it.
    std::unique_ptr<AreaOperator> rangeSelection;
    bool selectingRange = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
