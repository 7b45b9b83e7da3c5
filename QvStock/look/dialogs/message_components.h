// The standard contents of the dialog frame: message panels with OK ("确 定") and Cancel
// ("取 消") buttons, a prompt and a longer notice. Their buttons end the enclosing window's
// modal state with 1 (OK) or 2 (Cancel); outside a window they do nothing. Every button sits in
// the one footer of dialog_buttons. Icons are read from the folder "res" under the current
// directory; a missing file leaves the icon out.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"

// The OK and Cancel buttons of a message panel, hidden children of the panel until shown. OK
// ends the enclosing window's modal state with 1, Cancel with 2.
class OkCancelButtons : private juce::Button::Listener {
public:
    // Both in the font of that height; Cancel grey.
    OkCancelButtons(juce::Component& panel, float fontHeight);
    ~OkCancelButtons() override;

    void show(bool showOk, bool showCancel);
    // In the panel's footer: Cancel at the right end, OK beside it (in its place without it).
    void place();
    // The text on OK (a retry says "重试"), under the one label rule.
    void setOkText(const juce::String& text);

    CHvButton ok;
    CHvButton cancel;

private:
    void buttonClicked(juce::Button*) override;

    juce::Component& panel;

    JUCE_DECLARE_NON_COPYABLE(OkCancelButtons)
};

// A white panel with OK and Cancel in its footer.
class CBaseMessageComponent : public juce::Component {
public:
    // Which buttons show: OK only, OK and Cancel; any other mode shows none.
    enum ButtonMode { okOnly = 0, okAndCancel = 1 };

    explicit CBaseMessageComponent(int buttonMode);
    ~CBaseMessageComponent() override;

    CHvButton& getOkButton() noexcept { return buttons.ok; }
    CHvButton& getCancelButton() noexcept { return buttons.cancel; }
    void setOkText(const juce::String& text) { buttons.setOkText(text); }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    OkCancelButtons buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CBaseMessageComponent)
};

// A status icon with a large message line beside it and a smaller detail line below.
class CMessageComponent : public CBaseMessageComponent {
public:
    // Icon types: success and done (green message), failure and warning (red message); any
    // other type shows no icon and a black message.
    enum IconType { successIcon = 1, failureIcon = 2, warningIcon = 3, doneIcon = 4 };

    CMessageComponent(const juce::String& message, const juce::String& detail, int iconType, int buttonMode);

    void paint(juce::Graphics&) override;

private:
    juce::String message;
    juce::String detail;
    juce::Image icon;
    // Transparent: the skin's dialog text colour.
    juce::Colour messageColour{0x00000000};
};

// A centred text above the footer, with OK and Cancel.
class CQvMessageBox : public juce::Component {
public:
    // Button flags: bit value 1 shows OK, bit value 2 shows Cancel.
    enum ButtonFlags { okFlag = 1, cancelFlag = 2 };

    CQvMessageBox(const juce::String& text, int buttonFlags);
    ~CQvMessageBox() override;

    CHvButton& getOkButton() noexcept { return buttons.ok; }
    CHvButton& getCancelButton() noexcept { return buttons.cancel; }
    const juce::String& getText() const noexcept { return text; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    OkCancelButtons buttons;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CQvMessageBox)
};

// A warning icon above one line of text, with OK in the footer (Return presses it once the
// dialog has given it the keyboard focus).
class PromptComp : public juce::Component {
public:
    explicit PromptComp(const juce::String& text);
    ~PromptComp() override;

    const juce::String& getText() const noexcept { return text; }
    CHvButton& getOkButton() noexcept { return buttons.ok; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    OkCancelButtons buttons;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PromptComp)
};

// A notice of several wrapped lines with one OK button.
class ServiceComponent : public juce::Component, public juce::Button::Listener {
public:
    explicit ServiceComponent(const juce::String& text);
    ~ServiceComponent() override;

    CHvButton& getOkButton() noexcept { return okButton; }
    const juce::String& getText() const noexcept { return text; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    juce::String text;
    CHvButton okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ServiceComponent)
};
