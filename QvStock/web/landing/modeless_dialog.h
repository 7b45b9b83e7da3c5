// The program's dialog frame for a window that is not modal (the landing pop-up): its close
// button tells the listener instead of ending a modal run. Message thread only.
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

private:
    CModelessDialogListener* listener = nullptr;
};
