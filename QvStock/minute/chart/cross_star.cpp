/*
 * Draws a one-pixel horizontal and vertical line through a stored point. While the layer is
 * visible, setPosition repaints it and posts an asynchronous update, so the listener hears of the
 * move after the mouse event has returned.
 */
#include "minute/chart/cross_star.h"

#include "look/skin/colour_ids.h"

CrossStar::CrossStar() {
    setWantsKeyboardFocus(false);
    setInterceptsMouseClicks(false, false);
}

CrossStar::~CrossStar() { cancelPendingUpdate(); }

void CrossStar::setPosition(float newX, float newY) {
    x = newX;
    y = newY;
    if (!isVisible())
        return;
    repaint();
    triggerAsyncUpdate();
}

void CrossStar::mouseMove(const juce::MouseEvent& event) { setPosition(event.position.x, event.position.y); }

void CrossStar::paint(juce::Graphics& g) {
    // A layer shown before its first move takes the mouse's present place as its point.
    if (!hasPosition()) {
        const auto mouse = getMouseXYRelative();
        x = static_cast<float>(mouse.x);
        y = static_cast<float>(mouse.y);
    }
    g.setColour(findColour(colour_ids::minuteCrosshair));
    const int row = static_cast<int>(y);
    const int column = static_cast<int>(x);
    g.fillRect(0, row, getWidth(), 1);
    g.fillRect(column, 0, 1, getHeight());
}

void CrossStar::handleAsyncUpdate() {
    if (listener != nullptr)
        listener->crossMoved();
}
