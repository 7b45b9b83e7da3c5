// A check box drawn from three pictures (checked, unchecked, unchecked under the mouse) with its
// text beside them. The toggle state, clicks and listeners are the framework's toggle button's.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CToggleButton : public juce::ToggleButton {
public:
    // Pictures read from the files; a missing file leaves its picture out.
    CToggleButton(const juce::File& checked, const juce::File& unchecked, const juce::File& hover,
                  const juce::String& text);
    CToggleButton(const juce::Image& checked, const juce::Image& unchecked, const juce::Image& hover,
                  const juce::String& text);

    void setFont(const juce::Font& newFont);

    // The checked picture when on, else the hover picture under the mouse, else the unchecked
    // one, at the left, centred vertically; the text in textColourId to its right, 4 pixels
    // after the unchecked picture's width.
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Image checkedImage, uncheckedImage, hoverImage;
    juce::Font font;
};
