// The frame of the start-up login page: a dialog frame on the desktop, not modal, whose close
// button (and Escape) runs the close action its owner gives it. Message thread only.
#pragma once

#include <functional>

#include "look/dialogs/common_dialog.h"

class CNonModalDialog : public CQvCommonDialog {
public:
    CNonModalDialog(const juce::String& title, juce::Component* content, int titleBarButtons, bool addToDesktop,
                    bool borderless);

    void setCloseAction(std::function<void()> action) { closeAction = std::move(action); }
    // Runs the close action; without one nothing happens.
    void closeButtonPressed() override;

private:
    std::function<void()> closeAction;
};
