/*
 * Links JUCE components to the X server's view of their windows. Lookups find a dialog or button
 * by its text, clickReally() sends a real click to a component's centre, and the settled checks
 * compare JUCE's position and size with the server's. Tests wait on those checks before clicking
 * or typing, because the server's state can lag behind JUCE's.
 */
#include "test_support/real_windows.h"

#include "test_support/real_input.h"

unsigned long nativeWindowOf(juce::Component& component) {
    auto* peer = component.getPeer();
    return peer != nullptr ? reinterpret_cast<unsigned long>(peer->getNativeHandle()) : 0;
}

CQvCommonDialog* dialogTitled(const juce::String& title) {
    CQvCommonDialog* found = nullptr;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* dialog = dynamic_cast<CQvCommonDialog*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            if (dialog->getName() == title && dialog->isShowing())
                found = dialog;
    return found;
}

juce::Button* buttonTitled(juce::Component& within, const juce::String& text) {
    // Depth first: a child's whole subtree is searched before its next sibling. The starting
    // component itself is not tested.
    for (auto* child : within.getChildren()) {
        if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->isShowing() &&
                                                              button->getButtonText().trim() == text.trim())
            return button;
        if (auto* found = buttonTitled(*child, text))
            return found;
    }
    return nullptr;
}

void clickReally(juce::Component& target) {
    const auto at = target.getScreenBounds().getCentre();
    real_input::clickAt(at.x, at.y);
}

bool settled(juce::Component& component) {
    auto& window = *component.getTopLevelComponent();
    const auto at = window.getScreenPosition();
    return real_input::settledAt(nativeWindowOf(window), at.x, at.y);
}

bool settledWhole(juce::Component& component) {
    auto& window = *component.getTopLevelComponent();
    return settled(window) && real_input::sizedAs(nativeWindowOf(window), window.getWidth(), window.getHeight());
}

bool readyForKeys(CQvCommonDialog& dialog) {
    // Passing false accepts a dialog that is modal but not foremost. Both the server's focus and
    // JUCE's own are required, as keys pass through both.
    return dialog.isCurrentlyModal(false) && settled(dialog) && real_input::hasInputFocus(nativeWindowOf(dialog)) &&
           dialog.hasKeyboardFocus(true);
}
