// The formula dialogs' frame that asks before it closes with unsaved input: its close button (and
// Escape) asks the content whether anything changed and, if so, whether to save it.
// Message thread only.
#pragma once

#include "look/dialogs/common_dialog.h"

class CModifiableTipDlg : public CQvCommonDialog {
public:
    // Implemented by the dialog's content.
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void saveAndClose() = 0;
        virtual bool isModified() = 0;
        virtual void closeWithoutSaving() = 0;
    };

    // A frame with the program's title bar, added to the desktop; promptTitle titles the question.
    CModifiableTipDlg(const juce::String& promptTitle, const juce::String& title, juce::Component* content,
                      int titleBarButtons);

    void setListener(CListener* newListener) noexcept { listener = newListener; }

    // Without a listener nothing happens. Without changes the content closes without saving;
    // otherwise "当前未保存，是否保存？": yes saves and closes, no closes without saving, closing the
    // question keeps the frame open.
    void closeButtonPressed() override;
    // Only double-clicks on the frame itself count, and only every second one reaches the frame
    // (a double-click on the title bar maximises or restores it).
    void mouseDoubleClick(const juce::MouseEvent&) override;

private:
    const juce::String promptTitle;
    CListener* listener = nullptr;
    bool doubleClicked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CModifiableTipDlg)
};
