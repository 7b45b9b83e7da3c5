// Small buttons that draw a filled triangle in skin colours: CArrowButton is the drop-down arrow
// beside a tab, QvArrowButton the scroll button of a tab bar whose tabs do not fit.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CArrowButton : public juce::Button {
public:
    // Directions, as a fraction of a turn; any other value draws nothing.
    static constexpr float pointingDown = 0.25f;
    static constexpr float pointingUp = 0.75f;

    // An 8-pixel arrow centred in the button, on a transparent background.
    CArrowButton(const juce::String& name, float direction);

    // Colours the arrow of a tab bar's drop-down tab: the selected tab's arrow keeps the selected
    // colour under the mouse too (the skin's darker mouse-over colour turned it grey on the blue
    // tab); another tab's arrow takes the skin's colours.
    void colourForTab(bool tabSelected);

    void resized() override;
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Path arrow;
    const float direction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CArrowButton)
};

class QvArrowButton : public juce::Button {
public:
    enum Direction { up = 1, down = 2, right = 3, left = 4 };

    // An arrow filling the middle of the button; any other direction draws only the background.
    QvArrowButton(const juce::String& name, int direction);

    void resized() override;
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Path arrow;
    const int direction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QvArrowButton)
};
