#include "look/widgets/popup_over_window.h"

#include <juce_gui_extra/juce_gui_extra.h>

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

namespace {

// Whether a window of another program embedded in ours (a web page's) shows over part of the area,
// in the top-level component's coordinates: the window system draws it over every component of
// ours there, a popup child too. Visibility is read from the components, not asked of the window
// system.
bool embeddedWindowOver(const juce::Component& parent, juce::Rectangle<int> area) {
    for (auto* child : parent.getChildren()) {
        if (!child->isVisible() || !child->getBounds().intersects(area))
            continue;
        if (dynamic_cast<const juce::XEmbedComponent*>(child) != nullptr)
            return true;
        if (embeddedWindowOver(*child, area - child->getPosition()))
            return true;
    }
    return false;
}

}  // namespace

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
        if (window->getLocalBounds().contains(inWindow) && !embeddedWindowOver(*window, inWindow)) {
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
