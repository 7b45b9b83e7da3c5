#include "look/dialogs/common_dialog.h"

#include "look/constants/app_constants.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/desktop/keys_return.h"
#include "look/desktop/modal_window_stacking.h"
#include "look/desktop/program_log.h"
#include "look/desktop/window_placement.h"

namespace {

CQvCommonDialog::ModalLoopHook& modalLoopHook() {
    static CQvCommonDialog::ModalLoopHook hook;
    return hook;
}

// The window a dialog is opened from: the active window of the program, else its largest
// showing one (a window manager may have activated none yet).
juce::Component* ownerWindowOf(const juce::Component& dialog) {
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow(); active != nullptr && active != &dialog)
        return active;
    juce::Component* largest = nullptr;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i) {
        auto* window = juce::TopLevelWindow::getTopLevelWindow(i);
        if (window == &dialog || !window->isShowing())
            continue;
        if (largest == nullptr || window->getWidth() * window->getHeight() > largest->getWidth() * largest->getHeight())
            largest = window;
    }
    return largest;
}

// The first component of the content that takes keys (a text field, else a button), or null.
juce::Component* firstFieldOf(juce::Component* content) {
    if (content == nullptr)
        return nullptr;
    const auto traverser = content->createKeyboardFocusTraverser();
    return traverser != nullptr ? traverser->getDefaultComponent(content) : nullptr;
}

// A text box that ends its line with Return rather than starting a new one.
bool isOneLineTextBox(const juce::Component& component) {
    const auto* box = dynamic_cast<const juce::TextEditor*>(&component);
    return box != nullptr && !box->isReadOnly() && !(box->isMultiLine() && box->getReturnKeyStartsNewLine());
}

// The editor a label opens over itself to change its text: its Escape and Return end the edit.
bool editsALabel(const juce::Component& component) {
    return component.findParentComponentOfClass<juce::Label>() != nullptr;
}

}  // namespace

CQvCommonDialog::CQvCommonDialog(const juce::String& title, juce::Component* content, int titleBarButtons,
                                 bool addToDesktop, bool borderless_)
    : juce::DocumentWindow(title.isNotEmpty() ? title : AppConstants::productDisplayName(), juce::Colour(0x00000000),
                           titleBarButtons, false),
      contentComponent(content),
      borderless(borderless_) {
    setTitleBarHeight(titleBarHeight);
    if (content != nullptr)
        setContentNonOwned(content, true);
    // The frame goes on the desktop once it is built: put there by the base class, it got a
    // window that the base class's look and then this shadow setting each made again, two
    // windows never seen and the X server's replies waited for them.
    setDropShadowEnabled(false);
    setTitleBarTextCentred(false);
    // The frame passes the keyboard focus on to its content's first field whenever it gets it. A
    // content with nothing that takes keys leaves them with the frame, so that the window can
    // still become the active one, whose title-bar buttons work.
    setWantsKeyboardFocus(firstFieldOf(content) == nullptr);
    addMouseListener(this, true);
    addKeyListener(&menuKeys);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    centreWithSize(getWidth(), getHeight());
    if (addToDesktop)
        juce::DocumentWindow::addToDesktop();
}

CQvCommonDialog::~CQvCommonDialog() {
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    if (keysAt != nullptr)
        keysAt->removeKeyListener(this);
    removeKeyListener(&menuKeys);
    removeMouseListener(this);
}

void CQvCommonDialog::setModalLoopHook(ModalLoopHook hook) { modalLoopHook() = std::move(hook); }

int CQvCommonDialog::runModal() {
    const SafePointer<juce::Component> owner(ownerWindowOf(*this));
    const KeysReturn keysBefore(owner);
    setBounds(centredOn(owner, getWidth(), getHeight()));
    QV_PROGRAM_LOG(Info, "dialog: " << getName().toStdString());
    if (owner != nullptr)
        modal_window_stacking::setOwner(*this, *owner);

    enterModalState(true, nullptr, false);
    // Raised and made the active window (a window manager may not give a new window the keys).
    toFront(true);
    focusFirstField();
    if (modalLoopHook()) {
        juce::MessageManager::callAsync([dialog = SafePointer<CQvCommonDialog>(this)] {
            if (dialog != nullptr && modalLoopHook())
                modalLoopHook()(*dialog);
        });
    }
    const int result = runModalLoop();

    // The keys go back where they went before the dialog.
    setVisible(false);
    keysBefore.giveBack();
    QV_PROGRAM_LOG(Info, "dialog closed: " << getName().toStdString() << " -> " << result);
    return result;
}

void CQvCommonDialog::focusFirstField() {
    if (contentComponent == nullptr || contentComponent->hasKeyboardFocus(true) || !isShowing())
        return;
    if (auto* first = firstFieldOf(contentComponent))
        first->grabKeyboardFocus();
}

void CQvCommonDialog::globalFocusChanged(juce::Component* focused) {
    const bool inside = focused != nullptr && (focused == this || isParentOf(focused));
    // A combo box's own text box is marked by the box around it, which the look-and-feel draws
    // (a ring around the text box would lie inside the box, under its edges).
    if (editedBox != nullptr)
        editedBox->repaint();
    editedBox = inside ? focused->findParentComponentOfClass<juce::ComboBox>() : nullptr;
    if (editedBox != nullptr)
        editedBox->repaint();
    else if (inside && focused != this)
        focused->setHasFocusOutline(true);
    juce::Component* const listened = inside ? focused : nullptr;
    if (listened == keysAt.getComponent())
        return;
    if (keysAt != nullptr)
        keysAt->removeKeyListener(this);
    keysAt = listened;
    // Heard before the control's own handling: a text box keeps Escape and Return to itself.
    if (keysAt != nullptr)
        keysAt->addKeyListener(this);
}

bool CQvCommonDialog::keyPressed(const juce::KeyPress& key, juce::Component* origin) {
    if (origin == nullptr || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (key.isKeyCode(juce::KeyPress::escapeKey) && !editsALabel(*origin)) {
        // What the close button does, once the key is handled; not through the button, which
        // JUCE disables while the window is not yet the active one (a window manager may take a
        // while to say it is).
        juce::MessageManager::callAsync([dialog = SafePointer<CQvCommonDialog>(this)] {
            if (dialog != nullptr)
                dialog->closeButtonPressed();
        });
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::returnKey) && isOneLineTextBox(*origin) && !editsALabel(*origin)) {
        auto* button = contentComponent != nullptr ? dialog_buttons::defaultButtonIn(*contentComponent) : nullptr;
        if (button == nullptr || !button->isEnabled())
            return false;
        button->triggerClick();
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::spaceKey)) {
        if (auto* button = dynamic_cast<juce::Button*>(origin); button != nullptr && button->isEnabled()) {
            button->triggerClick();
            return true;
        }
    }
    return false;
}

bool CQvCommonDialog::keyPressed(const juce::KeyPress& key) {
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return keyPressed(key, focused != nullptr && (focused == this || isParentOf(focused)) ? focused : this);
}

void CQvCommonDialog::broughtToFront() {
    // JUCE brings the modal windows forward itself when a window under them is clicked or gets
    // the keys, and this is how the topmost one hears of it; the windows below it are then put
    // in their order once JUCE has done. A dialog brought forward over a modal state that blocks
    // it (a pop-up that shows itself while a notice waits) goes back below the modal windows.
    auto* modal = getCurrentlyModalComponent();
    if (modal != nullptr && (modal->getTopLevelComponent() == this || isCurrentlyBlockedByAnotherModalComponent()))
        modal_window_stacking::restackSoon();
}

void CQvCommonDialog::visibilityChanged() {
    // A window the server maps stands above every other: over a modal state it goes below. It
    // does not ask to come forward with the keys either, as JUCE's windows do as they show: a
    // busy window manager carried that request out after the modal window came forward again,
    // raised the blocked window over it, and the user's click on the modal window landed on
    // the blocked one.
    if (isShowing() && isCurrentlyBlockedByAnotherModalComponent()) {
        modal_window_stacking::restackSoon();
        return;
    }
    juce::DocumentWindow::visibilityChanged();
}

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
    if (source == this || dragFromContent)
        dragger.dragComponent(this, e, nullptr);
}

juce::BorderSize<int> CQvCommonDialog::getBorderThickness() {
    return borderless ? juce::BorderSize<int>() : juce::DocumentWindow::getBorderThickness();
}

void CQvCommonDialog::closeButtonPressed() {
    if (isCurrentlyModal(false))
        exitModalState(0);
}
