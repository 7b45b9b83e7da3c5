// The message box of the account pages: an icon, one line of message and one button that ends
// the enclosing dialog with 1 (Return does the same). Icons are read from "res" under the
// current directory; a missing picture is left out. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"

class MsgComponent : public juce::Component, private juce::Button::Listener {
public:
    // Icon kinds; any other value shows no icon.
    enum Kind { success = 0, redWarning = 1, warning = 2 };

    // The button shows only with a text. 500 x 360.
    MsgComponent(int kind, const juce::String& message, const juce::String& buttonText);
    ~MsgComponent() override;

    CHvButton& getButton() noexcept { return button; }
    const juce::String& getMessage() const noexcept { return message; }
    int getKind() const noexcept { return kind; }

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    void buttonClicked(juce::Button*) override;

    const juce::String message;
    const juce::String buttonText;
    CHvButton button;
    juce::Label label;
    juce::Image icons[3];
    const int kind;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MsgComponent)
};

// A MsgComponent of the kind in a modal dialog frame with a close button only, sized to it;
// returns 1 when its button was pressed, 0 when the dialog was closed.
int showMsgComponentDialog(int kind, const juce::String& title, const juce::String& message,
                           const juce::String& buttonText);
