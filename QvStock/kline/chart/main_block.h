// The price pane of the K-line chart: the pane with the candles. It owns the chart's bar model
// (CK_Data) and everything drawn over the candles: the candle painter (in its ViewContext
// child), the price axis at the right edge, the indicator blocks drawn over the candles, the
// drawing-line layer (full form only) and the shared value range all of them contribute to.
// Every change of security, period, adjustment, coordinate type, data or range is routed from
// here to these parts in a fixed order. The pane also answers the drawing tools' and the
// crosshair's conversions between bars, prices and pixels, and shows a notice over itself while
// the bars, whose first reply did not come, are asked for again.
//
// The pane is buffered to an image: a repaint of one child redraws only that child's area.
//
// Message thread only. The listener is not owned and is never called during destruction.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/chart_notice.h"

#include "kline/axes/y_coordinate.h"
#include "kline/chart/chart_environment.h"
#include "kline/indicator/formula_block.h"
#include "kline/model/calc_max_min_value.h"
#include "kline/model/k_data.h"
#include "kline/news/info_land_mine.h"
#include "kline/news/news_bars.h"
#include "kline/overlay/overlay_blocks.h"
#include "kline/view/k_view.h"

class CLine_Manager;
class CK_MainBlock;

// The grid and the candles, under the blocks and the line layer; takes no clicks.
class ViewContext : public juce::Component {
public:
    explicit ViewContext(CK_MainBlock& pane);
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    CK_MainBlock& pane;
};

class CK_MainBlock : public juce::Component, private CCalc_MaxMinValue::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A block drawn over the candles was removed; the type of the formula it showed.
        virtual void formulaRemoved(int formulaType) = 0;
        // A block was added or got another formula.
        virtual void formulaSet(CFormula_Data* data) = 0;
        // Tab showed (true) or hid the indicator blocks.
        virtual void indicatorsShown(bool shown) = 0;
    };

    using Blocks = std::vector<std::unique_ptr<CFormulaBlock>>;

    explicit CK_MainBlock(ChartEnvironment environment = {});
    ~CK_MainBlock() override;

    // The model, painter, axis and range object; once, before anything else.
    void buildChildren();
    // The drawing-line layer with its five conversions connected (full form only).
    void createLineLayer();
    // The news-marker strip over the top of the plot (full form only); it asks for news when the
    // security or period changes and on a fresh subscription, and places its markers again when
    // the bars change.
    void createNewsLayer();
    void setListener(Listener* newListener) { listener = newListener; }
    CK_Data* getData() const { return kData.get(); }

    // ---- security, period, adjustment, window --------------------------------------------
    // Shows the code in the period and subscribes, unless both are as shown already.
    void showSecurity(const juce::String& code, int period);
    // A period 0-8 (another is refused); the line layer follows; subscribes again.
    void changePeriod(int period);
    // 0 none, 1 forward, 2 backward (another is refused); subscribes again.
    void setPriceAdjustment(int adjustment);
    // The data connection is back: the news markers are asked for again (the bars' and the
    // overlays' subscriptions the data module has made again itself).
    void connectionReopened();
    void setDefaultCount(int n) { kData->setDefaultCount(n); }
    // Moves the window by len bars (byBars and fewer bars than the window holds) or by a page.
    void scrollBy(int len, bool byBars);
    // The model's change signal, passed on by the chart.
    void dataChanged(int changeCode);

    // ---- coordinates and axis -----------------------------------------------------------------
    // 1 numeric, 2 percentage, 3 logarithmic.
    void setCoordinateType(int type);
    int getCoordinateType() const { return priceAxis->getCoordType(); }
    void setIndexLabels(bool on) { priceAxis->setIndexLabels(on); }
    int getAxisWidth() const { return priceAxis->getPreferredWidth(); }
    // The price axis's vernier shows the value at the point's height (in pane coordinates).
    void showAxisValueAt(juce::Point<float> point);
    // The price axis's vernier shows value at the point's height.
    void showAxisValue(juce::Point<float> point, double value);
    // A selected price pane frames its price axis while its chart has the keys (kline::chartHasKeys).
    void setSelected(bool on);
    bool isSelected() const { return selected; }

    // ---- indicator blocks over the candles ----------------------------------------------------
    // Null (nothing added) for a name without a formula.
    CFormulaBlock* addMainFormula(const juce::String& name);
    // Places the named formula: the block showing it, else the block of its formula type, takes
    // it (so the pane draws one indicator, whose lines its legend names); else a new block shows
    // it. Nothing for an empty or unknown name.
    void showMainFormula(const juce::String& name);
    // The first block of the formula's type takes it, or a new block shows it.
    void applyFormula(const formula::FormulaPtr& formula);
    CFormulaBlock* findFormulaBlock(const juce::String& name) const;
    // Removes and deletes the block; nothing for a block not listed. The listener is told.
    void removeFormulaBlock(CFormulaBlock* block);
    // The first block drawing a formula of the type goes; the listener is told.
    void removeFormulaOfType(int formulaType);
    void reloadFormulaBlocks();
    // A formula was renamed or deleted, or a preview ended: a block made for a preview alone
    // goes; one showing another formula than the store's of its name takes that again
    // (CFormulaBlock::endPreview).
    void syncFormulaNames();
    const Blocks& getFormulaBlocks() const { return formulaBlocks; }
    // Whether one of the blocks owns the series data.
    bool ownsData(const CFormula_Data* data) const;
    // {falling, rising} candle styles, also handed to every block.
    std::pair<int, int> getCandleStyles() const { return candleView->getCandleStyles(); }
    void setCandleStyles(std::pair<int, int> styles);

    // ---- overlaid securities -------------------------------------------------------------------
    // Overlays the code (not the main code nor one overlaid; at most three); the first overlay
    // switches to percentage coordinates. Tells the parent (43368) and emits change code 6.
    OverlayBlocks::AddResult addOverlay(const juce::String& code);
    // Removes overlay n (1-based; below 1 all); the last one gone switches back to numeric
    // coordinates. Tells the parent (43369) and emits change code 6 in every case.
    void removeOverlay(int n);
    const std::vector<OverlayEntry>& getOverlayEntries() const { return overlays->getEntries(); }
    int getOverlayCount() const { return overlays->size(); }
    const OverlayBlocks& getOverlays() const { return *overlays; }
    // Codes of overlays taken off because their security became the main one.
    const std::vector<juce::String>& getParkedOverlayCodes() const { return parkedOverlayCodes; }

    // ---- conversions for the crosshair, the range selection and the drawing tools ----------
    juce::Point<float> closePointOf(int index) const { return offsetToPane(candleView->closePointOf(index)); }
    int barIndexAtX(juce::Point<float> point, bool clamp) const;
    void barsBetween(juce::Point<float>& a, juce::Point<float>& b, std::vector<CandleRecord>& out) const;
    void getBarMetrics(float& pitch, float& gap) const;
    void keyPointToScreen(KeyPoint* k) const { candleView->keyPointToScreen(k); }
    void keyPointFromScreen(KeyPoint* k) const { candleView->keyPointFromScreen(k); }
    void keyPointFromScreenSnapped(KeyPoint* k, bool snap) const { candleView->keyPointFromScreenSnapped(k, snap); }
    // False without a line layer.
    bool isMouseOverLine(const juce::MouseEvent& e) const;
    // True without a line layer.
    bool hasNoSelectedLine() const;

    // ---- parts -------------------------------------------------------------------------------
    CK_View<CK_Data>& getCandleView() const { return *candleView; }
    CY_Coordinate& getPriceAxis() const { return *priceAxis; }
    ViewContext& getViewContext() const { return *viewContext; }
    CLine_Manager* getLineLayer() const { return lineLayer.get(); }
    InfoLandMine* getNewsLayer() const { return newsLayer.get(); }
    CCalc_MaxMinValue& getRangeCalculator() const { return *rangeCalc; }
    // The plot rectangle of the last layout, in pane coordinates.
    juce::Rectangle<int> getPlotBounds() const { return plotBounds; }
    // The notice that the bars are asked for again; null while none shows.
    juce::Label* getLateNotice() const { return lateNotice.shown(); }
    // Whether a block drawn over the candles hides them.
    bool hidesCandles() const;

    // Delete (the selected line, else the selected block), Up/Down (zoom; not taken), Tab.
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics&) override {}
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    void onRangeChanged(CCalc_MaxMinValue* calculator) override;
    // The block joins the pane: close signal, child, list.
    CFormulaBlock& adopt(std::unique_ptr<CFormulaBlock> block);
    // Removes the block at the index; its range leaves the range object.
    std::unique_ptr<CFormulaBlock> takeBlockAt(std::size_t index);
    void refreshPainters();
    void postToParent(int commandId);
    std::pair<double, double> currentRange() const;
    void loadNews();
    juce::Point<float> offsetToPane(juce::Point<float> p) const;

    const ChartEnvironment environment;
    // Declared before everything that reads them, so they go last.
    std::unique_ptr<CCalc_MaxMinValue> rangeCalc;
    std::unique_ptr<CK_Data> kData;
    std::unique_ptr<CY_Coordinate> priceAxis;
    std::unique_ptr<CK_View<CK_Data>> candleView;
    std::unique_ptr<ViewContext> viewContext;
    Blocks formulaBlocks;
    std::unique_ptr<OverlayBlocks> overlays;
    std::vector<juce::String> parkedOverlayCodes;
    std::unique_ptr<CLine_Manager> lineLayer;
    std::unique_ptr<KDataNewsBars> newsBars;
    std::unique_ptr<InfoLandMine> newsLayer;
    juce::Rectangle<int> plotBounds;
    ChartNotice lateNotice{*this};
    // The merged range the painters last drew with.
    std::pair<double, double> drawnRange{-1.0, -1.0};
    Listener* listener = nullptr;
    bool selected = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
