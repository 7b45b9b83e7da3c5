/*
 * Lays out a zigzag in drawnLines during one drag, then turns its vertices into anchors on
 * release; after that, paint rebuilds the legs from the anchors. The layout functions read the
 * start of drawnLines[0], so the press must set it before a drag or release lays anything out.
 * Derived classes set the vertex count and either supply step factors or override layOutPattern,
 * while the mouse handling is shared.
 */
#include "drawing/wave_tools.h"

#include "drawing/figure_lines.h"
#include "look/text/utf8.h"

ThreeWaveLine::ThreeWaveLine() {
    lineData->name = utf8("三浪线");
    lineData->Id = 58;
    setVertexCount(4);
    setSteps(4.0f, {-3, 5});
}

void ThreeWaveLine::setVertexCount(int count) {
    keyPointCount = count;
    // N anchors make N - 1 legs. Placeholders keep paint from stroking legs before the first
    // layout.
    drawnLines.assign(static_cast<std::size_t>(count - 1), figure_lines::placeholder());
}

void ThreeWaveLine::setSteps(float divisor, std::vector<int> factors) {
    // The factors must number at least two fewer than the anchors, since layOutPattern indexes
    // them unchecked for each leg after the first.
    stepDivisor = divisor;
    stepFactors = std::move(factors);
}

template <typename HeightOf>
void ThreeWaveLine::layOutLegs(juce::Point<float> p, HeightOf heightOf) {
    const auto start = drawnLines[0].getStart();
    // The width is signed, so a drag to the left runs the whole pattern leftwards. Legs are built
    // in order because each starts at the end of the one before.
    const float width = p.x - start.x;
    drawnLines[0].setEnd(p);
    for (std::size_t i = 1; i < drawnLines.size(); ++i) {
        const auto from = drawnLines[i - 1].getEnd();
        drawnLines[i] = {from, {from.x + width, heightOf(static_cast<int>(i), from.y)}};
    }
}

void ThreeWaveLine::layOutPattern(juce::Point<float> p) {
    // With a start at y 100, p at y 60 and divisor 4, the unit is -10; factors -3 and 5 then put
    // the next vertices at 90 and 40.
    const float unit = (p.y - drawnLines[0].getStartY()) / stepDivisor;
    layOutLegs(p, [&](int i, float previousY) {
        return previousY + static_cast<float>(stepFactors[static_cast<std::size_t>(i - 1)]) * unit;
    });
}

void ThreeWaveLine::completePattern(juce::Point<float> p) {
    layOutPattern(p);
    // The first vertex is already an anchor from the press, so only leg ends are added. Each is
    // resolved from its laid-out place, not from a snapped neighbour.
    for (const auto& leg : drawnLines)
        appendAnchor(resolved(leg.getEnd(), true));
}

void ThreeWaveLine::mouseMove(const juce::MouseEvent& e) { showHoverCursorAt(pointerOf(e)); }

void ThreeWaveLine::mouseDown(const juce::MouseEvent& e) {
    // Must be read before the call below, which can change the state.
    const bool wasNew = state == stateNew;
    pressFirstAnchorOrEdit(e, false);
    // The pattern is laid out from the first anchor.
    if (wasNew && state == statePlacing)
        drawnLines[0].setStart(lineData->KeyPoints[0]->position);
}

void ThreeWaveLine::mouseDrag(const juce::MouseEvent& e) {
    const auto p = pointerOf(e);
    if (dragWhileEditing(p, resolved(p, true)))
        return;
    if (state == statePlacing) {
        layOutPattern(resolved(p, true).position);
        repaint();
    }
}

void ThreeWaveLine::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing) {
        completePattern(pointerOf(e));
        finishPlacing();
    }
    endRelease(e, false);
}

void ThreeWaveLine::paint(juce::Graphics& g) {
    const auto& anchors = lineData->KeyPoints;
    if (anchors.empty() || hasUnplacedAnchor())
        return;
    g.setColour(drawnColour());
    // The complete count is what makes anchors[s + 1] valid for the last leg.
    if (state != statePlacing && hasAllKeyPoints())
        for (std::size_t s = 0; s < drawnLines.size(); ++s)
            drawnLines[s] = {anchors[s]->position, anchors[s + 1]->position};
    for (const auto& leg : drawnLines) {
        if (!figure_lines::isLaidOut(leg))
            return;
        strokeStyledPath(g, leg);
    }
    paintHandlesIfSelected(g);
}

bool ThreeWaveLine::hitTestLine(juce::Point<float> point) {
    return figure_lines::anyWithin(drawnLines, point, static_cast<float>(hitTolerance));
}

FiveWaveLine::FiveWaveLine() {
    lineData->name = utf8("五浪线");
    lineData->Id = 59;
    setVertexCount(6);
    // A first leg from 0 to 30 gives a unit of 10 and vertices at 30, 10, 60, 50 and 80.
    setSteps(3.0f, {-2, 5, -1, 3});
}

EightWaveLine::EightWaveLine() {
    lineData->name = utf8("八浪线");
    lineData->Id = 60;
    setVertexCount(9);
    setSteps(3.0f, {-2, 5, -1, 3, -5, 3, -4});
}

MTouWDi::MTouWDi() {
    lineData->name = utf8("M头W底");
    lineData->Id = 62;
    // The base constructor's steps stay set, but this class's layOutPattern does not read them.
    setVertexCount(5);
}

void MTouWDi::layOutPattern(juce::Point<float> p) {
    const float startY = drawnLines[0].getStartY();
    // Leg 0 ends at p, so odd legs return to the start's level and even ones to p's.
    layOutLegs(p, [&](int i, float) { return i % 2 == 1 ? startY : p.y; });
}

TouJianXing::TouJianXing() {
    lineData->name = utf8("头肩底");
    lineData->Id = 61;
    setVertexCount(7);
}

void TouJianXing::layOutPattern(juce::Point<float> p) {
    const float startY = drawnLines[0].getStartY();
    layOutLegs(p, [&](int i, float) {
        // Tested before the parity, which would put leg 2 at p.y. With a start at 100 and p at
        // 130, the head lies at 160.
        if (i == 2)
            return 2.0f * p.y - startY;
        return i % 2 == 1 ? startY : p.y;
    });
}
