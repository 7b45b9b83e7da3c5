// The user's name in the main menu: a text button with a small down arrow at its right end,
// which opens the account menu.
#pragma once

#include "look/widgets/hv_button.h"

class CUserNameBtn : public CHvButton {
public:
    CUserNameBtn(const juce::String& text, int kind);

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    const int kind;
};

// How a user name is shown: a mobile number (11 digits, the first "1") with its middle four
// digits hidden ("138****5678"); any other text as it is.
juce::String displayedUserName(const juce::String& name);
