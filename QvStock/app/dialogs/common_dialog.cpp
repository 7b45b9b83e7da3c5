/*
 * Implements a dialog frame that fits itself to its content, can run modally, and is moved by
 * dragging. The content is borrowed, never deleted here. runModal blocks in a nested message loop
 * until the modal state ends, which closeButtonPressed brings about with result 0. The constructor
 * registers the frame as a mouse listener for itself and its children, and the drag methods rely
 * on that.
 */
#include "app/dialogs/common_dialog.h"

namespace {

CQvCommonDialog::ModalLoopHook& modalLoopHook() {
    static CQvCommonDialog::ModalLoopHook hook;
    return hook;
}

}  // namespace

CQvCommonDialog::CQvCommonDialog(const juce::String& title, juce::Component* content, int titleBarButtons,
                                 bool addToDesktop, bool borderless_)
    : juce::DocumentWindow(title, juce::Colour(0x00000000), titleBarButtons, addToDesktop),
      contentComponent(content),
      borderless(borderless_) {
    setTitleBarHeight(titleBarHeight);
    // The true makes the window take its size from the content, which the centring below then
    // uses.
    if (content != nullptr)
        setContentNonOwned(content, true);
    setDropShadowEnabled(false);
    setTitleBarTextCentred(false);
    // The true includes nested children, so drags that start on the content also arrive here.
    addMouseListener(this, true);
    centreWithSize(getWidth(), getHeight());
}

CQvCommonDialog::~CQvCommonDialog() { removeMouseListener(this); }

void CQvCommonDialog::setModalLoopHook(ModalLoopHook hook) { modalLoopHook() = std::move(hook); }

int CQvCommonDialog::runModal() {
    // The dialog takes the keyboard focus and is not deleted when dismissed, so it may be a local
    // variable of the caller.
    enterModalState(true, nullptr, false);
    if (modalLoopHook()) {
        // Queued, because runModalLoop blocks below and the hook has to run inside that loop. By
        // then the dialog may be gone or the hook cleared, so both are checked again.
        juce::MessageManager::callAsync([dialog = SafePointer<CQvCommonDialog>(this)] {
            if (dialog != nullptr && modalLoopHook())
                modalLoopHook()(*dialog);
        });
    }
    return runModalLoop();
}

// Also runs for presses on children, so the dragger has its starting point wherever the drag
// begins.
void CQvCommonDialog::mouseDown(const juce::MouseEvent& e) { dragger.startDraggingComponent(this, e); }

void CQvCommonDialog::mouseDrag(const juce::MouseEvent& e) {
    if (contentComponent == nullptr)
        return;
    auto* source = e.eventComponent;
    // Children of the content (text fields, lists) keep their drags to themselves.
    if (source != contentComponent && contentComponent->isParentOf(source))
        return;
    // The content receives its own drags directly; the frame passes on the others.
    if (source != contentComponent)
        contentComponent->mouseDrag(e.getEventRelativeTo(contentComponent));
    // A drag on the content moves the window just when dragFromContent is set; one on the frame
    // does so in either case.
    if (source == this || dragFromContent)
        dragger.dragComponent(this, e, nullptr);
}

void CQvCommonDialog::resized() {
    juce::DocumentWindow::resized();
    // The close button is made anew whenever the skin changes.
    if (auto* close = getCloseButton()) {
        const juce::KeyPress escape(juce::KeyPress::escapeKey);
        // resized also runs while the button is unchanged, and addShortcut expects a key that is
        // not registered yet.
        if (!close->isRegisteredForShortcut(escape))
            close->addShortcut(escape);
    }
}

juce::BorderSize<int> CQvCommonDialog::getBorderThickness() {
    return borderless ? juce::BorderSize<int>() : juce::DocumentWindow::getBorderThickness();
}

void CQvCommonDialog::closeButtonPressed() {
    // The false also accepts a dialog that has another modal component above it. A dialog that is
    // not modal has no state to leave, so nothing happens.
    if (isCurrentlyModal(false))
        exitModalState(0);
}
