#include "drawing/guide_line_tool.h"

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

void GuideLineTool::drawGuideLabel(juce::Graphics& g, const GuideLine& guide) {
    if (guide.label.isEmpty())
        return;
    const auto& line = guide.line;
    const auto left = line.getEndX() > line.getStartX() ? line.getStart() : line.getEnd();
    g.drawText(guide.label, juce::Rectangle<float>(left.x, left.y, 100.0f, 18.0f), juce::Justification::centredLeft,
               true);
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
    g.setColour(lineData->Color);
    if (withFont)
        g.setFont(lineData->font);
    if (state == statePlacing || !hasAllKeyPoints())
        return PaintStart::asLeft;
    return hasUnplacedAnchor() ? PaintStart::skip : PaintStart::rebuild;
}

bool GuideLineTool::dragSelected(juce::Point<float> at, const KeyPoint& pointer) {
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        moveWholeLine(at);
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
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
    positionSignal(&k);
    return k;
}

void GuideLineTool::paintGuideLines(juce::Graphics& g, std::size_t solidCount, bool withLabels) {
    for (std::size_t i = 0; i < guideLines.size(); ++i) {
        const auto& guide = guideLines[i];
        if (i < solidCount)
            strokeStyledPath(g, guide.line);
        else
            figure_lines::strokeDashed(g, guide.line, lineData->Thick);
        if (withLabels)
            drawGuideLabel(g, guide);
    }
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

float asLabelled(double price) { return static_cast<float>(std::round(price * 1000.0) / 1000.0); }

bool divide(double numerator, double divisor, double& quotient) {
    if (divisor == 0.0)
        return false;
    quotient = numerator / divisor;
    return std::isfinite(quotient);
}

}  // namespace guide_text
