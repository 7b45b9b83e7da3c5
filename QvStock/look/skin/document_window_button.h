// Title-bar button of the program's document windows: draws the skin folder's picture of its
// state stretched over the whole button.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LookAndFeelBase_DocumentWindowButton : public juce::Button {
public:
    // buttonType is JUCE's title-bar button type: 1 minimise, 2 maximise, 4 close.
    LookAndFeelBase_DocumentWindowButton(const juce::String& name, const juce::String& folder, int buttonType);

    void lookAndFeelChanged() override;
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    void loadImages();

    juce::Image normalImage, overImage, toggledImage, toggledOverImage;
    const juce::String folder;
    const int buttonType;
};
