/*
 * Moves the crosshair along one path: setPosition and the mouse handlers end in moveTo, which
 * stores the position, tells the listener and then repaints. linesArea supplies the strips both
 * for repainting and for drawing, so the two agree.
 */
#include "kline/reticle/reticle.h"

#include "look/skin/colour_ids.h"

CQv_Reticle::CQv_Reticle(int style) : lineStyle(style) {
    setInterceptsMouseClicks(false, false);
    setBufferedToImage(true);
}

CQv_Reticle::~CQv_Reticle() = default;

juce::RectangleList<int> CQv_Reticle::linesArea(juce::Point<float> p) const {
    juce::RectangleList<int> area;
    if (p == noPosition() || (lineStyle != verticalOnly && lineStyle != bothLines))
        return area;
    // Fractions are cut off: x = 12.7 gives the one-pixel column 12.
    area.add(static_cast<int>(p.x), 0, 1, getHeight());
    if (lineStyle == bothLines)
        area.add(0, static_cast<int>(p.y), getWidth(), 1);
    return area;
}

void CQv_Reticle::moveTo(juce::Point<float> p, bool repaintLines) {
    const juce::Point<float> old = position;
    position = p;
    if (listener != nullptr)
        listener->crosshairMoved(position, this);
    if (!repaintLines)
        return;
    if (old == noPosition()) {
        repaint();
        return;
    }
    // The old strips are included so that the previous lines are wiped.
    juce::RectangleList<int> dirty = linesArea(old);
    dirty.add(linesArea(position));
    for (const auto& r : dirty)
        repaint(r);
}

void CQv_Reticle::setPosition(juce::Point<float> p, bool withoutRepaint) { moveTo(p, !withoutRepaint); }

void CQv_Reticle::mouseMove(const juce::MouseEvent& event) { moveTo(event.getPosition().toFloat(), true); }

// Leaving counts as a last move, so the listener also hears the exit position.
void CQv_Reticle::mouseExit(const juce::MouseEvent& event) {
    juce::Component::mouseExit(event);
    mouseMove(event);
}

void CQv_Reticle::paint(juce::Graphics& g) {
    // Taken over without telling the listener.
    if (position == noPosition())
        position = getMouseXYRelative().toFloat();
    g.setOpacity(1.0f);
    g.setColour(findColour(colour_ids::klineCrosshair));
    for (const auto& r : linesArea(position))
        g.fillRect(r);
}
