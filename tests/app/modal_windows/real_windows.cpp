/*
 * Ties JUCE components to their native windows, so that a test can wait until a dialog found by
 * title is in place and has the keys.
 */
#include "real_windows.h"

#include "test_support/real_input.h"

unsigned long nativeWindowOf(juce::Component& component) {
    auto* peer = component.getPeer();
    return peer != nullptr ? reinterpret_cast<unsigned long>(peer->getNativeHandle()) : 0;
}

CQvCommonDialog* dialogTitled(const juce::String& title) {
    CQvCommonDialog* found = nullptr;
    // The loop runs on after a match: of two showing dialogs with one title, the later in JUCE's
    // list is returned.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* dialog = dynamic_cast<CQvCommonDialog*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            if (dialog->getName() == title && dialog->isShowing())
                found = dialog;
    return found;
}

bool settled(juce::Component& component) {
    auto& window = *component.getTopLevelComponent();
    const auto at = window.getScreenPosition();
    return real_input::settledAt(nativeWindowOf(window), at.x, at.y);
}

bool readyForKeys(CQvCommonDialog& dialog) {
    // The false accepts a dialog that has another modal one above it; the true below accepts focus
    // held by a child control.
    return dialog.isCurrentlyModal(false) && settled(dialog) && real_input::hasInputFocus(nativeWindowOf(dialog)) &&
           dialog.hasKeyboardFocus(true);
}
