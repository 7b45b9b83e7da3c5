#include "look/widgets/popup_over_window.h"

PopupOverWindow::PopupOverWindow(juce::Component& popupToPlace, juce::Component& anchorComponent, int flags)
    : popup(popupToPlace), anchor(anchorComponent), styleFlags(flags) {
    popup.addComponentListener(this);
    place();
}

PopupOverWindow::~PopupOverWindow() {
    popup.removeComponentListener(this);
    if (auto* window = popup.getParentComponent())
        window->removeChildComponent(&popup);
    if (popup.isOnDesktop())
        popup.removeFromDesktop();
}

void PopupOverWindow::setOffset(juce::Point<int> topLeftFromAnchor) {
    offset = topLeftFromAnchor;
    place();
}

void PopupOverWindow::componentVisibilityChanged(juce::Component&) { place(); }

void PopupOverWindow::place() {
    if (!popup.isVisible()) {
        if (popup.isOnDesktop())
            popup.removeFromDesktop();
        return;
    }
    // Whether the anchor is showing would be asked of the window system: an anchor in a window
    // is enough to know where the popup stands.
    if (anchor.getPeer() != nullptr) {
        auto* window = anchor.getTopLevelComponent();
        const auto inWindow = popup.getLocalBounds() + window->getLocalPoint(&anchor, offset);
        if (window->getLocalBounds().contains(inWindow)) {
            if (popup.getParentComponent() != window)
                window->addChildComponent(popup);
            popup.setTopLeftPosition(inWindow.getPosition());
            return;
        }
    }
    if (auto* window = popup.getParentComponent())
        window->removeChildComponent(&popup);
    popup.setTopLeftPosition(anchor.localPointToGlobal(offset));
    if (!popup.isOnDesktop())
        popup.addToDesktop(styleFlags);
}
