#include "drawing/figure_line.h"

#include <cmath>

void FigureLine::mouseMove(const juce::MouseEvent& e) {
    if (state == stateNew || state == statePlacing)
        return;
    showHoverCursorAt(pointerOf(e));
}

void FigureLine::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    const auto p = pointerOf(e);
    if (state == stateNew) {
        lineData->KeyPoints.push_back(std::make_unique<KeyPoint>(resolved(p, false)));
        changeState(statePlacing);
    } else if (state == stateSelected) {
        pressOnSelected(p);
    }
}

void FigureLine::pressSelectedOnBar(juce::Point<float> pointer) {
    const KeyPoint grab = located(pointer);
    if (grab.Offset > 0 && cursorIs(juce::MouseCursor::DraggingHandCursor))
        return;
    pressSelected(pointer, grab.position);
}

void FigureLine::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing)
        appendLastAnchor(resolved(pointerOf(e), snapsLastAnchor()));
    endRelease(e);
}

void FigureLine::appendLastAnchor(const KeyPoint& anchor) {
    lineData->KeyPoints.push_back(std::make_unique<KeyPoint>(anchor));
    changeState(stateSelected);
    releaseToolboxButton();
    selected = true;
    repaint();
}

void FigureLine::endRelease(const juce::MouseEvent& e) {
    selectOnClick();
    settleAnchors(e, false);
}

bool FigureLine::dragGrabbed(juce::Point<float> moveTo, const KeyPoint& anchor, bool wholeAnchor) {
    if (cursorIs(juce::MouseCursor::DraggingHandCursor)) {
        moveWholeLine(moveTo);
    } else if (cursorIs(juce::MouseCursor::UpDownLeftRightResizeCursor)) {
        if (activeKeyPoint < 0)
            return true;
        if (wholeAnchor)
            replaceKeyPoint(activeKeyPoint, anchor);
        else
            setKeyPointPosition(activeKeyPoint, anchor.position);
    } else {
        return false;
    }
    dragging = true;
    repaint();
    return true;
}

bool FigureLine::anchorsPlaced() const {
    for (const auto& k : lineData->KeyPoints)
        if (k->isUnplaced())
            return false;
    return true;
}

void FigureLine::paintHandlesIfSelected(juce::Graphics& g) const {
    if (selected)
        for (const auto& k : lineData->KeyPoints)
            drawKeyPointHandle(g, *k);
}

namespace figure_lines {

void drawGuideLine(juce::Graphics& g, const juce::Line<float>& line, float thick) {
    static const float dashes[] = {2.0f, 4.0f};
    g.drawDashedLine(line, dashes, 2, thick);
}

float distanceTo(const juce::Line<float>& line, juce::Point<float> point) {
    juce::Point<float> nearest;
    return line.getDistanceFromPoint(point, nearest);
}

float distanceSquaredTo(const juce::Line<float>& line, juce::Point<float> point) {
    const auto start = line.getStart();
    const auto along = line.getEnd() - start;
    const float length2 = along.x * along.x + along.y * along.y;
    const auto from = point - start;
    const float t = length2 > 0 ? juce::jlimit(0.0f, 1.0f, (from.x * along.x + from.y * along.y) / length2) : 0.0f;
    const auto off = from - along * t;
    return off.x * off.x + off.y * off.y;
}

bool isFinite(const juce::Line<float>& line) {
    return std::isfinite(line.getStartX()) && std::isfinite(line.getStartY()) && std::isfinite(line.getEndX()) &&
           std::isfinite(line.getEndY());
}

}  // namespace figure_lines
