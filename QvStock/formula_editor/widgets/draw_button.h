// The flat button of the formula dialogs: a face of the skin's editor colours that darkens under
// the mouse and when pressed, and a grey face while disabled. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CFormulaDrawButton : public juce::TextButton {
public:
    enum Kind { primary = 0, secondary = 1, plain = 2 };

    // Primary and secondary buttons are always 70 x 30 in the skin's primary or secondary face;
    // a plain button takes the given size and face colour (the primary face when the colour is
    // left transparent black). A negative font height draws at 16.
    CFormulaDrawButton(const juce::String& text, int kind, int width, int height,
                       juce::Colour colour = juce::Colour(0x00000000), float fontHeight = -1.0f);

    // Shows the enabled or the disabled face, and enables or disables the button.
    void setButtonEnabled(bool enabled);

    int getKind() const noexcept { return kind; }
    juce::Colour getNormalFace() const noexcept { return normalFace; }

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    const int kind;
    bool enabledLook = true;
    juce::Colour normalFace, overFace, downFace, disabledFace;
    float fontHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CFormulaDrawButton)
};
