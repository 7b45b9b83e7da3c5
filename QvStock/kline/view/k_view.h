// The candlestick painter of a bar model (the price pane's CK_Data, an overlaid security's
// model): draws the visible bars as candles in the skin's rising and falling colours and body
// styles, marks the highest and lowest price, and converts between bars and prices on one side
// and pixels on the other, for the crosshair, the range selection and the drawing tools.
//
// The per-bar records are computed once per change (recompute) and only read by drawing. After
// a push that left window and range as they were, refreshChanged recomputes only the bars that
// changed and names the columns to repaint; drawing then touches only the candles inside the
// Graphics' clip.
//
// Message thread only. The model is not owned and must outlive the painter.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"
#include "look/skin/colour_ids.h"
#include "drawing/key_point.h"
#include "kline/model/bar_store.h"
#include "kline/view/basic_view.h"
#include "kline/view/fills.h"
#include "drawing/candle_record.h"

// A price and the visible bar it belongs to (0 = the first visible bar).
struct PriceAtBar {
    double price = 0;
    int index = 0;
};

// Body styles of candles.
namespace kline {
constexpr int hollowBody = 1;
constexpr int solidBody = 2;
// The candle painter's defaults: falling bars solid, rising bars hollow.
constexpr int defaultFallingStyle = solidBody;
constexpr int defaultRisingStyle = hollowBody;
}  // namespace kline

template <typename T>
class CK_View : public CBasic_View<T> {
    using Base = CBasic_View<T>;

public:
    // pricesToPoints flags.
    static constexpr int setY = 1;
    static constexpr int setX = 2;

    explicit CK_View(T* barModel) : model(barModel) {}

    void draw(juce::Graphics& g) override;
    void setBounds(juce::Rectangle<int> r) override {
        Base::setBounds(r);
        recompute();
    }
    // Selects the candles when p lies on a candle's body between its high and low; (-1, -1)
    // clears the selection; a point further left or up changes nothing.
    bool selectAt(juce::Point<int> p) override;
    // The visible bar at x; with clamp any x left of the last bar gives one, without it only a
    // point on a drawn body between the bar's high and low. -1 for none.
    int barIndexAt(int x, int y, bool clamp) override;
    bool refresh() override {
        this->dirty = true;
        return recompute();
    }
    // The screen point of a price at the bar with exactly this time; (-1, -1) when none has it.
    virtual juce::Point<float> pointAtTime(std::int64_t time, double price);
    virtual void drawCandle(juce::Graphics& g, float yOpen, float yHigh, float yLow, float yClose, double x,
                            double halfWidth, int direction, juce::Colour colour, int index);

    // Fills the records of the visible bars when dirty; false without a model or bars.
    bool recompute();
    // After a change of the model: recomputes what the change needs and gives the part of the
    // area to repaint: the columns of the bars that changed when window, count and range stayed
    // as they were, the whole area otherwise; empty when nothing visible changed. A window that
    // moved on to newer bars (new bars pushed) with count and range as they were keeps the
    // records of the bars still visible and unchanged, moved to their new columns, and places
    // only the others.
    juce::Rectangle<int> refreshChanged();
    void releaseBars() {
        viewBars.clear();
        viewBarCount = 0;
    }

    void pricesToPoints(const PriceAtBar* prices, juce::Point<float>* points, int n, int flags) const;
    // The bar index (not limited to the visible bars) and price of each point.
    void pointsToPrices(const juce::Point<float>* points, PriceAtBar* out, int n) const;
    int barIndexAtX(float x, bool clamp) const;
    // The centre and close of a visible bar; (-1, -1) when there is none.
    juce::Point<float> closePointOf(int index) const;

    // Anchor conversions of the drawing tools.
    void keyPointToScreen(KeyPoint* k) const;
    void keyPointFromScreen(KeyPoint* k) const;
    void keyPointFromScreenSnapped(KeyPoint* k, bool snap) const;
    // Appends the records of the visible bars between the two points (left to right).
    void barsBetween(juce::Point<float> a, juce::Point<float> b, std::vector<CandleRecord>& out) const;
    // Replaces out by the model's bars between the two points.
    void barRecordsBetween(juce::Point<float> a, juce::Point<float> b, std::vector<_KLINEDATA>& out) const;

    // {falling style, rising style}: 1 hollow, 2 solid, other values wicks only.
    std::pair<int, int> getCandleStyles() const { return {fallingStyle, risingStyle}; }
    void setCandleStyles(std::pair<int, int> styles) {
        fallingStyle = styles.first;
        risingStyle = styles.second;
    }

    void drawHighLowMarks(juce::Graphics& g);
    void drawSelectionMarks(juce::Graphics& g);

    int getViewBarCount() const { return viewBarCount; }
    const CandleRecord& getRecord(int i) const { return viewBars[static_cast<std::size_t>(i)]; }
    bool isSeriesSelected() const { return seriesSelected; }
    // 1 rising, -1 falling, as the candle of the record is coloured.
    static int directionOf(const CandleRecord& record) {
        if (record.open > record.close)
            return -1;
        if (record.close > record.open)
            return 1;
        return record.previousClose > record.open ? -1 : 1;
    }

private:
    // What the records were computed for.
    struct Basis {
        int begin = 0;
        int end = -1;
        int count = 0;
        bool atNewest = true;
        double max = -DBL_MAX;
        double min = -DBL_MAX;
        int maxIndex = -1;
        int minIndex = -1;
        bool operator==(const Basis& o) const {
            return begin == o.begin && end == o.end && count == o.count && atNewest == o.atNewest && max == o.max &&
                   min == o.min && maxIndex == o.maxIndex && minIndex == o.minIndex;
        }
    };

    Basis currentBasis() const;
    // Follows a window that moved on to now as refreshChanged tells; false when the records
    // cannot be kept (another geometry or range, no unchanged bar left in view).
    bool followWindow(const Basis& now);
    // The x of the centre of visible bar i.
    float centreOf(int i) const {
        const float x0 = static_cast<float>(this->plotArea.getX()) + this->barWidth / 2;
        return x0 + static_cast<float>(i) * this->getBarPitch();
    }
    void fillRecord(const kline::ValueScale& scale, int i, int barIndex);
    void pricesToPoints(const kline::ValueScale& scale, const PriceAtBar* prices, juce::Point<float>* points, int n,
                        int flags) const;
    // Sets the anchor's price, time and offset from its position; the bar index, -1 when the
    // painter is dirty, has no records or the position lies left of the plot.
    int anchorAtPosition(KeyPoint* k) const;
    // The bar indexes of two points; false while dirty, without records or left of the plot.
    bool barIndexesBetween(juce::Point<float> a, juce::Point<float> b, int& first, int& last) const;
    // Records where the candle's body would be drawn, as drawCandle does.
    void rememberBody(int index, float yHigh, float yLow, double left);
    static juce::Colour skinColour(int colourId) {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colourId);
    }

    bool seriesSelected = false;
    int viewBarCount = 0;
    T* const model;
    std::vector<CandleRecord> viewBars;
    int fallingStyle = kline::defaultFallingStyle;
    int risingStyle = kline::defaultRisingStyle;
    Basis computedFor;
};

#include "kline/view/k_view_impl.h"
