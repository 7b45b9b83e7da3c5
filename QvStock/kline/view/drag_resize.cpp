/*
 * Resizes both panes around the dragged row; the distance check comes first, so a refused drag
 * leaves both untouched.
 */
#include "kline/view/drag_resize.h"

void DragResize::setPanes(juce::Component* upperPane, juce::Component* lowerPane) {
    upper = upperPane;
    lower = lowerPane;
}

bool DragResize::dragTo(juce::Point<int> p) {
    if (upper == nullptr || lower == nullptr)
        return false;
    const int y = p.y;
    if (y - minDistance < upper->getY() || lower->getBottom() < y + minDistance)
        return false;
    upper->setBounds(upper->getX(), upper->getY(), upper->getWidth(), y - upper->getY() - 1);
    const int bottom = lower->getBottom();
    // The height loses what the top gains, so the lower edge stays put.
    lower->setBounds(lower->getX(), y + 1, lower->getWidth(), bottom - y - 1);
    return true;
}
