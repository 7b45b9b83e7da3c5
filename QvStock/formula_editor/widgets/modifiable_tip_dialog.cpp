/*
 * Puts a question between the close button and the closing of a frame, and leaves the closing
 * itself to the listener. It also filters double-clicks before the common dialog sees them.
 */
#include "formula_editor/widgets/modifiable_tip_dialog.h"

#include "formula_editor/widgets/tip_dialog.h"
#include "look/text/utf8.h"

CModifiableTipDlg::CModifiableTipDlg(const juce::String& promptTitle_, const juce::String& title,
                                     juce::Component* content, int titleBarButtons)
    : CQvCommonDialog(title, content, titleBarButtons, true, false), promptTitle(promptTitle_) {}

void CModifiableTipDlg::closeButtonPressed() {
    if (listener == nullptr)
        return;
    if (!listener->isModified()) {
        listener->closeWithoutSaving();
        return;
    }
    // Any answer other than 1 or -1 calls nothing, which keeps the frame and its input as they
    // are.
    const int answer =
        showTipDialog(promptTitle, CTipDialog::question, {}, utf8("当前未保存，是否保存？"));
    if (answer == 1)
        listener->saveAndClose();
    else if (answer == -1)
        listener->closeWithoutSaving();
}

void CModifiableTipDlg::mouseDoubleClick(const juce::MouseEvent& e) {
    if (e.eventComponent != this)
        return;
    // The flag alternates: double-clicks 1 and 3 are swallowed, 2 and 4 are passed on. Those on
    // child components return earlier and do not change it.
    if (!doubleClicked) {
        doubleClicked = true;
        return;
    }
    doubleClicked = false;
    CQvCommonDialog::mouseDoubleClick(e);
}
