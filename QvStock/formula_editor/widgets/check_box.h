// A check box drawn from three pictures: checked, unchecked under the mouse, unchecked.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CCheckBox : public juce::Component {
public:
    enum State { checked = 0, hover = 1, unchecked = 2 };

    // Each picture is read through JUCE's image cache when its file exists; a missing one is
    // not drawn. Starts unchecked.
    CCheckBox(const juce::File& checkedImage, const juce::File& hoverImage, const juce::File& uncheckedImage);

    void setState(int newState);
    int getState() const noexcept { return state; }

    // The current state's picture stretched over the whole box.
    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    // Toggles between checked and the unchecked look under the mouse.
    void mouseDown(const juce::MouseEvent&) override;

private:
    juce::Image images[3];
    int state = unchecked;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CCheckBox)
};
