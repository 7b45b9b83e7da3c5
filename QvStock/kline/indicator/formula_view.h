// The painter of one formula run's outputs in an indicator pane or over the price pane: every
// output becomes an item with one record per bar (positions mapped once per run or range change,
// kline/indicator/formula_records.h), painted by the formula's type: indicator lines by their
// style (eleven line styles), drawing functions by their kind (icons, lines, sticks, texts,
// numbers, regions, K-lines, gradients: kline/indicator/formula_drawings.h), trading systems
// as entry and exit marks with their trade prices, stock-selection conditions as flags under the
// bars. It also finds the line under a mouse click.
//
// A plain object bound to one data model, which it does not own. No coordinate is ever NaN: a
// missing value, a value not above 0 on a logarithmic pane, an unusable range or a bar pitch of 0
// gives no point, and whatever has no point is not drawn.
//
// Records are placed for the visible bars: after every run, and again for the new window after
// every window or range change (refresh). A run that changed only the newest bar, or added one
// bar and moved the window on by it, keeps the rows of the other bars when the range, the plot
// and the coordinates are those of the last placement: only the changed bars are placed.
//
// Message thread only.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "kline/indicator/formula_data.h"
#include "kline/indicator/formula_drawings.h"
#include "kline/indicator/formula_records.h"
#include "kline/view/basic_view.h"

namespace kline {

// The signal mark of a trading system's output: ENTERLONG 1 (arrow up), EXITLONG 0 (arrow down),
// ENTERSHORT 4 (triangle down), any other 2 (triangle up).
int signalMarkKind(const std::string& name);

}  // namespace kline

template <typename Model>
class CFormula_View : public CBasic_View<Model> {
public:
    explicit CFormula_View(Model* model);

    void draw(juce::Graphics& g) override;
    // After a run (new items) or a window or range change (positions only).
    bool refresh() override;

    // The item whose line passes within 3 pixels of the point (the painter's coordinates); -1
    // for none.
    int hitTest(juce::Point<float> p) const;
    // Body styles of falling and rising K-lines drawn by KLINE: 1 outline, 2 filled, else none.
    void setCandleStyles(int falling, int rising) {
        fallingStyle = falling;
        risingStyle = rising;
    }
    // The formula type painted last: 0 indicator, 1 selection, 2 trading system; -1 before.
    int getPaintedFormulaType() const { return formulaType; }
    void setSelected(bool on) { this->selected = on; }
    bool isSelected() const { return this->selected; }

    bool prepareItems();
    void placeLineOutputs();
    void rescale();
    float valueToY(double value) const;
    void setBarX(float firstX, std::vector<FormulaBarRecord>& records) const;

    // After a run that changed only the newest bar (same window, same range): recomputes that
    // bar's records and returns the part of the painter to repaint; empty when a whole repaint
    // is needed instead.
    juce::Rectangle<int> refreshNewest();
    // After a run that added one bar and moved the window on by it (same range, plot and
    // coordinates): places the newest bar of the run before and the new one, and keeps the rows
    // of the others. False when a whole refresh is needed instead; the whole pane repaints either
    // way, as every bar moved.
    bool refreshAppended();

    const std::vector<FormulaViewItem>& getItems() const { return items; }

private:
    using Frame = kline::FormulaPaintFrame;
    using Thinning = Frame::Thinning;
    using Window = Frame::Window;

    bool rangeUsable() const;
    float pitch() const { return this->barWidth + this->gap; }
    float firstBarX() const { return static_cast<float>(this->plotArea.getX()) + this->barWidth / 2.0f; }
    // The rows of the pane's value range and plot now.
    kline::FormulaRows rows() const;

    // What rows were placed for: the window, the range, the plot, the coordinates and the run.
    struct Placement {
        Window window;
        double max = -DBL_MAX;
        double min = -DBL_MAX;
        juce::Rectangle<int> plot;
        int coordinates = -1;
        std::uint64_t run = 0;
    };
    // The placement the model and the pane ask for now, with the model's range.
    Placement wanted() const;
    // True when the last run is the one after the placed one and everything but the window is
    // as placed.
    bool nextRunOfSamePlacement(const Placement& now) const;
    // Takes the last run's outputs for the items (same outputs, as the run change says) and
    // places bars from..to; false when they no longer match the items.
    bool placeRunBars(int from, int to);
    juce::Colour outputColour(const FormulaViewItem& item) const;

    // The placer of records for the model's window, with the pane's rows now.
    kline::FormulaRecordPlacer placer() const;

    void drawLine(juce::Graphics& g, const Frame& f, const FormulaViewItem& item, juce::Colour colour);
    void drawSelectionMarks(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const;

    void drawPlainLine(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const;
    void drawSticks(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const;
    void drawColourSticks(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const;
    void drawVolumeSticks(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const;
    void drawDots(juce::Graphics& g, const Frame& f, const FormulaViewItem& item, int style) const;
    void drawDashedLine(juce::Graphics& g, const Frame& f, const FormulaViewItem& item, const float* dashes,
                        int dashCount) const;

    void drawTradeSignals(juce::Graphics& g, const Frame& f, const FormulaViewItem& item) const;
    void drawSelectionFlags(juce::Graphics& g, const Frame& f, const FormulaViewItem& item, juce::Colour colour) const;
    void drawSignalMark(juce::Graphics& g, juce::Point<float> p, int mark, juce::Colour colour) const;
    double tradePrice(int bar, int mode) const;

    Model* const model;
    std::vector<FormulaViewItem> items;
    // The last items' record vectors while new items take them; kept for its room.
    std::vector<std::vector<FormulaBarRecord>> spareRecords;
    juce::Font font{14.0f};
    int formulaType = -1;
    int fallingStyle = 2;
    int risingStyle = 1;
    // What the records were last placed for, to tell which bars a run changed.
    Placement placed;
};

using CFormulaPainter = CFormula_View<CFormula_Data>;
