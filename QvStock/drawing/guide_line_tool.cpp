#include "drawing/guide_line_tool.h"

#include <cmath>
#include <cstdio>

namespace {

juce::Point<float> pointerOf(const juce::MouseEvent& e) { return e.getPosition().toFloat(); }

// The squared distance from p to the nearest point of the segment, ends included.
float squaredDistance(const juce::Line<float>& segment, juce::Point<float> p) {
    const auto start = segment.getStart();
    const auto along = segment.getEnd() - start;
    const auto off = p - start;
    const float length2 = along.x * along.x + along.y * along.y;
    float t = length2 > 0 ? (off.x * along.x + off.y * along.y) / length2 : 0.0f;
    t = juce::jlimit(0.0f, 1.0f, t);
    const auto gap = off - along * t;
    return gap.x * gap.x + gap.y * gap.y;
}

}  // namespace

void GuideLineTool::mouseMove(const juce::MouseEvent& e) {
    if (state == stateNew || state == statePlacing)
        return;
    const auto p = pointerOf(e);
    const int anchor = findKeyPointAt(p);
    if (anchor < 0 && !hitTestLine(p)) {
        showCursor(juce::MouseCursor::NormalCursor);
        return;
    }
    showEditingCursor(anchor >= 0);
}

bool GuideLineTool::hitTestLine(juce::Point<float> point) {
    const auto tolerance = static_cast<float>(hitTolerance);
    for (const auto& guide : guideLines)
        if (squaredDistance(guide.line, point) <= tolerance * tolerance)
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

void GuideLineTool::finishPlacing() {
    changeState(stateSelected);
    releaseToolboxButton();
    selected = true;
    repaint();
}

void GuideLineTool::pressAnchor(const juce::MouseEvent& e, bool snap) {
    if (!e.mods.isLeftButtonDown())
        return;
    const auto p = pointerOf(e);
    if (state == stateNew) {
        lineData->KeyPoints.push_back(std::make_unique<KeyPoint>(resolved(p, snap)));
        changeState(statePlacing);
    } else if (state == stateSelected) {
        pressSelected(p);
    }
}

void GuideLineTool::releaseAppending(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        lineData->KeyPoints.push_back(std::make_unique<KeyPoint>(resolved(pointerOf(e), true)));
        finishPlacing();
    }
    closeRelease(e);
}

GuideLineTool::PaintStart GuideLineTool::startPaint(juce::Graphics& g, bool withFont) {
    if (lineData->KeyPoints.empty())
        return PaintStart::skip;
    g.setColour(lineData->Color);
    if (withFont)
        g.setFont(lineData->font);
    if (state == statePlacing || !hasAllKeyPoints())
        return PaintStart::asLeft;
    return anchorsPlaced() ? PaintStart::rebuild : PaintStart::skip;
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

bool GuideLineTool::anchorsPlaced() const {
    for (const auto& k : lineData->KeyPoints)
        if (k->isUnplaced())
            return false;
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
    static const float dash[] = {2.0f, 4.0f};
    for (std::size_t i = 0; i < guideLines.size(); ++i) {
        const auto& guide = guideLines[i];
        if (i < solidCount)
            strokeStyledPath(g, guide.line);
        else
            g.drawDashedLine(guide.line, dash, 2, lineData->Thick);
        if (withLabels)
            drawGuideLabel(g, guide);
    }
}

void GuideLineTool::paintHandles(juce::Graphics& g) const {
    if (!selected)
        return;
    for (const auto& k : lineData->KeyPoints)
        drawKeyPointHandle(g, *k);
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
