// The program's dialog frame for a window that is not modal (the landing pop-up): its close
// button tells the listener instead of ending a modal run, and it shows without taking the keys.
// Message thread only.
#pragma once

#include "look/dialogs/common_dialog.h"

class CModelessDialog : public CQvCommonDialog {
public:
    class CModelessDialogListener {
    public:
        virtual ~CModelessDialogListener() = default;
        virtual void windowClosed() = 0;
    };

    using CQvCommonDialog::CQvCommonDialog;

    void setListener(CModelessDialogListener* newListener) noexcept { listener = newListener; }
    // Tells the listener; nothing happens without one.
    void closeButtonPressed() override {
        if (listener != nullptr)
            listener->windowClosed();
    }
    // It shows on its own, beside the user's work: over the windows before it, as any window the
    // server maps, without taking the keys (JUCE's windows take them as they show, and ask a window
    // manager to make them the active one); a click on it gives them. Over a modal state it goes
    // below, as every dialog does.
    void visibilityChanged() override {
        if (!isShowing() || isCurrentlyBlockedByAnotherModalComponent())
            CQvCommonDialog::visibilityChanged();
    }

private:
    CModelessDialogListener* listener = nullptr;
};
