// The program's dialog frame: a top-level window with a 30-pixel title bar drawn by the skin, a
// close button, no drop shadow and no native title bar. It shows a content component that its
// caller owns (the frame never deletes it), can be dragged by its title bar and is normally run
// modally. Modal results: 0 the close button or Escape, 1 OK, 2 Cancel; a content may end the
// dialog with a code of its own by calling exitModalState on its enclosing window.
//
// The keys, wherever in the frame they are: Escape does what the close button does (a label's
// editor takes it first, to end its edit); Return in a one-line text box presses the
// content's default button (dialog_buttons::makeDefault), when it has one showing and enabled;
// Space presses the button that has the keys, as Return does. The control that has the keys
// shows the skin's focus mark (the look-and-feel's focus outline). The Menu key and Shift+F10
// open the right-click menu of what has the keys (MenuKeys).
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/desktop/menu_keys.h"

class CQvCommonDialog : public juce::DocumentWindow, private juce::FocusChangeListener, private juce::KeyListener {
public:
    static constexpr int titleBarHeight = 30;

    // titleBarButtons are DocumentWindow's button flags (the program's dialogs pass
    // closeButton). The window takes the content's size plus its title bar and border and is
    // centred on the main display. A borderless frame has no border around its content. An
    // untitled frame (the login windows) is titled with the product's name, so the task bar
    // names it.
    CQvCommonDialog(const juce::String& title, juce::Component* content, int titleBarButtons, bool addToDesktop,
                    bool borderless);
    ~CQvCommonDialog() override;

    // Centres the frame on the window it is opened from, shows it modally with the keyboard
    // focus in the content's first field (or button) and returns the result that ended it. The
    // frame is hidden then, and the keyboard focus is back where it was before.
    int runModal();
    // Lets a drag on the content's own background (not on its children) move the window too.
    void setDragFromContent(bool shouldDrag) { dragFromContent = shouldDrag; }

    // Test hook: while set, each runModal calls it once on the message thread after the modal
    // loop has started, so a test can end the dialog with a chosen result or press its buttons.
    using ModalLoopHook = std::function<void(CQvCommonDialog&)>;
    static void setModalLoopHook(ModalLoopHook hook);

    // The same keys when they reach the frame itself (from a control the frame has not yet
    // heard of as having the keys, or from the frame).
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    juce::BorderSize<int> getBorderThickness() override;
    // Ends a modal run with 0.
    void closeButtonPressed() override;
    // The topmost modal dialog keeps the dialogs it was opened from below it, in their order; a
    // dialog shown or brought to the front while a modal state elsewhere blocks it goes below the
    // modal windows, which stay visible until answered (look/desktop/modal_window_stacking.h);
    // shown so, it neither asks the window manager to raise it nor takes the keys.
    void broughtToFront() override;
    void visibilityChanged() override;

private:
    void focusFirstField();
    // Follows the keys while they are in the frame: the control that has them hears its keys
    // through the frame first and shows the focus mark.
    void globalFocusChanged(juce::Component* focused) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    juce::Component* const contentComponent;
    const bool borderless;
    bool dragFromContent = false;
    juce::ComponentDragger dragger;
    SafePointer<juce::Component> keysAt;
    SafePointer<juce::ComboBox> editedBox;
    MenuKeys menuKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CQvCommonDialog)
};
