/*
 * Shared hit testing, label layout and painting for tools whose lines are computed from anchors. A
 * paint asks startPaint whether to stop, draw the list as it stands or rebuild it, then passes the
 * list to paintGuideLines, which takes its texts from shownGuideLabels. Hit testing reads the same
 * list, so it answers for what the last paint or drag left there. The guide_text functions make
 * the label texts and guard the divisions behind them.
 */
#include "drawing/guide_line_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/figure_lines.h"

void GuideLineTool::mouseMove(const juce::MouseEvent& e) { showHoverCursorAt(pointerOf(e)); }

bool GuideLineTool::hitTestLine(juce::Point<float> point) {
    const auto tolerance = static_cast<float>(hitTolerance);
    for (const auto& guide : guideLines)
        if (figure_lines::distanceSquaredTo(guide.line, point) <= tolerance * tolerance)
            return true;
    return false;
}

std::optional<juce::Point<float>> GuideLineTool::guideLabelPlace(const GuideLine& guide) const {
    const auto& line = guide.line;
    // A line drawn right to left has its left end at getEnd(); a vertical one takes its end point
    // too.
    return line.getEndX() > line.getStartX() ? line.getStart() : line.getEnd();
}

std::vector<GuideLineTool::ShownLabel> GuideLineTool::shownGuideLabels(const juce::Font& font) const {
    constexpr float rowHeight = 18.0f;
    std::vector<ShownLabel> shown;
    for (std::size_t i = 0; i < guideLines.size(); ++i) {
        const auto& guide = guideLines[i];
        if (guide.label.isEmpty())
            continue;
        const auto place = guideLabelPlace(guide);
        if (!place)
            continue;
        // One pixel to spare, so the text is never cut at its last glyph.
        const float width = std::ceil(font.getStringWidthFloat(guide.label)) + 1.0f;
        const juce::Rectangle<float> box(place->x, place->y, width, rowHeight);
        // Earlier guides win: of two levels 10 pixels apart with the same left end the later loses
        // its text, while 18 apart the boxes only touch and both show.
        const bool overlaps =
            std::any_of(shown.begin(), shown.end(), [&box](const ShownLabel& s) { return s.box.intersects(box); });
        if (!overlaps)
            shown.push_back({i, box});
    }
    return shown;
}

void GuideLineTool::releaseAppending(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        appendAnchor(resolved(pointerOf(e), true));
        finishPlacing();
    }
    endRelease(e, false);
}

GuideLineTool::PaintStart GuideLineTool::startPaint(juce::Graphics& g, bool withFont) {
    if (lineData->KeyPoints.empty() && guideLines.empty())
        return PaintStart::skip;
    g.setColour(drawnColour());
    if (withFont)
        g.setFont(lineData->font);
    // A rebuild reads anchors by index, so it is ruled out until their count is right.
    if (state == statePlacing || !hasAllKeyPoints())
        return PaintStart::asLeft;
    return hasUnplacedAnchor() ? PaintStart::skip : PaintStart::rebuild;
}

bool GuideLineTool::dragSelected(juce::Point<float> at, const KeyPoint& pointer) {
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        moveWholeLine(at);
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        // An index of -1, from a press that found no anchor, still counts as handled, so the
        // caller does not go on to its placing code.
        if (activeKeyPoint < 0 || activeKeyPoint >= static_cast<int>(lineData->KeyPoints.size()))
            return true;
        moveAnchor(activeKeyPoint, pointer);
    } else {
        return false;
    }
    dragging = true;
    repaint();
    return true;
}

KeyPoint GuideLineTool::pointAtPrice(double price) {
    const KeyPoint& first = *lineData->KeyPoints.front();
    KeyPoint k;
    k.Price = price;
    k.Time = first.Time;
    k.Offset = first.Offset;
    k.pickRadius = first.pickRadius;
    // The position is still unplaced here; the signal's handler fills it from price, time and
    // offset.
    positionSignal(&k);
    return k;
}

void GuideLineTool::paintGuideLines(juce::Graphics& g, std::size_t solidCount, bool withLabels) {
    for (std::size_t i = 0; i < guideLines.size(); ++i) {
        const auto& guide = guideLines[i].line;
        if (i < solidCount)
            strokeStyledPath(g, guide);
        else
            figure_lines::strokeDashed(g, guide, lineData->Thick);
    }
    if (!withLabels)
        return;
    // Texts are measured in the font set on g, so startPaint must have set it first.
    for (const auto& label : shownGuideLabels(g.getCurrentFont()))
        g.drawText(guideLines[label.guide].label, label.box, juce::Justification::centredLeft, false);
}

namespace guide_text {

const char* const noValue = "--";

juce::String format(const char* pattern, double a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return juce::String(text);
}

juce::String format(const char* pattern, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return juce::String(text);
}

// 12.34567 becomes 12345.67, rounds to 12346 and returns as 12.346.
float asLabelled(double price) { return static_cast<float>(std::round(price * 1000.0) / 1000.0); }

// A zero divisor leaves quotient untouched, but an overflow has already overwritten it, so test
// the result before using it.
bool divide(double numerator, double divisor, double& quotient) {
    if (divisor == 0.0)
        return false;
    quotient = numerator / divisor;
    return std::isfinite(quotient);
}

}  // namespace guide_text
