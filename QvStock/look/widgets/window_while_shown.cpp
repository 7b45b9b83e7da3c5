/*
 * Matches the popup's desktop window to its visibility, at construction and again at each
 * visibility change.
 */
#include "look/widgets/window_while_shown.h"

WindowWhileShown::WindowWhileShown(juce::Component& popupToKeep, int flags) : popup(popupToKeep), styleFlags(flags) {
    popup.addComponentListener(this);
    // A popup already visible or already on the desktop reports no change, so its state is matched
    // here.
    place();
}

WindowWhileShown::~WindowWhileShown() { popup.removeComponentListener(this); }

void WindowWhileShown::componentVisibilityChanged(juce::Component&) { place(); }

void WindowWhileShown::place() {
    if (popup.isVisible() && !popup.isOnDesktop())
        popup.addToDesktop(styleFlags);
    else if (!popup.isVisible() && popup.isOnDesktop())
        popup.removeFromDesktop();
}
