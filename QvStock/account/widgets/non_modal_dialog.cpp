/*
 * Forwards construction to the common dialog frame and leaves closing to the action its owner has
 * set.
 */
#include "account/widgets/non_modal_dialog.h"

CNonModalDialog::CNonModalDialog(const juce::String& title, juce::Component* content, int titleBarButtons,
                                 bool addToDesktop, bool borderless)
    : CQvCommonDialog(title, content, titleBarButtons, addToDesktop, borderless) {}

void CNonModalDialog::closeButtonPressed() {
    // Calling an empty std::function would throw, hence the check.
    if (closeAction)
        closeAction();
}
