// The painting of a formula run's drawing functions (icons, lines, sticks, texts, numbers,
// regions, K-lines, gradients, slope and plane lines) from their records, and what every painter
// of a pane's records reads of the pane for one draw: its plot, its bar pitch, the bars it shows
// and the bars within the clip.
//
// Plain objects made for one draw; message thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <limits>

#include <juce_graphics/juce_graphics.h>

#include "kline/indicator/formula_records.h"

namespace kline {

// The pane as one draw sees it.
struct FormulaPaintFrame {
    // Which visible bars a painter draws: all, thinned to about two per pixel column, or the
    // flagged ones thinned.
    enum class Thinning { none, allBars, flaggedBars };

    // The bars of an output the pane shows: the model's window within the output's records.
    struct Window {
        int begin = 0;
        int end = -1;
        bool operator==(const Window& o) const { return begin == o.begin && end == o.end; }
    };

    juce::Rectangle<int> plot;
    float barWidth = 0;
    float pitch = 0;
    // The model's window.
    int begin = 0;
    int end = -1;
    // The bars within the clip (with a bar of margin for the segments that reach in).
    int drawFrom = 0;
    int drawTo = std::numeric_limits<int>::max();
    FormulaRows rows;

    float firstBarX() const { return static_cast<float>(plot.getX()) + barWidth / 2.0f; }

    Window visible(const FormulaViewItem& item) const {
        return {std::max(begin, 0), std::min(end, static_cast<int>(item.bars.size()) - 1)};
    }

    // Calls fn(bar index, record) for each visible bar within the clip with a value that the
    // thinning keeps.
    template <typename Fn>
    void forEachDrawnBar(const FormulaViewItem& item, Thinning thinning, Fn fn) const {
        const Window w = visible(item);
        Thinner thin{firstBarX()};
        for (int i = w.begin; i <= std::min(w.end, drawTo); ++i) {
            const auto& r = item.bars[static_cast<std::size_t>(i)];
            if (thinning == Thinning::flaggedBars && !r.flag)
                continue;
            if (thinning != Thinning::none && !thin.use(r.p1.x))
                continue;
            if (i >= drawFrom && r.hasValue())
                fn(i, r);
        }
    }

    // Thinning: at most about two bars per pixel column are drawn.
    struct Thinner {
        float lastX;
        bool use(float x) {
            if (x == lastX || x > lastX + 0.5f) {
                lastX = x;
                return true;
            }
            return false;
        }
    };
};

// Paints the drawing outputs of one run for one draw.
class FormulaDrawingPainter {
public:
    // barDirection(i): below 0 for a falling bar of the chart; fallingStyle and risingStyle the
    // bodies of the K-lines KLINE draws (1 outline, 2 filled, else none); textFont the font of
    // DRAWTEXT.
    FormulaDrawingPainter(const FormulaPaintFrame& frame, std::function<int(int)> barDirection, int fallingStyle,
                          int risingStyle, const juce::Font& textFont);

    // Paints the item's records by its drawing's kind, in colour (already set on g).
    void paint(juce::Graphics& g, const FormulaViewItem& item, juce::Colour colour) const;

private:
    using Thinning = FormulaPaintFrame::Thinning;

    void drawIcons(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawStraightLine(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawPolyline(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawSticklines(juce::Graphics& g, const FormulaViewItem& item, juce::Colour colour) const;
    void drawTexts(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawNumbers(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawVerticalLines(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawPartLine(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawFillRegion(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawKLines(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawGradientBackground(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawSlopeLines(juce::Graphics& g, const FormulaViewItem& item) const;
    void drawPlaneLine(juce::Graphics& g, const FormulaViewItem& item) const;
    // A segment in a drawing's line style: dashed, dotted, dash-dotted or solid.
    static void drawStyledSegment(juce::Graphics& g, juce::Line<float> line, float width, int style);

    const FormulaPaintFrame& frame;
    std::function<int(int)> barDirection;
    int fallingStyle;
    int risingStyle;
    const juce::Font& font;
};

}  // namespace kline
