// The common ground of the level, measuring and period tools: a drawn object that derives a list
// of guide lines (each a line in the object's coordinates and an optional label) from its
// anchors. The list is derived data, rebuilt from the anchors on every paint of a finished
// object (while placing it stays as the mouse handlers left it) and never saved.
//
// The hover, the hit test, the press on a selected object and the closing steps of a release are
// the same for every such tool and live here; each tool places its own anchors and builds its
// own guide lines. Message thread only.
#pragma once

#include <optional>
#include <vector>

#include "drawing/guide_line.h"
#include "drawing/line.h"

class GuideLineTool : public CLine {
public:
    // Nothing in states 1 and 2; over an anchor or a guide line the editing cursor, else the
    // normal one.
    void mouseMove(const juce::MouseEvent&) override;
    // Within the hit tolerance of any guide line, ends included.
    bool hitTestLine(juce::Point<float> point) override;

    const std::vector<GuideLine>& getGuideLines() const { return guideLines; }

    // The labels a paint in that font shows: the guide line's index and the box its text fills,
    // in guide line order. A label that would overlap one already shown is left out (its line
    // is still drawn), so close lines never run their texts together.
    struct ShownLabel {
        std::size_t guide;
        juce::Rectangle<float> box;
    };
    std::vector<ShownLabel> shownGuideLabels(const juce::Font& font) const;

protected:
    // Appends the derived lines to the ones already built from the anchors.
    virtual void buildGuideLines() {}
    // Where the text of the guide's (non-empty) label goes: its left edge and the top of its
    // 18-pixel row; nothing for a tool that labels no guide line. By default at the line's left
    // end, the row below it.
    virtual std::optional<juce::Point<float>> guideLabelPlace(const GuideLine& guide) const;

    // A release: in state 2 the next anchor at the pointer, resolved with snapping, ends the
    // placing; then the closing steps.
    void releaseAppending(const juce::MouseEvent& e);

    // How a paint starts, after setting the record's colour (and font): nothing to paint
    // (neither anchors nor guide lines, or an anchor the chart cannot place), the guide lines as
    // the mouse left them (placing, which may show lines before the first anchor, or a record
    // with another anchor count), or rebuilt from the anchors.
    enum class PaintStart { skip, asLeft, rebuild };
    PaintStart startPaint(juce::Graphics& g, bool withFont = true);
    // The whole-object and single-anchor drags of a selected object; false when the cursor asks
    // for neither. The anchor drag hands the pointer, resolved with snapping, to moveAnchor.
    bool dragSelected(juce::Point<float> at, const KeyPoint& pointer);
    virtual void moveAnchor(int index, const KeyPoint& pointer) { replaceKeyPoint(index, pointer); }

    // An anchor at the price on anchor 0's bar, positioned by the chart.
    KeyPoint pointAtPrice(double price);
    // Strokes the first solidCount guide lines in the record's style and the others dashed
    // 2 on, 4 off; then, when withLabels, the shown labels, centred-left in their boxes, in the
    // current colour and font.
    void paintGuideLines(juce::Graphics& g, std::size_t solidCount, bool withLabels = true);

    std::vector<GuideLine> guideLines;
};

namespace guide_text {
// printf-style text of the program's labels.
juce::String format(const char* pattern, double a);
juce::String format(const char* pattern, double a, double b);
// A price as its "%.3f" label reads back in single precision.
float asLabelled(double price);
// The quotient, or nothing (false) when the divisor is zero or the result is not finite.
bool divide(double numerator, double divisor, double& quotient);
// The text of the labels that have no value to show.
extern const char* const noValue;
}  // namespace guide_text
